/*
 * Turns a closed bill into one history line. closedStatus settles how the bill ended, and both the
 * note and the colour of the total come from it. The two historyRow overloads build the same line,
 * the second adding a tap that opens the receipt, so a change to the look belongs in both.
 */
#include "screens/bills/history_row.h"

#include "core/formats.h"
#include "screens/bills/receipt.h"
#include "screens/bills/tab_actions.h"
#include "widgets/page_blocks.h"
#include "widgets/sheet.h"

// The first match wins, so a bill moved to the red zone reads so even if it also counts as
// cancelled or treated. Whatever is left is described by its payment.
ClosedStatus closedStatus(const Tab &tab)
{
    if (tab.movedToRed())
        return {QStringLiteral("в красной зоне"), Tl::red};
    if (tab.cancelled())
        return {tab.reason.isEmpty() ? QStringLiteral("закрыт по ошибке") : tab.reason, Tl::muted};
    if (tab.treated())
        return {QStringLiteral("🎁 угостили"), Tl::lightBronze};
    return {methodText(tab.payment) + groupText(tab), Tl::green};
}

QString historyNote(const Tab &tab)
{
    QStringList lines;
    for (const TimeLine &t : tab.time)
        lines << t.label;
    for (const BarLine &b : tab.items)
        lines << b.name + QStringLiteral(" ×") + QString::number(b.qty);
    QString note = closedStatus(tab).text;
    // A bill with no lines skips this part, so no empty separator shows. With time "2 часа" and
    // two teas the middle reads "2 часа, Чай ×2".
    if (!lines.isEmpty())
        note += QStringLiteral(" · ") + lines.join(QStringLiteral(", "));
    return note + QStringLiteral(" · сидел ") + dur(tab.minutes);
}

QString historyLabel(const Tab &tab)
{
    return ddmmHhmm(tab.closedAt) + QStringLiteral(" · ") + tab.guest + QStringLiteral(" · ") + pcName(tab);
}

KV *historyRow(const Tab &tab)
{
    const ClosedStatus status = closedStatus(tab);
    // A paid bill keeps the default colour: only the exceptions stand out.
    const std::optional<QColor> color =
        tab.paid() ? std::optional<QColor>(Tl::text) : std::optional<QColor>(status.color);
    auto *row = new KV(historyLabel(tab), money(tab.total), historyNote(tab), color);
    row->setObjectName(QStringLiteral("hist_") + tab.id);
    return row;
}

KV *historyRow(const Tab &tab, TabActions *actions)
{
    const ClosedStatus status = closedStatus(tab);
    const std::optional<QColor> color =
        tab.paid() ? std::optional<QColor>(Tl::text) : std::optional<QColor>(status.color);
    // The tap may come after the actions object is gone; the QPointer is null by then and the tap
    // does nothing. The bill is captured by copy, so the caller's may go too.
    const QPointer<TabActions> owner(actions);
    auto *row = new KV(historyLabel(tab), money(tab.total), historyNote(tab), color, [owner, tab] {
        if (owner && owner->context())
            openSheet(owner->context(), new ReceiptSheet(tab, owner));
    });
    row->setObjectName(QStringLiteral("hist_") + tab.id);
    return row;
}
