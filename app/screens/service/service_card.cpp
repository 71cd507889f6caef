/*
 * Shows one service contact as a card with its details and buttons, and opens its links. The card
 * itself launches nothing: taps on the phones, the address and the chat button pass a link to the
 * open action, while editing and deleting pass the contact to theirs. An action left empty makes
 * its tap do nothing. serviceOpen() is the separate step that hands a link to the platform and
 * reports a failure on the page.
 */
#include "screens/service/service_card.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include "core/data/bookings.h"
#include "core/platform.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/icons.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"
#include "widgets/write_run.h"

// A label that acts as a link by mouse and keyboard. Plain text is forced because a label
// otherwise guesses the format, and a value that looks like markup would be rendered as such.
ServiceLinkText::ServiceLinkText(const QString &text, std::function<void()> onTap, QWidget *parent)
    : QLabel(text, parent), _onTap(std::move(onTap))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextStyle(this, Tl::Text::label.withColor(Tl::lightBronze));
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the link, while a click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
}

void ServiceLinkText::mouseReleaseEvent(QMouseEvent *event)
{
    // The tap counts on release and only inside the label, so pressing, dragging away and letting
    // go cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
        _onTap();
    QLabel::mouseReleaseEvent(event);
}

void ServiceLinkText::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && _onTap) {
        _onTap();
        // The key stops here; passed on to the base class, it could reach the parent as well.
        return;
    }
    QLabel::keyPressEvent(event);
}

ServiceSpecChip::ServiceSpecChip(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setTextStyle(this, Tl::Text::captionStrong.withColor(Tl::lightBronze));
    setContentsMargins(Tl::Gap::item, Tl::Gap::tight, Tl::Gap::item, Tl::Gap::tight);
}

// Paints the tinted rounded background first, then lets the label draw its text over it.
void ServiceSpecChip::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before the base class opens its own, as a widget can
        // have only one active painter at a time.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Tl::alphaF(Tl::bronze, 0.12));
        p.drawRoundedRect(QRectF(rect()), Tl::radius, Tl::radius);
    }
    QLabel::paintEvent(event);
}

// Runs the launch through launchOnce(), with the link as the key, and says on the page when it did
// not open.
void serviceOpen(QWidget *context, const QString &link)
{
    // The page may be closed before the launch runs; the guarded pointer then turns null instead
    // of dangling.
    const QPointer<QWidget> page(context);
    // A double press calls or opens the chat once.
    launchOnce(context, link, [page, link] {
        bool opened = false;
        try {
            opened = Platform::urls().open(QUrl(link));
        } catch (...) {
            // An exception from the platform is treated like a plain refusal, so both end in the
            // same message.
            opened = false;
        }
        if (!opened)
            sayOn(page, QStringLiteral("Не открылось: ") + link);
    });
}

namespace {

// Makes one line with a label and a value. With a tap handler the value is a link, without one it
// is plain wrapped text; the key becomes the object name of the value, not of the line.
QWidget *row(const QString &label, const QString &value, std::function<void()> onTap, const QString &key)
{
    auto *w = new QWidget;
    auto *line = plainRow(w, Tl::Gap::item);
    auto *l = textLabel(label, Tl::Text::mutedLabel);
    // One width for all labels lines the values up in a column.
    l->setFixedWidth(ServiceCard::labelWidth);
    line->addWidget(l, 0, Qt::AlignTop);
    QLabel *v = onTap ? new ServiceLinkText(value, std::move(onTap))
                      : textLabel(value, Tl::Text::label, {.wrap = true});
    v->setObjectName(key);
    line->addWidget(v, 1);
    return w;
}

} // namespace

// Builds the card from top to bottom, and most optional details add no line when empty. The
// handlers outlive the constructor, so they capture copies of the actions, the links and the
// contact.
ServiceCard::ServiceCard(const ServiceContact &c, bool canDelete, const QString &clubName, Actions actions,
                         QWidget *parent)
    : TlCard(nullptr, parent)
{
    setObjectName(QStringLiteral("sv_") + c.id);
    setPadding(Tl::Gap::block);
    body()->setSpacing(Tl::Gap::item);

    auto *name = textLabel(c.name, Tl::Text::lead, {.wrap = true});
    name->setObjectName(QStringLiteral("svTitle_") + c.id);
    body()->addWidget(name);
    // A name made only of spaces counts as empty here.
    if (!c.person.trimmed().isEmpty())
        body()->addWidget(hintLabel(c.person));
    if (!c.specs.isEmpty()) {
        auto *chips = new QWidget;
        auto *wrap = new WrapLayout(Tl::Gap::tight + 2, Tl::Gap::tight + 2, WrapLayout::Align::Start, chips);
        wrap->setContentsMargins(0, 0, 0, 0);
        for (const QString &s : c.specs)
            wrap->addWidget(new ServiceSpecChip(s));
        body()->addWidget(chips);
    }

    auto open = actions.open;
    // Makes the tap handler for a given number. The first phone's line and the call button both
    // use it with the same number, so they open the same link; the link is made at the tap.
    auto call = [open](const QString &phone) {
        return [open, phone] {
            if (open)
                open(Service::callLink(phone));
        };
    };
    body()->addWidget(row(QStringLiteral("Телефон"), c.phone, call(c.phone), QStringLiteral("svPhoneLine_") + c.id));
    if (!c.phone2.isEmpty())
        body()->addWidget(
            row(QStringLiteral("Второй"), c.phone2, call(c.phone2), QStringLiteral("svPhone2Line_") + c.id));
    if (!c.address.isEmpty()) {
        // The encoded form is pure ASCII, so reading it as Latin-1 loses nothing: a Cyrillic "А"
        // in the address is already "%D0%90" here.
        const QString map = QString::fromLatin1(Service::mapLink(c.address).toEncoded());
        body()->addWidget(row(QStringLiteral("Адрес"), c.address, [open, map] { if (open) open(map); },
                              QStringLiteral("svAddress_") + c.id));
    }
    // The empty handler makes row() show the hours as plain text, not as a link.
    if (!c.hours.isEmpty())
        body()->addWidget(row(QStringLiteral("Часы"), c.hours, {}, QStringLiteral("svHours_") + c.id));
    if (!c.note.isEmpty()) {
        auto *note = textLabel(c.note, Tl::Text::note.withColor(Tl::soft), {.wrap = true});
        note->setObjectName(QStringLiteral("svNote_") + c.id);
        body()->addWidget(note);
    }
    // Takes up the spare height, which keeps the buttons at the bottom edge when the card is
    // taller than its content.
    body()->addStretch(1);

    auto *buttons = new QWidget;
    auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::item, WrapLayout::Align::Start, buttons);
    wrap->setContentsMargins(0, Tl::Gap::tight, 0, 0);
    BtnLook filled;
    filled.primary = true;
    auto *callBtn = new Btn(emojiOr(Tl::Text::button.font(), QStringLiteral("📞 "), QString()) + QStringLiteral("Позвонить"),
                            call(c.phone), filled);
    callBtn->setObjectName(QStringLiteral("svCall_") + c.id);
    wrap->addWidget(callBtn);
    // When no chat link can be made from the number, the button is left out altogether.
    if (const auto chat = Service::chatLink(c.phone, clubName)) {
        const QString link = QString::fromLatin1(chat->toEncoded());
        auto *wa = new Btn(QStringLiteral("WhatsApp"), [open, link] { if (open) open(link); });
        wa->setObjectName(QStringLiteral("svWa_") + c.id);
        wrap->addWidget(wa);
    }
    auto edit = actions.edit;
    // The contact is captured by value, so the edit gets it as it was when the card was built.
    auto *editBtn = new Btn(QStringLiteral("Изменить"), [edit, c] { if (edit) edit(c); });
    editBtn->setObjectName(QStringLiteral("svEdit_") + c.id);
    wrap->addWidget(editBtn);
    // Without the right to delete the button is not made at all, rather than shown disabled.
    if (canDelete) {
        BtnLook red;
        red.danger = true;
        auto remove = actions.remove;
        auto *del = new Btn(QStringLiteral("Удалить"), [remove, c] { if (remove) remove(c); }, red);
        del->setObjectName(QStringLiteral("svDel_") + c.id);
        wrap->addWidget(del);
    }
    body()->addWidget(buttons);
}
