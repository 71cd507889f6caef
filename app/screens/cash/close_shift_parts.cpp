/*
 * Draws and wires the step card and the bronze note box of the shift close. A StepCard lays out
 * its badge, texts and action label once, in the constructor, and later calls change just their
 * content and state. setAction() stores the callback that the mouse release handler reads, so the
 * visible action and the reaction to a tap change together.
 */
#include "screens/cash/close_shift_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/icons.h"
#include "widgets/text_style.h"

namespace {

constexpr int kBadge = 30;
// A done step's badge: a green check on green at 16 %.
const QColor kDoneFill = Tl::alphaF(Tl::green, 0.16);

} // namespace

BtnLook textButton()
{
    BtnLook look;
    look.text = true;
    return look;
}

class StepCard::Badge : public QWidget {
public:
    Badge(const QString &number, QWidget *parent) : QWidget(parent), _number(number)
    {
        setFixedSize(kBadge, kBadge);
    }
    void setDone(bool done)
    {
        // The badge holds its own copy of the state for painting; StepCard::setDone() sets both
        // copies, so done() and the picture agree.
        _done = done;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_done ? kDoneFill : Tl::bronze);
        p.drawEllipse(rect());
        if (_done) {
            const int s = 18;
            // Centred by hand: an 18 px check in the 30 px badge starts (30 - 18) / 2 = 6 px from
            // the left and the top. The return keeps the number from being drawn over it.
            p.drawPixmap((width() - s) / 2, (height() - s) / 2, kitIcon(QStringLiteral("check"), Tl::green).pixmap(s, s));
            return;
        }
        p.setPen(Tl::text);
        p.setFont(Tl::Text::bodyBold.font());
        p.drawText(rect(), Qt::AlignCenter, _number);
    }

private:
    QString _number;
    bool _done = false;
};

StepCard::StepCard(const QString &number, const QString &title, QWidget *parent) : TlCard(nullptr, parent)
{
    setPadding(QMargins(Tl::Gap::block, Tl::Gap::card, Tl::Gap::block, Tl::Gap::card));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Tl::Gap::line);
    _badge = new Badge(number, this);
    row->addWidget(_badge, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(Tl::Gap::subtitle);
    texts->addWidget(textLabel(title, Tl::Text::bodyBold, {.wrap = true}, this));
    _subtitle = textLabel(QString(), Tl::Text::mutedNote, {.wrap = true}, this);
    _subtitle->setObjectName(QStringLiteral("stepSubtitle"));
    texts->addWidget(_subtitle);
    row->addLayout(texts, 1);
    _action = textLabel(QString(), Tl::Text::bodyBold.withColor(Tl::lightBronze), {}, this);
    _action->setObjectName(QStringLiteral("stepAction"));
    // A new card has no action; the label stays hidden until setAction() gets a text.
    _action->hide();
    row->addWidget(_action, 0, Qt::AlignVCenter);
    body()->addLayout(row);
}

void StepCard::setDone(bool done)
{
    _badge->setDone(done);
    _done = done;
}

void StepCard::setSubtitle(const QString &subtitle) { _subtitle->setText(subtitle); }

QString StepCard::subtitle() const { return _subtitle->text(); }

void StepCard::setAction(const QString &text, std::function<void()> onTap)
{
    _action->setText(text);
    _action->setVisible(!text.isEmpty());
    // An empty text drops the callback even if one was passed, so a card without a visible action
    // cannot be tapped. The cursor below follows the callback, not the text.
    _onTap = text.isEmpty() ? std::function<void()>{} : std::move(onTap);
    setCursor(_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Asks for visibility relative to the card, so the answer is right even while the card itself is
// not on screen yet.
QString StepCard::actionText() const { return _action->isVisibleTo(this) ? _action->text() : QString(); }

void StepCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (_onTap && event->button() == Qt::LeftButton && box().contains(event->position().toPoint())) {
        // The tap may replace this card: run it once the event is done.
        auto tap = _onTap;
        // With this as the context, the queued call is dropped if the card is deleted before its
        // turn comes.
        QMetaObject::invokeMethod(this, [tap] { tap(); }, Qt::QueuedConnection);
        return;
    }
    TlCard::mouseReleaseEvent(event);
}

LaterNote::LaterNote(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("closeLater"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Tl::Gap::block, Tl::Gap::card, Tl::Gap::block, Tl::Gap::card);
    auto *text = textLabel(QStringLiteral("Закрывает смену кассир"), Tl::Text::label.withColor(Tl::lightBronze),
                           {.wrap = true});
    text->setObjectName(QStringLiteral("closeLaterText"));
    layout->addWidget(text);
}

void LaterNote::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Tl::noteEdge, 1));
    p.setBrush(Tl::noteFill);
    // The half-pixel inset keeps the 1 px edge inside the widget: at a width of 100 the outline
    // runs from 0.5 to 99.5 and is not cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Tl::noteRadius, Tl::noteRadius);
}


