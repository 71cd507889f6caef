// The bill actions that add time and money, pay, close, write off and take
// lines out: each opens its form through sheet(), so a change runs the
// page's onChanged.

#include <QPointer>

#include "core/formats.h"
#include "screens/bills/deposit_form.h"
#include "screens/bills/pay_form.h"
#include "screens/bills/tab_actions.h"
#include "screens/bills/time_form.h"
#include "screens/bills/treat_sheets.h"
#include "widgets/confirm_dialog.h"
#include "widgets/write_run.h"

QCoro::Task<> TabActions::addTime(Tab tab) { co_await sheet(new TimeForm(std::move(tab), this)); }

QCoro::Task<> TabActions::deposit(Tab tab, bool part) { co_await sheet(new DepositForm(std::move(tab), part)); }

QCoro::Task<> TabActions::pay(Tab tab)
{
    // A treat has no payment to take, so it is closed through its own sheet and does not reach
    // PayForm.
    if (tab.isTreat()) {
        co_await treatClose(std::move(tab));
        co_return;
    }
    // Must come before the move below, which leaves tab unusable for the lookup.
    const QList<Tab> mates = matesOf(tab);
    co_await sheet(new PayForm(std::move(tab), mates));
}

QCoro::Task<> TabActions::treatClose(Tab tab) { co_await sheet(new TreatSheet(std::move(tab), _context)); }

QCoro::Task<> TabActions::writeoff(Tab tab)
{
    const QPointer<TabActions> self(this);
    // Shared with the sheet, so the flag can still be read here after the sheet has gone,
    // whichever side lets go last.
    auto leaving = std::make_shared<bool>(false);
    // The tab is copied into the sheet and not moved, since pay() may need it afterwards. Payment
    // follows only if the sheet finished, set the flag, and these actions still exist.
    const bool done = co_await sheet(new WriteoffSheet(tab, _context, leaving));
    // The deposit's guest leaves: the payment form returns or keeps its rest.
    if (done && *leaving && self)
        co_await self->pay(std::move(tab));
}

QCoro::Task<> TabActions::removeItem(Tab tab, BarLine line)
{
    co_await sheet(new RemoveLineSheet(std::move(tab), std::move(line)));
}

QCoro::Task<> TabActions::removeTime(Tab tab, TimeLine line)
{
    co_await sheet(new RemoveLineSheet(std::move(tab), std::move(line)));
}

// Returns an empty optional once the line is booked on the new bill, otherwise the message to
// show. The treat flag changes the wording only; the steps are the same for both.
QCoro::Task<std::optional<QString>> TabActions::overflow(QWidget *form, Tab tab, OverDeposit over, QString spillKey,
                                                         Retry retry)
{
    const bool treat = over.treat;
    const QPointer<QWidget> shown(form);
    // Copied before the first wait, so the member need not be read later, when this object may be
    // gone.
    const QPointer<QWidget> context = _context;
    if (!shown)
        co_return over.message;
    ConfirmAsk ask;
    ask.title = treat ? QStringLiteral("🎁 Угощение кончилось") : QStringLiteral("Депозит кончился");
    ask.text = over.message + QStringLiteral(".\n\nОткроем счёт на ") + tab.guest
               + QStringLiteral(" и запишем туда. Счёт будет связан с ")
               + (treat ? QStringLiteral("угощением — гость оплатит только то, что сверх него")
                        : QStringLiteral("депозитом — в конце гость оплатит всё вместе, остаток депозита зачтётся"))
               + QStringLiteral(".");
    ask.no = QStringLiteral("Отмена");
    ask.yes = QStringLiteral("Открыть счёт на ") + tab.guest;
    ask.yesKey = QStringLiteral("spillYes");
    ask.noKey = QStringLiteral("spillNo");
    const ConfirmAnswer answer = co_await askConfirm(form, ask);
    if (!answer.yes || !shown)
        co_return over.message;
    // The new bill has to exist first, because retry books the refused line under its id. A
    // non-empty answer from retry means the line was refused again, and its message goes back to
    // the form.
    const QString newId = co_await postSpill(tab.id, spillKey);
    if (const LineAnswer again = co_await retry(newId))
        co_return again->message;
    // The form can close while the two requests run; the message then goes to the page behind it.
    QWidget *where = shown ? shown.data() : context.data();
    sayOn(where, QStringLiteral("Счёт на ") + tab.guest + QStringLiteral(" открыт — записано туда. Он связан с ")
                     + (treat ? QStringLiteral("угощением") : QStringLiteral("депозитом")));
    co_return std::nullopt;
}
