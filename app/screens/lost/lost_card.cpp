/*
 * Composes the texts of one found item and lays them out as a card. lines() turns the item and a
 * moment into ordered rows without touching widgets; the constructor places the photo, title,
 * status word and those rows, then stops unless the item is still stored. Only a stored item gets
 * the two buttons, which pass the item to the callbacks given by the caller, so the card itself
 * changes no data. LostNoPhoto paints the square used when the item has no photo id.
 */
#include "screens/lost/lost_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/data/redzone.h"
#include "core/formats.h"
#include "widgets/btn.h"
#include "widgets/icons.h"
#include "widgets/server_photo.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"

namespace {

// An item is worth a word about its age from a week on.
constexpr int kLongDays = 7;

QLabel *line(const QString &text, const QColor &color, const QString &key)
{
    auto *label = textLabel(text, Tl::Text::note.withColor(color), {.wrap = true});
    label->setObjectName(key);
    return label;
}

} // namespace

LostNoPhoto::LostNoPhoto(QWidget *parent) : QWidget(parent)
{
    setFixedSize(LostCard::photoSide, LostCard::photoSide);
}

void LostNoPhoto::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Tl::outline, 1));
    p.setBrush(Tl::field);
    // The 1 px outline is centred on its path, so the path is moved in by half a pixel: on a 72 px
    // square it runs from 0.5 to 71.5 and the stroke fills whole pixels inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Tl::radius, Tl::radius);
    // The icon takes 38% of the side and is centred: 72 * 0.38 = 27.36, which leaves a margin of
    // 22.32 on each side.
    const qreal s = width() * 0.38;
    paintKitIcon(p, QRectF(QPointF(width() - s, height() - s) / 2, QSizeF(s, s)), QStringLiteral("search"),
                 Tl::dimmed);
}

// The first two rows are always present, the guest and note rows only when filled. The row about
// how the item left must stay last, because the constructor finds it by position.
QStringList LostCard::lines(const LostItem &item, const QDateTime &now)
{
    QStringList out;
    QString found = QStringLiteral("Нашли: ") + Red::ddmm(item.foundAt) + QLatin1Char(' ') + hhmm(item.foundAt);
    const int days = Lost::days(item.foundAt, now);
    // The age is told only while the item is stored: at 6 days nothing is added, at 7 the row ends
    // with " · лежит 7 дн.".
    if (item.stored() && days >= kLongDays)
        found += QStringLiteral(" · лежит ") + QString::number(days) + QStringLiteral(" дн.");
    out << found;
    out << QStringLiteral("Где: ") + item.where + QStringLiteral(" · нашёл(ла): ") + item.foundBy;
    if (!item.guest.isEmpty())
        out << QStringLiteral("Возможно, чьё: ") + item.guest;
    if (!item.note.isEmpty())
        out << item.note;
    if (item.given()) {
        QString given = QStringLiteral("Выдано: ") + item.givenTo;
        if (!item.givenPhone.isEmpty())
            given += QStringLiteral(" · ") + item.givenPhone;
        out << given + QStringLiteral(" · ") + Red::ddmm(item.closedAt) + QStringLiteral(" · выдал(а) ")
                   + item.closedBy;
    }
    if (item.disposed())
        out << QStringLiteral("Утилизировано ") + Red::ddmm(item.closedAt) + QStringLiteral(" · ") + item.closedBy
                   + QStringLiteral(": ") + item.closedNote;
    return out;
}

LostCard::LostCard(const LostItem &item, Action give, Action dispose, QWidget *parent) : TlCard(nullptr, parent)
{
    setObjectName(QStringLiteral("lost_") + item.id);
    setPadding(Tl::Gap::block);
    body()->setSpacing(Tl::Gap::line);

    auto *top = new QHBoxLayout;
    top->setSpacing(Tl::Gap::line);
    QWidget *photo = nullptr;
    if (item.photoId)
        photo = new ServerPhoto(*item.photoId, photoSide);
    else
        photo = new LostNoPhoto;
    // Both kinds of photo widget get the same name and the same fixed size, so the text column
    // starts at the same place either way.
    photo->setObjectName(QStringLiteral("lostPhoto_") + item.id);
    photo->setFixedSize(photoSide, photoSide);
    top->addWidget(photo, 0, Qt::AlignTop);

    auto *text = new QVBoxLayout;
    text->setSpacing(Tl::Gap::tight);
    auto *head = new QHBoxLayout;
    head->setSpacing(Tl::Gap::item);
    auto *what = textLabel(item.what, Tl::Text::bodyBold, {.wrap = true});
    what->setObjectName(QStringLiteral("lostTitle_") + item.id);
    head->addWidget(what, 1, Qt::AlignTop);
    const QString word = Lost::statusWord(item.status);
    // A status without a word adds no label, and the title then has the row to itself.
    if (!word.isEmpty()) {
        auto *status = textLabel(word, Tl::Text::noteStrong.withColor(Lost::statusColor(item.status)));
        status->setObjectName(QStringLiteral("lostStatus_") + item.id);
        head->addWidget(status, 0, Qt::AlignTop | Qt::AlignRight);
    }
    text->addLayout(head);
    // The default moment is used, so the age shown is the one at construction and stays until the
    // card is built anew.
    const QStringList rows = lines(item);
    for (int i = 0; i < rows.size(); ++i) {
        // The way out of the book speaks in the status colour.
        const bool closing = i == rows.size() - 1 && (item.given() || item.disposed());
        const QColor color = closing ? Lost::statusColor(item.status) : Tl::muted;
        // The number in the key is the row's position, not its kind: a note is lostLine3_ after a
        // guest row and lostLine2_ without one.
        text->addWidget(line(rows.at(i), color, QStringLiteral("lostLine%1_").arg(i) + item.id));
    }
    text->addStretch(1);
    top->addLayout(text, 1);
    body()->addLayout(top);

    if (!item.stored())
        return;
    // Takes up spare height, so the buttons sit at the bottom when the card is taller than its
    // content.
    body()->addStretch(1);
    // Under the text, across the card: two buttons beside each other fit
    // a card of 290 only when it is wider, so they wrap.
    auto *buttons = new QWidget;
    auto *row = new WrapLayout(Tl::Gap::item, Tl::Gap::item, WrapLayout::Align::Start, buttons);
    row->setContentsMargins(0, 0, 0, 0);
    BtnLook filled;
    filled.primary = true;
    // The item is captured by value because the constructor's reference may be gone by the time of
    // a click. An empty callback makes the click do nothing.
    auto *giveBtn = new Btn(QStringLiteral("Выдать владельцу"), [give, item] { if (give) give(item); }, filled);
    giveBtn->setObjectName(QStringLiteral("lostGive_") + item.id);
    row->addWidget(giveBtn);
    auto *disposeBtn = new Btn(QStringLiteral("Утилизировать"), [dispose, item] { if (dispose) dispose(item); });
    disposeBtn->setObjectName(QStringLiteral("lostDispose_") + item.id);
    row->addWidget(disposeBtn);
    body()->addWidget(buttons);
}
