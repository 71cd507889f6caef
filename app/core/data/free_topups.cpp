/*
 * Turns the free top-ups answer into a list and finds in it the entry that matches a given amount;
 * loadFreeTopups awaits the request and hands the reply straight to freeTopupsFromJson, so a throw
 * from either reaches the caller.
 */
#include "core/data/free_topups.h"

#include "core/api.h"
#include "core/data/bills.h"
#include "core/json_reader.h"
#include "core/scope.h"

QList<FreeTopup> freeTopupsFromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/tabs/…/free-topups"));
    QList<FreeTopup> out;
    for (const JsonReader &o : json.objects("list")) {
        FreeTopup t;
        // The id is what the tie sends, the amount what it is offered by.
        t.id = o.requiredIdText("id");
        t.time = o.text("time");
        t.amount = o.requiredMoney("amount");
        t.method = o.text("method");
        t.source = o.text("source");
        out << t;
    }
    return out;
}

// Returns a position in the list as passed, or -1 when no amount is equal; test for -1 before
// indexing.
int sameAmount(const QList<FreeTopup> &topups, qint64 amount)
{
    for (qsizetype i = 0; i < topups.size(); ++i)
        if (topups.at(i).amount == amount)
            return int(i);
    return -1;
}

QCoro::Task<QList<FreeTopup>> loadFreeTopups(QString tabId)
{
    co_return freeTopupsFromJson(co_await apiProvider().get(tabPath(tabId, QStringLiteral("free-topups"))));
}
