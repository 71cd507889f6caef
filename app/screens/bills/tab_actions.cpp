#include "screens/bills/tab_actions.h"

#include "core/data/roles.h"
#include "core/session.h"
#include "screens/bills/bar_lines_form.h"
#include "screens/bills/new_tab_form.h"
#include "screens/section.h"
#include "widgets/write_run.h"

// The sheet other areas open to move a bill to the unpaid ones.
static const bool billToRedRegistered = [] {
    registerBillToRed([](QWidget *context, const Tab &bill) {
        auto *actions = new TabActions(context, [] { tabsProvider().invalidate(); }, context);
        actions->red(bill);
    });
    registerNewBill([](QWidget *context, const NewTabPrefill &prefill, std::function<void()> done) {
        auto *actions = new TabActions(context, std::move(done), context);
        actions->newTab(false, prefill);
    });
    return true;
}();

TabActions::TabActions(QWidget *context, std::function<void()> onChanged, QObject *parent)
    : QObject(parent), _context(context), _onChanged(std::move(onChanged))
{
}

bool TabActions::canTreat(const std::optional<Me> &me)
{
    return mayTreatGuests(me);
}

bool TabActions::canTreat() const { return canTreat(sessionController().session().me); }

QList<Tab> TabActions::open() const
{
    const auto &value = tabsProvider().value();
    return value ? value->open : QList<Tab>{};
}

std::optional<Tab> TabActions::busy(std::optional<int> pc, const QString &exceptId) const
{
    return busyAt(open(), pc, exceptId);
}

QList<Tab> TabActions::matesOf(const Tab &tab) const { return ::matesOf(open(), tab); }

QCoro::Task<bool> TabActions::sheet(QWidget *form)
{
    // The callback is the screen's: it still runs when this object went
    // with its page while the form was open.
    co_return co_await runForm(_context, form, _onChanged);
}

Press TabActions::pressFor(const Tab &tab) const
{
    // A bill takes one of these writes at a time, from whichever card or menu.
    return Press(_context, QStringLiteral("tab:") + tab.id);
}

QCoro::Task<bool> TabActions::write(Press press, std::function<QCoro::Task<>()> task, QString done)
{
    WriteReport report;
    report.done = done;
    report.after = _onChanged;
    co_return co_await runWrite(_context, std::move(press), std::move(task), report);
}

QCoro::Task<> TabActions::sheetSaying(QWidget *form, QString done)
{
    const QPointer<QWidget> context = _context;
    if (co_await sheet(form))
        sayOn(context, done);
}

QCoro::Task<> TabActions::newTab(bool deposit, NewTabPrefill prefill)
{
    const QPointer<TabActions> self(this);
    auto lookup = [self](std::optional<int> pc) -> std::optional<Tab> {
        if (!self)
            return std::nullopt;
        return self->busy(pc);
    };
    // Built apart from the co_await: GCC 12 destroys a braced aggregate that
    // lives across a co_await twice (here the callback's QPointer).
    auto *form = new NewTabForm({.deposit = deposit, .treatAllowed = canTreat(), .prefill = prefill,
                                 .busy = std::move(lookup)});
    co_await sheet(form);
}

QCoro::Task<> TabActions::addBar(Tab tab) { co_await sheet(new BarLinesForm(tab, this)); }
