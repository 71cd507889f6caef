/*
 * Builds order and lounge cards in one pass from a record, with nothing updated afterwards. Each
 * constructor sets the lead, fills the middle column from top to bottom, then adds the trailing
 * amount followed by a mark or a button. An order's button starts its write from here, while a
 * lounge card hands the press to the callback it was given.
 */
#include "screens/orders/order_card.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/bar_writes.h"
#include "core/data/roles.h"
#include "core/formats.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/button_styles.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

namespace {

QLabel *grey(const QString &text)
{
    return textLabel(text, Tl::Text::mutedCaption, {.wrap = true});
}

// "✓ выдано" and under it who and when, right-aligned and green.
QLabel *doneMark(const QString &what, const OrderMark &mark)
{
    return textLabel(what + QLatin1Char('\n') + mark.by + QStringLiteral(" · ") + hhmm(mark.at),
                     Tl::Text::caption.withColor(Tl::green), {.align = Qt::AlignRight | Qt::AlignVCenter});
}

} // namespace

// Being given out is tested first, so an order that is both done and fresh gets the outline
// colour.
QColor OrderCard::toneOf(const GuestOrder &order)
{
    if (order.done)
        return Tl::outline;
    return order.fresh ? Tl::amber : Tl::bronze;
}

QString OrderCard::leadLabel(const GuestOrder &order)
{
    // The || binds tighter than the ?:, so either a PC number or the cabinet source gives the PC
    // label. A cabinet order without a number therefore reads "ПК" over "—".
    return !orderPcNum(order).isEmpty() || order.source == QLatin1String("cabinet") ? QStringLiteral("ПК")
                                                                                     : QStringLiteral("тел.");
}

// The tone comes from a static method because the base class is built before this object exists.
OrderCard::OrderCard(const GuestOrder &order, bool compact, bool mayGive, QWidget *parent)
    : ToneCard(toneOf(order), !order.done, parent)
{
    setObjectName(QStringLiteral("order_") + order.key);
    const QString pc = orderPcNum(order);
    // Both branches are spelled as optionals because the ?: needs one common type; the empty one
    // leaves the lead's colour to its default.
    setLead(lead(leadLabel(order), pc.isEmpty() ? QStringLiteral("—") : pc,
                 order.done ? std::optional<QColor>(Tl::muted) : std::nullopt));
    middle()->addWidget(textLabel(order.guest.isEmpty() ? QStringLiteral("Гость") : order.guest, Tl::Text::bodyBold));
    middle()->addWidget(textLabel(itemsText(order.items), Tl::Text::label, {.wrap = true}));
    // The hint to collect the order goes away once it is given out, even though the ready mark is
    // still set.
    if (order.ready && !order.done)
        middle()->addWidget(textLabel(QStringLiteral("✅ готово у бармена — заберите (") + order.ready->by + QLatin1Char(')'),
                                      Tl::Text::label.withColor(Tl::green), {.wrap = true}));
    QString line = order.time + QStringLiteral(" · ")
                   + (order.source == QLatin1String("cabinet") ? QStringLiteral("с компьютера") : QStringLiteral("с телефона"));
    if (compact)
        line += QStringLiteral(" · ") + money(order.amount);
    middle()->addWidget(grey(line));

    if (!compact)
        addTrailing(textLabel(money(order.amount), Tl::Text::bodyBold, {.align = Qt::AlignRight | Qt::AlignVCenter}));
    // A finished order shows its mark whatever the user's rights, and only inside this branch may
    // done be dereferenced. An open order without the right to give gets neither mark nor button.
    if (order.done) {
        addTrailing(doneMark(QStringLiteral("✓ выдано"), *order.done));
    } else if (mayGive) {
        QPointer<QWidget> guard(this);
        auto *give = new Btn(QStringLiteral("Выдано"), {}, {.primary = true});
        // The order is captured by value because the press comes long after the constructor's
        // reference has gone. The guard becomes null if the card is destroyed, and the press then
        // does nothing.
        give->setOnPressed([guard, order, give] {
            if (!guard)
                return;
            WriteReport report;
            report.done = QStringLiteral("Заказ отмечен: выдано");
            startWrite(guard, give, [order] { return bar::postOrderDone(order); }, report);
        });
        give->setObjectName(QStringLiteral("orderDone_") + order.key);
        addTrailing(give);
    }
}

// The same layout for what the bartender gave out himself, with the tone decided by payment alone.
// The trailing part has three cases: paid shows who punched it and when, unpaid shows a button to
// a user who may punch, and others see a waiting note.
LoungeCard::LoungeCard(const LoungeRecord &record, bool mayPunch, std::function<void(QWidget *)> punch, QWidget *parent)
    : ToneCard(record.paid ? Tl::outline : Tl::amber, !record.paid, parent)
{
    setObjectName(QStringLiteral("lounge_") + record.id);
    setLead(lead(QStringLiteral("лаунж"), QStringLiteral("🍹")));
    middle()->addWidget(textLabel(record.guest.isEmpty() ? QStringLiteral("Гость") : record.guest, Tl::Text::bodyBold));
    middle()->addWidget(textLabel(itemsText(record.items), Tl::Text::label, {.wrap = true}));
    middle()->addWidget(grey(hhmm(record.at) + QStringLiteral(" · выдал ") + record.employee + QStringLiteral(" без кассира")));
    addTrailing(textLabel(money(record.total), Tl::Text::bodyBold, {.align = Qt::AlignRight | Qt::AlignVCenter}));
    if (record.paid) {
        addTrailing(doneMark(QStringLiteral("✓ пробито"), *record.paid));
    } else if (mayPunch) {
        auto *button = new Btn(QStringLiteral("Пробил"), {}, {.primary = true});
        button->setOnPressed([punch, button] {
            // An empty std::function throws when called, so a card built without a callback simply
            // ignores the press.
            if (punch)
                punch(button);
        });
        button->setObjectName(QStringLiteral("loungePunch_") + record.id);
        addTrailing(button);
    } else {
        auto *waits = textLabel(QStringLiteral("ждёт кассира"), Tl::Text::caption.withColor(Tl::amber));
        waits->setObjectName(QStringLiteral("loungeWaits_") + record.id);
        addTrailing(waits);
    }
}
