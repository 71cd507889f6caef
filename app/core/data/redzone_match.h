#pragma once
// The red zone's answer to "does this guest owe the club?" (GET
// /api/redzone/match), asked while a new bill's name and phone are typed.

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

struct RedMatch {
    QString guest;
    QString phone;
    qint64 left = 0;
    QString at;
    bool operator==(const RedMatch &) const = default;
};

// The request path: name and phone digits as query values, each encoded.
QString redMatchPath(const QString &guest, const QString &digits);
QList<RedMatch> redMatchesFromJson(const QJsonValue &answer);
// Throws ApiError, TypeError.
QCoro::Task<QList<RedMatch>> loadRedMatches(QString guest, QString digits);
