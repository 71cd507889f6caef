/*
 * Asks the server which debts match a typed guest and phone, as one chain: build the path, await
 * the answer, read its "found" list into RedMatch rows.
 */
#include "core/data/redzone_match.h"

#include <QUrl>

#include "core/api.h"
#include "core/json_reader.h"
#include "core/scope.h"

QString redMatchPath(const QString &guest, const QString &digits)
{
    // Encoding each value keeps an & or = inside a name from splitting the query.
    return QStringLiteral("/api/redzone/match?guest=") + QString::fromLatin1(QUrl::toPercentEncoding(guest))
           + QStringLiteral("&phone=") + QString::fromLatin1(QUrl::toPercentEncoding(digits));
}

QList<RedMatch> redMatchesFromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/redzone/match"));
    QList<RedMatch> out;
    for (const JsonReader &m : json.objects("found"))
        out << RedMatch{m.text("guest"), m.text("phone"), m.money("left"), m.text("at")};
    return out;
}

QCoro::Task<QList<RedMatch>> loadRedMatches(QString guest, QString digits)
{
    co_return redMatchesFromJson(co_await apiProvider().get(redMatchPath(guest, digits)));
}
