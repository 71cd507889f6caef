#pragma once
// The service operator's view of the whole service: the requests of new
// clubs from the web site (GET /api/platform/requests) and the clubs served
// (GET /api/platform/clubs), the approval or refusal of a request, and the
// welcome the operator sends the new club's director.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/club_time.h"
#include "core/provider.h"

namespace ClubRequestStatus {
inline const QString fresh = QStringLiteral("NEW");
inline const QString done = QStringLiteral("DONE");
} // namespace ClubRequestStatus

struct ClubRequest {
    QString id; // a number or a text on the wire; shown and put into paths
    QString status;
    QString clubName, city, ownerName, login, email, phone, comment;
    QString createdAt, decidedAt, decidedBy; // times as sent
    std::optional<QString> clubCode;

    bool waiting() const { return status == ClubRequestStatus::fresh; }
    bool approved() const { return status == ClubRequestStatus::done; }
    bool operator==(const ClubRequest &) const = default;
};

struct ClubRequests {
    QList<ClubRequest> requests; // in the server's order
    // Throws TypeError for a malformed answer.
    static ClubRequests fromJson(const QJsonValue &answer);
    bool operator==(const ClubRequests &) const = default;
};

struct PlatformClub {
    QString name, code, address, phone;
    QString ownerName, ownerLogin, ownerPhone; // empty when absent
    QString createdAt;
    qint64 staff = 0;
    qint64 shifts = 0;
    QDateTime lastSeen; // club time; null when never
    bool mine = false;  // the operator's own club
    bool operator==(const PlatformClub &) const = default;
};

struct PlatformClubs {
    QList<PlatformClub> clubs; // in the server's order, the operator's own included
    static PlatformClubs fromJson(const QJsonValue &answer);
    bool operator==(const PlatformClubs &) const = default;
};

// Read when the operator's page opens and after a decision; no poll.
Provider<ClubRequests> &clubRequestsProvider();
Provider<PlatformClubs> &platformClubsProvider();

namespace PlatformAdmin {

// The clubs to list: all but the operator's own.
QList<PlatformClub> shownClubs(const QList<PlatformClub> &clubs);

// How long ago a club was last active: "сейчас в работе" under an hour (and
// for a time ahead), "сегодня" under a day, "вчера", "N дн. назад";
// "ещё не входили" without a time. lastSeen is club time.
QString ago(const QDateTime &lastSeen, const QDateTime &now = clockNow());

// The messenger number of a request's phone: its digits, an 11-digit number
// starting with 8 as 7 and the other ten; nothing under 10 digits.
std::optional<QString> chatNumber(const QString &phone);
// "tel:" and the phone's digits and "+".
QUrl telLink(const QString &phone);

// The four lines the operator sends the new club's director.
QString welcome(const ClubRequest &request, const QString &code);
// The web page where a club asks to be connected, and where the app is.
QString connectPage();
QString downloadPage();

// POST /api/platform/requests/<id> {"action": "reject"}, then the requests
// are read again.
QCoro::Task<> rejectRequest(QString id);
// The same with "approve"; both lists are read again. The new club's code.
QCoro::Task<QString> approveRequest(QString id);

} // namespace PlatformAdmin
