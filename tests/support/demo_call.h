#pragma once
// One request to the in-process demo back end through the app's Api, its
// failure caught: the tests of the demo read the status, body and message.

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
