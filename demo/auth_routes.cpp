// Sign-in protocol of the sample club.

#include "demo_backend.h"
#include "staff_audit.h"

namespace {

using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

// Copies named fields only, so the PIN, login and password of the record stay out of the reply. A
// role that is not in roles gives an Undefined label, and QJsonObject then leaves the roleLabel
// key out altogether.
QJsonObject publicEmployee(const QJsonObject &e, const QJsonObject &roles)
{
    const QString role = e.value(QStringLiteral("role")).toString();
    // photoId is tested with contains() so that a person without a photo gets an explicit null;
    // passing the Undefined of a missing key would drop photoId from the object.
    return {
        {QStringLiteral("id"), e.value(QStringLiteral("id"))},
        {QStringLiteral("name"), e.value(QStringLiteral("name"))},
        {QStringLiteral("role"), role},
        {QStringLiteral("roleLabel"), roles.value(role).toObject().value(QStringLiteral("label"))},
        {QStringLiteral("photoId"), e.contains(QStringLiteral("photo")) ? e.value(QStringLiteral("photo")) : QJsonValue()},
    };
}

bool mayEnter(const QJsonObject &e) { return DemoBackend::mayEnter(e); }

// A dismissed person is not reported as suspended even if the status still says so, and ends up
// with the general refusal instead.
bool suspended(const QJsonObject &e)
{
    return !e.value(QStringLiteral("fired")).toBool() && e.value(QStringLiteral("status")).toString() == QLatin1String("SUSPENDED");
}

// A suspended person who knew the way in is told why it stays shut; a wrong
// PIN or password tells nothing of whose it might be.
Reply suspendedReply()
{
    return Reply::error(403, QStringLiteral("Вход приостановлен — обратитесь к директору или управляющему"),
                        QStringLiteral("SUSPENDED"));
}

// The sign-in of an employee the club closed for now (too many wrong PINs).
std::optional<Reply> lockedOut(const QJsonObject &e)
{
    const QDateTime now = demo::demoNow();
    // A missing or unreadable lockedUntil ends as an invalid QDateTime, which the test below takes
    // as no lock.
    const QDateTime until =
        QDateTime::fromString(resolveTimes(e.value(QStringLiteral("lockedUntil")), now).toString(), Qt::ISODate);
    // The lock ends at its very moment: until equal to now lets the person in. The message adds
    // five hours to the stored time for the clock it shows, so an until of 09:30 is told as 14:30,
    // while the comparison uses the unshifted value.
    if (until.isValid() && until > now)
        return Reply::error(423, QStringLiteral("Вход закрыт до %1").arg(until.addSecs(5 * 3600).toString(QStringLiteral("HH:mm"))),
                            QStringLiteral("LOCKED"));
    return std::nullopt;
}

} // namespace

// The handlers keep b by reference, so the back end must live as long as its routes can be called.
void addAuthRoutes(DemoBackend &b)
{
    // Gives the list from which a person is picked for the PIN sign-in: the id of a row is what
    // /api/auth/pin takes as employeeId.
    b.route("GET", QStringLiteral("/api/auth/club/:code"), [&b](Request &r) {
        const auto club = b.club(r.param(0));
        // A newcomer who typed something else learns the sample club's code.
        if (!club) {
            const QString sample = b.state().value(QStringLiteral("club")).toObject().value(QStringLiteral("code")).toString();
            return Reply::error(404, QStringLiteral("Клуб с таким кодом не найден. Код демо-клуба: %1").arg(sample),
                                QStringLiteral("CLUB_NOT_FOUND"));
        }
        const QJsonObject roles = b.state().value(QStringLiteral("roles")).toObject();
        QJsonArray staff;
        // Only those who may sign in by PIN now: working, not dismissed, not
        // locked out, a PIN set.
        for (const QJsonValue &v : b.staffOf(r.param(0)))
            if (mayEnter(v.toObject()) && !lockedOut(v.toObject())
                && !v.toObject().value(QStringLiteral("pin")).toString().isEmpty())
                staff.append(publicEmployee(v.toObject(), roles));
        return Reply::ok(QJsonObject{
            {QStringLiteral("club"), QJsonObject{{QStringLiteral("code"), club->value(QStringLiteral("code"))},
                                                 {QStringLiteral("name"), club->value(QStringLiteral("name"))}}},
            {QStringLiteral("staff"), staff},
        });
    }, true);

    b.route("POST", QStringLiteral("/api/auth/pin"), [&b](Request &r) {
        const QString code = r.body.value(QStringLiteral("club")).toString();
        if (!b.club(code))
            return Reply::error(404, QStringLiteral("Клуб не найден"));
        // An employeeId that is missing or not a whole number in the JSON is looked up as -1; a
        // text such as "7" counts as missing too.
        const auto e = b.employee(r.body.value(QStringLiteral("employeeId")).toInteger(-1));
        // The test for e comes first because the rest dereferences it. The person must also belong
        // to the club named in the request. An empty stored PIN never fits; without that test a
        // body with no pin would read as empty text and match it.
        const bool pinFits = e && b.clubOf(*e) == code && !e->value(QStringLiteral("pin")).toString().isEmpty()
                             && e->value(QStringLiteral("pin")).toString() == r.body.value(QStringLiteral("pin")).toString();
        // Asked before mayEnter(), which would otherwise turn a suspended person away with the
        // plain 401 below.
        if (pinFits && suspended(*e))
            return suspendedReply();
        // One reply covers an unknown id, another club's employee, a wrong PIN and a person who
        // may not enter. When e is empty pinFits is false, so the || stops before *e is read.
        if (!pinFits || !mayEnter(*e)) {
            // The audit line needs a name, so an attempt on an unknown id leaves no line.
            if (e)
                addDemoAudit(b, QStringLiteral("auth.pin_failed"),
                             QStringLiteral("Неверный PIN — ") + e->value(QStringLiteral("name")).toString());
            return Reply::error(401, QStringLiteral("Неверный PIN-код"), QStringLiteral("BAD_PIN"));
        }
        // The lock is looked at last, so the 423 and its hour are told only to someone whose PIN
        // fits; a wrong PIN gets the same 401 with or without a lock.
        if (const auto locked = lockedOut(*e))
            return *locked;
        addDemoAudit(b, QStringLiteral("auth.pin"), QStringLiteral("Вход по PIN — ") + e->value(QStringLiteral("name")).toString());
        addTechNote(b, "login", QStringLiteral("Вход по PIN — ") + e->value(QStringLiteral("name")).toString(), false);
        return Reply::ok(QJsonObject{{QStringLiteral("token"), b.signIn(e->value(QStringLiteral("id")).toInteger())}});
    }, true);

    b.route("POST", QStringLiteral("/api/auth/password"), [&b](Request &r) {
        const QString code = r.body.value(QStringLiteral("club")).toString();
        if (!b.club(code))
            return Reply::error(404, QStringLiteral("Клуб не найден"));
        // Only the typed login is trimmed and lower-cased, so " Admin " is looked up as "admin".
        // The stored login is compared as it stands and therefore has to be kept in lower case.
        const QString login = r.body.value(QStringLiteral("login")).toString().trimmed().toLower();
        for (const QJsonValue &v : b.staffOf(code)) {
            const QJsonObject e = v.toObject();
            // Empty logins and empty stored passwords never fit, for the same reason as an empty
            // PIN: a field missing from the body reads as empty text.
            const bool fits = !login.isEmpty() && e.value(QStringLiteral("login")).toString() == login
                              && !e.value(QStringLiteral("password")).toString().isEmpty()
                              && e.value(QStringLiteral("password")).toString() == r.body.value(QStringLiteral("password")).toString();
            if (fits && suspended(e))
                return suspendedReply();
            // Someone whose login and password fit but who is neither suspended nor allowed in is
            // passed over; the loop goes on and such a request normally ends in the 401 at the
            // bottom.
            if (fits && mayEnter(e)) {
                addDemoAudit(b, QStringLiteral("auth.password"),
                             QStringLiteral("Вход по логину и паролю — ") + e.value(QStringLiteral("name")).toString());
                addTechNote(b, "login", QStringLiteral("Вход по логину и паролю — ") + e.value(QStringLiteral("name")).toString(),
                            false);
                return Reply::ok(QJsonObject{{QStringLiteral("token"), b.signIn(e.value(QStringLiteral("id")).toInteger())}});
            }
        }
        // The developer's own access (the technical page), while it is on.
        if (const auto dev = b.developer(login, r.body.value(QStringLiteral("password")).toString())) {
            addTechNote(b, "login", QStringLiteral("Вход разработчика — ") + login, true);
            return Reply::ok(QJsonObject{{QStringLiteral("token"), b.signIn(DemoBackend::developerId)}});
        }
        return Reply::error(401, QStringLiteral("Неверный логин или пароль"));
    }, true);

    // Reads *r.me, so it needs a signed-in person; the three routes above, registered with true,
    // do not touch r.me.
    b.route("GET", QStringLiteral("/api/auth/me"), [&b](Request &r) {
        return Reply::ok(b.meJson(*r.me));
    });

    b.route("POST", QStringLiteral("/api/auth/logout"), [&b](Request &r) {
        b.signOut(r.token, false);
        return Reply::ok();
    });

    // Differs from logout only in the flag given to signOut().
    b.route("POST", QStringLiteral("/api/auth/logout-all"), [&b](Request &r) {
        b.signOut(r.token, true);
        return Reply::ok();
    });
}
