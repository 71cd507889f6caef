#include "core/data/history.h"

#include <QUrlQuery>

#include "core/api.h"
#include "core/json_reader.h"

namespace {

// The path of a history: "" is the bonuses, a method code its payments.
QString historyPath(const QString &method)
{
    if (method.isEmpty())
        return QStringLiteral("/api/cash/bonus");
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("m"), method);
    return QStringLiteral("/api/cash/method?") + query.toString(QUrl::FullyEncoded);
}

Provider<HistoryList> &history(const QString &method)
{
    return scopeFamily<QString, HistoryList>([](const QString &key) {
               const QString path = historyPath(key);
               return [path]() -> QCoro::Task<HistoryList> {
                   const QString p = path; // the lambda may be gone while the call runs
                   co_return HistoryList::fromJson(co_await apiProvider().get(p), p);
               };
           }).get(method);
}

} // namespace

HistoryList HistoryList::fromJson(const QJsonValue &answer, const QString &path)
{
    const JsonReader json = JsonReader::answer(answer, path);
    HistoryList list;
    for (const JsonReader &e : json.objects("items"))
        list.items << HistoryEntry{e.text("at"), e.text("guest"), e.money("amount"), e.text("by")};
    return list;
}

Provider<HistoryList> &methodHistoryProvider(const QString &method) { return history(method); }
Provider<HistoryList> &bonusHistoryProvider() { return history(QString()); }
