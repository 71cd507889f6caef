#pragma once
// Which club this computer belongs to and who is signed in. The root view
// chooses its screen from this alone.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/provider.h"

// The signed-in employee, from GET /api/auth/me.
struct Me {
    qint64 id = 0;
    QString name;
    QString role;
    QString roleLabel;
    QStringList permissions;
    QJsonObject club;

    // Throws TypeError when a required key is missing or a key has the wrong type.
    static Me fromJson(const QJsonObject &json);

    // The only permission test of the app: the owner passes every key.
    bool can(const QString &key) const;
    // The operator of the whole service.
    bool platform() const;

    bool operator==(const Me &) const = default;
};

struct Session {
    std::optional<QString> club;
    std::optional<QString> clubName;
    std::optional<Me> me;

    bool operator==(const Session &) const = default;
};

// Owns the session value. The restore runs once, on the first read; after
// that only the sign-in and sign-out operations replace the value.
class SessionController : public QObject {
    Q_OBJECT
public:
    explicit SessionController(QObject *parent = nullptr);

    Provider<Session> &provider() { return _provider; }
    // The current session, or the empty one while loading or failed.
    Session session() const { return _provider.valueOr(Session{}); }

    // Switches animations on or off, remembers it on the device and rebuilds
    // the app; the session stays as it is.
    QCoro::Task<> setMotion(bool on);

    // Replaces the session value (used by the sign-in and sign-out operations).
    void setSession(Session session) { _provider.setValue(std::move(session)); }

private:
    QCoro::Task<Session> restore();

    Provider<Session> _provider;
};

SessionController &sessionController();
Provider<Session> &sessionProvider();
