#pragma once
// Which club this computer belongs to and who is signed in. The root view
// chooses its screen from this alone.

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

#include "core/data/staff.h"
#include "core/provider.h"

// The signed-in employee, from GET /api/auth/me.
struct Me {
    qint64 id = 0;
    QString name;
    QString role;
    QString roleLabel;
    QStringList permissions;
    QJsonObject club;
    std::optional<qint64> photoId; // the stored photo, if any

    // Throws TypeError when a required key is missing or a key has the wrong type.
    static Me fromJson(const QJsonObject &json);

    // The only permission test of the app: the owner passes every key.
    bool can(const QString &key) const;
    // The same person with the same role and rights: every test of can()
    // answers alike.
    bool sameRights(const Me &other) const
    {
        return id == other.id && role == other.role && permissions == other.permissions;
    }
    // The operator of the whole service.
    bool platform() const;
    // The club's code as sent (a number in full, never 1.23457e+06); empty
    // when absent or of another type.
    QString clubCode() const;
    // The club was created by its director here, not by the operator: only a
    // true flag counts.
    bool selfSignedUp() const;

    bool operator==(const Me &) const = default;
};

// A club signing itself up: the club's name and the director's account.
struct SignupForm {
    QString clubName;
    QString city;
    QString ownerName;
    QString phone;
    QString login;
    QString password;
    QString pin;
};
// The first failing rule's message, in the rules' order; nothing when the
// form may be sent.
std::optional<QString> signupCheck(const SignupForm &form);
// What POST /api/auth/signup receives: names, login, city and phone
// trimmed; password and PIN as typed.
QJsonObject signupBody(const SignupForm &form, const QString &device);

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

    // Replaces the session value (used by the sign-in and sign-out operations).
    void setSession(Session session)
    {
        ++_epoch;
        const std::optional<Me> before = this->session().me;
        const bool rightsMoved = before && session.me && before->id == session.me->id && !before->sameRights(*session.me);
        _provider.setValue(std::move(session));
        if (rightsMoved)
            Q_EMIT rightsChanged();
    }

    // Binds this computer to a club: checks the code with the back end, then
    // remembers the club's own code and name.
    QCoro::Task<> openClub(QString code);
    // The club's staff for the sign-in screen (objects with id, name, roleLabel).
    QCoro::Task<QList<StaffMember>> staff();
    // The employee who last signed in by PIN here, if any.
    QCoro::Task<std::optional<qint64>> lastWho();

    // Sign-in. One runs at a time: a call while another is under way throws
    // SignInBusy. When `owner` is given and is destroyed before the flow ends,
    // the result is dropped and nothing stays stored. Returns false when the
    // result was dropped.
    QCoro::Task<bool> loginPin(qint64 employeeId, QString pin, QString device, QObject *owner = nullptr);
    QCoro::Task<bool> loginPassword(QString login, QString password, QString device, QObject *owner = nullptr);
    bool signingIn() const { return _signingIn; }

    // QR sign-in: a code for a signed-in phone to approve.
    QCoro::Task<QString> qrNew(QString device);
    // False while the code waits; true once approved (the session is then
    // signed in); ApiError "expired" when the code is no longer valid. A sign-in
    // like the others: one at a time, and dropped when `owner` went meanwhile.
    QCoro::Task<bool> qrPoll(QString code, QObject *owner = nullptr);
    // Creates a club with its director and signs this computer in as them;
    // returns the new club's code. The form is sent as it is: check it first.
    QCoro::Task<QString> signup(SignupForm form, QString device);
    // Deletes a self-created club, then forgets it here.
    QCoro::Task<> deleteClub(QString password, QString confirm);

    // Reads the signed-in person again (a new photo of their own); a
    // session changed meanwhile keeps what it has.
    QCoro::Task<> refreshMe();

    // Signs out locally whatever the back end says; `pickAnother` also forgets
    // the last PIN user.
    QCoro::Task<> logout(bool everywhere = false, bool pickAnother = false);
    // Unbinds the computer from its club, with whatever sign-in it held.
    QCoro::Task<> forgetClub();

Q_SIGNALS:
    // The signed-in person's role or rights changed on the server and were
    // read again (after a 403, on a section switch, after a read of the
    // shift): whatever was decided by them when it was built decides again.
    // After the session's change.
    void rightsChanged();

private:
    QCoro::Task<Session> restore();
    QCoro::Task<bool> _login(QString path, QJsonObject body, QString device, QObject *owner);
    QCoro::Task<bool> _signedIn(QString token, quint64 epoch, QPointer<QObject> owner, bool owned);
    // A sign-in flow still counts when nothing replaced the session since it
    // started and the screen that asked for it is still there.
    bool current(quint64 epoch, const QPointer<QObject> &owner, bool owned) const
    {
        return epoch == _epoch && (!owned || owner);
    }

    Provider<Session> _provider;
    // Bumped by every change of the session; a flow that sees it moved drops
    // its result.
    quint64 _epoch = 0;
    bool _signingIn = false;
};

// A sign-in was asked for while another one is still running.
class SignInBusy : public std::runtime_error {
public:
    SignInBusy();
};

SessionController &sessionController();
Provider<Session> &sessionProvider();
