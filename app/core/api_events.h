#pragma once
// What a client tells beside the answers of its calls: a call sent with a
// sign-in token came back 401, or 403. Only hints (a wrong password checked
// by the back end answers 401 too; a 403 may be a rule of the club, not a
// right taken away); the session decides what they mean.

#include <QObject>
#include <QString>

class Api;

class ApiEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The events of this client, made on first use and owned by it.
    static ApiEvents &of(Api &api);

Q_SIGNALS:
    void unauthorized(const QString &token);
    void forbidden(const QString &token);
};
