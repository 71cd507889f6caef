#pragma once
// Leaving a sign-in that cannot be left cleanly.
//
// SignOutIncomplete: SessionController::logout signed the person out here,
// but the device store refused to delete what it should have (the token, the
// last PIN user); the text says in the user's words what stayed.
//
// SessionEnd: the back end no longer knows this sign-in (signed out on all
// devices from another one, a revoked token). A 401 alone signs nobody out:
// a call answered 401 makes it ask GET /api/auth/me once more, and only when
// that refuses the same token too is the sign-in ended. The frame then offers
// the way back to sign-in; a sign-out or a new sign-in clears it.
//
// Rights and the person's state change on the server while a sign-in runs
// (the director takes a right, suspends someone): a 403, every section the
// frame opens and every read of the shift while the frame stands read the
// person again (recheck), so the sections follow and a refused sign-in ends
// at its next step.

#include <QObject>
#include <QString>

#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

class SignOutIncomplete : public std::runtime_error {
public:
    explicit SignOutIncomplete(const QString &text);
};

class SessionEnd : public QObject {
    Q_OBJECT
public:
    explicit SessionEnd(QObject *parent = nullptr);
    bool ended() const { return _ended.has_value(); }
    // Reads the signed-in person again; one read at a time, failures kept
    // quiet (a 401 speaks through the client's events).
    void recheck();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> confirm(QString token);
    QCoro::Task<> reread();
    void set(std::optional<QString> token);

    // The token of the ended sign-in.
    std::optional<QString> _ended;
    bool _checking = false;
    bool _rereading = false;
};

// The scope's one; made by the frame, so a 401 while nobody is signed in
// asks nothing.
SessionEnd &sessionEnd();
