#include "core/data/free_topups.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

QString idText(const QJsonValue &v)
{
    if (v.isDouble())
        return QString::number(v.toInteger());
    return v.toString();
}

} // namespace

QList<FreeTopup> freeTopupsFromJson(const QJsonValue &answer)
{
    QList<FreeTopup> out;
    for (const QJsonValue &v : answer.toObject().value(QStringLiteral("list")).toArray()) {
        const QJsonObject o = v.toObject();
        FreeTopup t;
        t.id = idText(o.value(QStringLiteral("id")));
        t.time = o.value(QStringLiteral("time")).toString();
        t.amount = o.value(QStringLiteral("amount")).toInteger();
        t.method = o.value(QStringLiteral("method")).toString();
        t.source = o.value(QStringLiteral("source")).toString();
        out << t;
    }
    return out;
}

int sameAmount(const QList<FreeTopup> &topups, qint64 amount)
{
    for (qsizetype i = 0; i < topups.size(); ++i)
        if (topups.at(i).amount == amount)
            return int(i);
    return -1;
}
