// The bill actions that add time and money, pay, close, write off and take
// lines out: each opens its form through sheet(), so a change runs the
// page's onChanged.

#include <QJsonObject>
#include <QPointer>

#include "core/api.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"
#include "screens/bills/deposit_form.h"
#include "screens/bills/pay_form.h"
#include "screens/bills/tab_actions.h"
#include "screens/bills/time_form.h"
#include "screens/bills/treat_sheets.h"
#include "widgets/confirm_dialog.h"
#include "widgets/toast.h"

QCoro::Task<> TabActions::addTime(Tab tab) { co_await sheet(new TimeForm(std::move(tab), this)); }

QCoro::Task<> TabActions::deposit(Tab tab, bool part) { co_await sheet(new DepositForm(std::move(tab), part)); }

QCoro::Task<> TabActions::pay(Tab tab)
{
    if (tab.isTreat()) {
        co_await treatClose(std::move(tab));
        co_return;
    }
    const QList<Tab> mates = matesOf(tab);
    co_await sheet(new PayForm(std::move(tab), mates));
}

QCoro::Task<> TabActions::treatClose(Tab tab) { co_await sheet(new TreatSheet(std::move(tab), _context)); }

QCoro::Task<> TabActions::writeoff(Tab tab)
{
    const QPointer<TabActions> self(this);
    auto leaving = std::make_shared<bool>(false);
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

QCoro::Task<std::optional<QString>> TabActions::overflow(QWidget *form, Tab tab, ApiError error, QString spillKey,
                                                         std::function<QCoro::Task<>(QString newTabId)> retry)
{
    const bool treat = error.body && error.body->value(QStringLiteral("white")).toBool(false);
    const QPointer<QWidget> shown(form);
    const QPointer<QWidget> context = _context;
    if (!shown)
        co_return error.message;
    ConfirmAsk ask;
    ask.title = treat ? QStringLiteral("🎁 Угощение кончилось") : QStringLiteral("Депозит кончился");
    ask.text = error.message + QStringLiteral(".\n\nОткроем счёт на ") + tab.guest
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
        co_return error.message;
    const QString path = tabPath(tab.id, QStringLiteral("spill"));
    const QJsonObject body{{QStringLiteral("clientId"), spillKey}};
    const QJsonValue made = co_await apiProvider().post(path, body);
    const QString newId = JsonReader::answer(made, path).idText("id");
    if (newId.isEmpty())
        throw TypeError(path + QStringLiteral(": нет id нового счёта"));
    co_await retry(newId);
    QWidget *where = shown ? shown.data() : context.data();
    if (where && where->isVisible())
        toast(where, QStringLiteral("Счёт на ") + tab.guest + QStringLiteral(" открыт — записано туда. Он связан с ")
                         + (treat ? QStringLiteral("угощением") : QStringLiteral("депозитом")));
    co_return std::nullopt;
}
