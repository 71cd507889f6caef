/*
 * Shows one booking as a card and starts the actions a cashier can take on it. The constructor
 * lays out the texts and, for a booking still in the booked state, adds buttons that lead to the
 * card's methods. Status changes and the reminder's note run as separate coroutines through
 * runReported(), while editing and cancelling open a form through runForm(). The texts and the
 * badge are set once in the constructor, and no action here rewrites them. The cancel sheet works
 * from the booking's id alone and does not need the card.
 */
#include "screens/bookings/booking_card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>

#include "core/formats.h"
#include "core/platform.h"
#include "core/run_reported.h"
#include "core/session.h"
#include "core/theme.h"
#include "core/wa_bill.h"
#include "screens/bookings/booking_form.h"
#include "widgets/btn.h"
#include "widgets/kit_paint.h"
#include "widgets/sheet.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"
#include "widgets/write_run.h"

namespace {

constexpr int kRadius = 14;

// The tone over the page at a share, opaque (the box paints from cached pieces).
QColor overPage(const QColor &tone, double share)
{
    // Each channel moves from the page towards the tone by the share: from 0.10 towards 0.90 at
    // 0.15 gives 0.22. A share of 0 is the page itself, 1 the pure tone.
    const QColor base = Tl::page;
    return QColor::fromRgbF(float(base.redF() + (tone.redF() - base.redF()) * share),
                            float(base.greenF() + (tone.greenF() - base.greenF()) * share),
                            float(base.blueF() + (tone.blueF() - base.blueF()) * share));
}

// The badge: its word in its colour on the colour at 15 %.
class Badge : public QWidget {
public:
    Badge(const QString &text, const QColor &color) : _color(color)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(Tl::Gap::item, Tl::Gap::hair, Tl::Gap::item, Tl::Gap::hair);
        row->addWidget(textLabel(text, Tl::Text::captionStrong.withColor(color)));
    }

protected:
    // Paints only the backing; the word is a child label drawn on top. A radius of half the height
    // rounds the ends fully, 12 for a badge 24 high.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Without this the painter's default black pen would outline the shape.
        p.setPen(Qt::NoPen);
        p.setBrush(overPage(_color, 0.15));
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }

private:
    QColor _color;
};

QLabel *grey(const QString &text)
{
    return textLabel(text, Tl::Text::mutedCaption, {.wrap = true});
}

// The parameters are copies because the task can outlive the click that started it, and the card
// may be destroyed meanwhile.
QCoro::Task<> statusTask(QPointer<QWidget> card, Booking booking, QString status)
{
    const WriteReport report;
    // The card is held: «Пришёл» and «Не пришёл» send one status at a time.
    const auto sending = [booking, status] { return postBookingStatus(booking, status); };
    // The lambda is a named local so that it and its captured booking stay in the frame until the
    // write has finished.
    co_await runWrite(card, card.data(), sending, report);
}

// The back end's note that a reminder went out is best effort.
QCoro::Task<> remindTask(QString id, Press press)
{
    // An empty press means a reminder note is already on its way, so this one is dropped. A valid
    // press is a parameter and so is held until the coroutine ends.
    if (!press)
        co_return;
    // Every failure is swallowed here, so a lost note never reaches runReported() as an error.
    try {
        co_await postBookingRemind(std::move(id));
    } catch (...) {
    }
}

// Takes the id by value, so the request depends on nothing in the sheet. A failed post leaves as
// an exception; an empty result means no refusal.
QCoro::Task<std::optional<QString>> cancelSubmit(QString id)
{
    co_await postBookingCancel(std::move(id));
    co_return std::nullopt;
}

} // namespace

// The order decides: soon wins over late, and either hides the booking's own status. With both
// set, the badge reads "Скоро".
QPair<QString, QColor> BookingCard::badgeOf(const Booking &booking, bool soon, bool late)
{
    if (soon)
        return {QStringLiteral("Скоро"), Tl::amber};
    if (late)
        return {QStringLiteral("Опаздывает"), Tl::red};
    return {bookingStatusLabel(booking.status), bookingStatusColor(booking.status)};
}

BookingCard::BookingCard(const Booking &booking, bool soon, bool late, const BookingList &all, QWidget *parent)
    : QWidget(parent), _booking(booking), _all(all), _tinted(soon || late)
{
    setObjectName(QStringLiteral("bk_") + booking.id);
    const auto [word, color] = badgeOf(booking, soon, late);
    // Kept beyond the constructor because paintEvent() tints the box with the same colour.
    _badge = color;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Tl::Gap::card, Tl::Gap::line, Tl::Gap::card, Tl::Gap::line);
    column->setSpacing(Tl::Gap::tight);

    auto *head = new QHBoxLayout;
    head->setSpacing(Tl::Gap::item);
    head->addWidget(textLabel(bookingTimeText(booking), Tl::Text::lead), 1);
    // A status without a label gets no badge at all instead of an empty pill.
    if (!word.isEmpty()) {
        auto *badge = new Badge(word, color);
        badge->setObjectName(QStringLiteral("bkBadge_") + booking.id);
        head->addWidget(badge, 0, Qt::AlignVCenter);
    }
    column->addLayout(head);
    column->addWidget(textLabel(pcsText(booking.pcs) + QStringLiteral("  (") + QString::number(booking.pcs.size())
                                    + QStringLiteral(" шт)"),
                                Tl::Text::bodyBold.withColor(Tl::lightBronze), {.wrap = true}));
    column->addWidget(textLabel(booking.guest + (booking.phone.isEmpty() ? QString() : QStringLiteral(" · ") + booking.phone),
                                Tl::Text::body, {.wrap = true}));
    // Tests whether a prepayment is present, not its size, so a recorded 0 would still be shown.
    if (booking.prepay) {
        const QString method = PrepayMethod::label(booking.prepayMethod).toLower();
        column->addWidget(grey(QStringLiteral("Предоплата: ") + money(*booking.prepay) + QStringLiteral(" · ") + method));
    }
    if (!booking.comment.isEmpty())
        column->addWidget(grey(booking.comment));
    QString who = QStringLiteral("Записал(а): ") + booking.by;
    if (!booking.closedBy.isEmpty())
        who += QStringLiteral(" · ") + bookingStatusLabel(booking.status).toLower() + QStringLiteral(": ") + booking.closedBy;
    column->addWidget(grey(who));

    // A booking in any other state ends here without buttons. Anything meant for every card has to
    // be added above this return.
    if (booking.status != BookingStatus::booked)
        return;
    auto *buttons = new QWidget;
    auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::item);
    buttons->setLayout(wrap);
    // Captures locals by reference, which is fine because it is called only inside this
    // constructor. The actions passed to it are kept by the buttons, so they capture this and no
    // locals.
    const auto add = [&](const QString &key, const QString &label, std::function<void()> run, BtnLook look) {
        auto *b = new Btn(label, std::move(run), look);
        b->setObjectName(key + booking.id);
        wrap->addWidget(b);
    };
    BtnLook primary;
    primary.primary = true;
    BtnLook danger;
    danger.danger = true;
    add(QStringLiteral("bkCame_"), QStringLiteral("Пришёл"), [this] { setStatus(BookingStatus::came); }, primary);
    add(QStringLiteral("bkNoshow_"), QStringLiteral("Не пришёл"), [this] { setStatus(BookingStatus::noShow); }, {});
    add(QStringLiteral("bkEdit_"), QStringLiteral("Изменить"), [this] { edit(); }, {});
    add(QStringLiteral("bkCancel_"), QStringLiteral("Отменить"), [this] { cancel(); }, danger);
    // The button appears only if the phone can be turned into a WhatsApp number; remind() repeats
    // the conversion because it needs the result.
    if (waPhone(booking.phone))
        add(QStringLiteral("bkRemind_"), QStringLiteral("📲 Напомнить"), [this] { remind(); }, {});
    column->addSpacing(Tl::Gap::tight);
    column->addWidget(buttons);
}

void BookingCard::setStatus(const QString &status)
{
    runReported(statusTask(this, _booking, status), QStringLiteral("статус брони"));
}

void BookingCard::edit()
{
    runForm(this, new BookingForm(_all, _booking, {}));
}

void BookingCard::cancel()
{
    runForm(this, new BookingCancelSheet(_booking));
}

void BookingCard::remind()
{
    const std::optional<QString> phone = waPhone(_booking.phone);
    if (!phone)
        return;
    // Without a session an empty one stands in. The name is then the club's name, else the club
    // value, else an empty string.
    const Session session = sessionProvider().valueOr(Session{});
    const QString text = bookingReminder(_booking, session.clubName.value_or(session.club.value_or(QString())));
    // Copied before the link is tried, because the message for a failed opening tells the cashier
    // that the text is already on the clipboard.
    Platform::clipboard().setText(text);
    bool opened = false;
    try {
        // Opening can fail by returning false or by throwing; both end in the same fallback
        // message.
        opened = Platform::urls().open(waWebLink(*phone, text));
    } catch (const std::exception &) {
        opened = false;
    }
    // The note that it went out is sent once while one is on its way.
    runReported(remindTask(_booking.id, Press(this, QStringLiteral("remind"))), QStringLiteral("напоминание"));
    // Depends only on whether the link opened; the result of the reminder's note is not awaited.
    sayOn(this, opened ? QStringLiteral("Открываю WhatsApp — текст напоминания уже вписан")
                       : QStringLiteral("WhatsApp не открылся — текст скопирован, отправьте его гостю"));
}

void BookingCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Only a soon or late booking is tinted, with 7 % of the badge colour inside and 50 % on the
    // border. Other cards stay neutral even when their badge is coloured.
    if (_tinted)
        paintRoundedBox(p, rect(), kRadius, overPage(_badge, 0.07), overPage(_badge, 0.5));
    else
        paintRoundedBox(p, rect(), kRadius, Tl::surface, Tl::outline);
}

BookingCancelSheet::BookingCancelSheet(const Booking &booking, QWidget *parent)
    : SheetForm(QStringLiteral("Отменить бронь?"), QStringLiteral("Отменить бронь"), parent)
{
    setObjectName(QStringLiteral("bookingCancelSheet"));
    setSubtitle(booking.guest + QStringLiteral(" · ") + pcsText(booking.pcs) + QStringLiteral(" · ")
                + clubDdmm(booking.start) + QLatin1Char(' ') + clubHhmm(booking.start));
    setSubmitKey(QStringLiteral("bkCancelSubmit"));
    setDanger(true);
    // The request carries only the booking's id and says nothing of money, so the cashier is
    // reminded to handle a refund at the till.
    if (booking.prepay) {
        auto *note = textLabel(QStringLiteral("Была предоплата ") + money(*booking.prepay)
                                   + QStringLiteral(" — если возвращаете, оформите возврат на кассе."),
                               Tl::Text::label.withColor(Tl::amber), {.wrap = true});
        note->setObjectName(QStringLiteral("bkCancelPrepay"));
        addField(note);
    }
    // The lambda gets its own copy of the id; the booking reference may no longer be valid when
    // the form is submitted.
    const QString id = booking.id;
    setOnSubmit([id] { return cancelSubmit(id); });
}
