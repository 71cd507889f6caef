#pragma once
// One request to the in-process demo back end through the app's Api, its
// failure caught: the tests of the demo read the status, body and message.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include "core/api.h"
#include "core/errors.h"
#include "support/test_scope.h"

struct Answer {
    int status = 200;
    QJsonValue body; // the answer, or the error's body
    QString message;
    QString code;
};

inline Answer call(Api &api, const QByteArray &method, const QString &path, const QJsonObject &body = {})
{
    Answer a;
    try {
        a.body = method == "GET" ? finish(api.get(path)) : finish(api.post(path, QJsonValue(body)));
    } catch (const ApiError &e) {
        a.status = e.status;
        a.body = e.body ? QJsonValue(*e.body) : QJsonValue();
        a.message = e.message;
        a.code = e.body ? e.body->value(QStringLiteral("code")).toString() : QString();
    }
    return a;
}

// Marks every open row of the running shift's to-do done, as the cashier
// does before the close (the demo refuses a close while one is open).
inline void markShiftTodo(Api &api)
{
    const QJsonArray items = call(api, "GET", QStringLiteral("/api/todo")).body.toObject().value(QStringLiteral("items")).toArray();
    for (const QJsonValue &v : items) {
        const QJsonObject row = v.toObject();
        if (row.value(QStringLiteral("state")).toString() != QLatin1String("open"))
            continue;
        const QJsonValue id = row.value(QStringLiteral("id"));
        call(api, "POST", QStringLiteral("/api/todo"),
             {{QStringLiteral("kind"), row.value(QStringLiteral("kind"))},
              {QStringLiteral("id"), id.isDouble() ? QString::number(id.toInteger()) : id.toString()},
              {QStringLiteral("done"), true},
              {QStringLiteral("text"), QStringLiteral("сделано на смене")}});
    }
}
