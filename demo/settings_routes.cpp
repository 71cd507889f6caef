// The club's settings, their copy and the Langame check; and the service
// operator's requests of new clubs and the clubs served.
//
// The settings are the state's "settings" with the asker's flags: a save
// needs "settings:manage" and takes langameOn and accEnabled from the
// director only, answering which keys changed. The demo's director is the
// operator of the whole service: an approval creates a club beside the
// sample one, whose director signs in with the login of the request.

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>

#include "common.h"
#include "demo_backend.h"

namespace {

using namespace demo;
using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

// The keys a save may touch with "settings:manage" alone. A body key found in neither this list
// nor kOwnerOnly is passed over without an error, so a new setting has to be added to one of them
// before it can be saved.
const char *const kEditable[] = {"clubName", "address", "phone", "pcCount", "quickAmounts", "defaultOpeningCash",
                                 "allowedDiff", "depositMin", "depositMax", "requireChecklist", "wagePercent",
                                 "pinAttempts", "pinLockMinutes", "autoLogoutMinutes", "methods"};
// These are taken only when the asker's role is OWNER; having "settings:manage" is not enough.
const char *const kOwnerOnly[] = {"langameOn", "accEnabled"};

// Turns an age in minutes into a timestamp counted back from the demo's clock, so sample data
// keeps its age whenever the demo starts: 35 gives a moment 35 minutes ago and 1440 the same time
// yesterday.
QString agoIso(qint64 minutes)
{
    return demo::demoNow().addSecs(-minutes * 60).toString(Qt::ISODateWithMs);
}

bool isOwnerRole(const QJsonObject &me) { return me.value(K("role")).toString() == K("OWNER"); }

// The operator: the director of a club the service marks as its own.
bool isOperator(DemoBackend &b, const QJsonObject &me)
{
    // An unknown club becomes an empty object, whose missing "platform" flag reads as false, so
    // the answer is no and not a failure. Clubs made by approval or by sign-up are stored with
    // that flag false, so their directors do not become operators.
    const QJsonObject club = b.club(b.clubOf(me)).value_or(QJsonObject{});
    return isOwnerRole(me) && club.value(K("flags")).toObject().value(K("platform")).toBool();
}

// Builds a request as it looks before any decision; decided adds the rest. createdAgo is in
// minutes, and an empty city, email or comment is kept as an empty text, not left out.
QJsonObject request(int id, const char *status, const char *club, const char *city, const char *owner, const char *login,
                    const char *email, const char *phone, const char *comment, qint64 createdAgo)
{
    return {{K("id"), id},
            {K("status"), K(status)},
            {K("clubName"), S(club)},
            {K("city"), S(city)},
            {K("ownerName"), S(owner)},
            {K("login"), K(login)},
            {K("email"), K(email)},
            {K("phone"), S(phone)},
            {K("comment"), S(comment)},
            {K("createdAt"), agoIso(createdAgo)}};
}

// Works on its own copy of the request and adds who decided it and when, with ago in minutes.
// Without a code the clubCode key is absent, as it is for a rejected request. The status is not
// touched here, so it has to match already in the call to request.
QJsonObject decided(QJsonObject r, qint64 ago, const char *by, const char *code = nullptr)
{
    r.insert(K("decidedAt"), agoIso(ago));
    r.insert(K("decidedBy"), S(by));
    if (code)
        r.insert(K("clubCode"), K(code));
    return r;
}

void seed(DemoBackend &b)
{
    // The last Langame check stays where it was until the next check.
    b.state().insert(K("settings"), resolveTimes(b.state().value(K("settings")), demo::demoNow()));
    // Minutes in a day, the unit agoIso takes: 9 * day is 12960 minutes.
    const qint64 day = 1440;
    b.state().insert(K("platformRequests"), QJsonArray{
        request(17, "NEW", "Арена Cyber", "Астана", "Нурлан Беков", "arena_owner", "nurlan@arena.kz", "+7 (701) 555-12-34",
                "Два зала, 40 ПК, хотим с понедельника", 35),
        request(18, "NEW", "PixelHub", "Шымкент", "Ольга Пак", "pixelhub", "", "8 705 123 45 67", "", 240),
        request(19, "NEW", "Киберзона 24", "", "Ерлан Сапаров", "kz24", "erlan@kz24.kz", "7771234567", "", 2 * day),
        decided(request(12, "DONE", "GameOn", "Караганда", "Виктор Ли", "gameon", "v.li@gameon.kz", "+7 700 300 40 50", "",
                        9 * day), 8 * day, "Айдар Сеитов", "club2031"),
        decided(request(13, "DONE", "Респаун", "Актобе", "Данияр Ким", "respawn", "", "+7 702 777 88 99", "", 7 * day),
                6 * day, "Айдар Сеитов", "club4410"),
        decided(request(14, "DONE", "Стрим Хаус", "Алматы", "Айгерим Нуриева", "streamhouse", "", "+7 707 010 20 30", "",
                        5 * day), 5 * day, "Айдар Сеитов"),
        decided(request(15, "REJECTED", "Тест", "Алматы", "Иван", "test", "", "+7 700 000 00 00", "проверка", 4 * day),
                4 * day, "Айдар Сеитов"),
    });
    // Builds a ready row with the same keys platformClub produces, so the clubs route can append
    // it unchanged. A nullopt seenAgo leaves lastSeen out, which tells a club that was never seen
    // from one seen long ago.
    const auto club = [](const char *name, const char *code, const char *address, const char *owner, const char *login,
                         const char *phone, qint64 createdAgo, int staff, int shifts, std::optional<qint64> seenAgo) {
        QJsonObject c{{K("name"), S(name)},
                      {K("code"), K(code)},
                      {K("address"), S(address)},
                      {K("owner"), QJsonObject{{K("name"), S(owner)}, {K("login"), K(login)}, {K("phone"), S(phone)}}},
                      {K("createdAt"), agoIso(createdAgo)},
                      {K("staff"), staff},
                      {K("shifts"), shifts}};
        if (seenAgo)
            c.insert(K("lastSeen"), agoIso(*seenAgo));
        return c;
    };
    // These rows live under their own key, apart from the "clubs" that approval and sign-up append
    // to. They are for display in the operator's list, and no route here changes them.
    b.state().insert(K("platformClubs"), QJsonArray{
        club("GameOn", "club2031", "Караганда, ул. Ерубаева 12", "Виктор Ли", "gameon", "+7 700 300 40 50", 8 * day, 9, 14,
             12),
        club("Респаун", "club4410", "Актобе, пр. Абилкайыр хана 61", "Данияр Ким", "respawn", "+7 702 777 88 99", 6 * day,
             5, 8, 5 * 60),
        club("Стрим Хаус", "club5120", "Алматы, ул. Толе би 180", "Айгерим Нуриева", "streamhouse", "+7 707 010 20 30",
             5 * day, 3, 2, 3 * day),
        club("Лига 1", "club6001", "", "Самат Оспанов", "liga1", "", 26 * 60, 1, 0, std::nullopt),
    });
}

// A club as the operator's list shows it.
QJsonObject platformClub(DemoBackend &b, const QJsonObject &club, bool mine)
{
    // The club's code is the link to its people: both the owner and the head count come from
    // staffOf for this code.
    const QString code = club.value(K("code")).toString();
    QJsonObject owner;
    const QJsonArray staff = b.staffOf(code);
    for (const QJsonValue &v : staff)
        if (v.toObject().value(K("role")).toString() == K("OWNER")) {
            const QJsonObject e = v.toObject();
            // Only name, login and phone are copied, so the password and PIN held in a staff
            // record do not reach the list. The first OWNER found is used; with none, owner stays
            // an empty object.
            owner = {{K("name"), e.value(K("name"))}, {K("login"), e.value(K("login"))}, {K("phone"), e.value(K("phone"))}};
            break;
        }
    // The address column is filled from the club's city. A club without createdAt shows the
    // present moment, and shifts is a fixed figure, 42 for the asker's own club and 0 for others,
    // not a count.
    QJsonObject out{{K("name"), club.value(K("name"))},
                    {K("code"), code},
                    {K("address"), club.value(K("city")).toString()},
                    {K("owner"), owner},
                    {K("createdAt"), club.value(K("createdAt")).toString(agoIso(0))},
                    {K("staff"), staff.size()},
                    {K("shifts"), mine ? 42 : 0}};
    // For the asker's own club lastSeen is the present moment, as the asker is using it right now.
    // Other clubs get neither key.
    if (mine) {
        out.insert(K("mine"), true);
        out.insert(K("lastSeen"), agoIso(0));
    }
    return out;
}

// Draws from 1000 to 9999, so the number has four digits without padding, and draws again while a
// club with that code exists. The code ties staff to their club, so two clubs must not share one.
QString newClubCode(DemoBackend &b)
{
    QString code;
    do
        code = K("club") + QString::number(1000 + QRandomGenerator::global()->bounded(9000));
    while (b.club(code));
    return code;
}

} // namespace

void addSettingsRoutes(DemoBackend &b)
{
    seed(b);

    b.route("GET", K("/api/settings"), [&b](Request &r) {
        // s is a copy. The flags added below depend on who asks, so they go into the answer and
        // must not be written back to the state.
        QJsonObject s = b.state().value(K("settings")).toObject();
        s.insert(K("langame"), resolveTimes(s.value(K("langame")), demo::demoNow()));
        s.insert(K("isOwner"), isOwnerRole(*r.me));
        s.insert(K("canEdit"), b.can(*r.me, K("settings:manage")));
        return Reply::ok(s);
    });

    b.route("PUT", K("/api/settings"), [&b](Request &r) {
        if (!b.can(*r.me, K("settings:manage")))
            return Reply::error(403, S("Менять настройки может директор или управляющий"));
        QJsonObject s = b.state().value(K("settings")).toObject();
        // One list of PCs: the count is the hall map's, which the tariffs and
        // the hall offer; another figure would name PCs nobody can sell.
        const QJsonValue pcs = r.body.value(K("pcCount"));
        // Checked before any key is taken, so a refused save changes nothing. A missing or null
        // count passes, and so does a figure equal to hallPcs, which lets a client send the whole
        // form back.
        if (pcs.isDouble() && pcs.toDouble() != hallPcs)
            return Reply::error(409, S("На карте зала %1 ПК — число ПК меняется вместе с картой зала").arg(hallPcs),
                                K("PC_COUNT"));
        QJsonArray changed;
        // Moves one key from the body into the copy s and notes it in changed when the value
        // really differs. It works for both key lists, so the null rule and the comparison are the
        // same for each.
        const auto take = [&](const char *key) {
            const QJsonValue v = r.body.value(K(key));
            // Null is "not set here": the value stays.
            if (v.isUndefined() || v.isNull())
                return;
            QJsonValue next = v;
            // Payment methods are merged, not replaced: a body naming one method alters that one
            // and leaves the others. With a and b both true in the store, sending b as false gives
            // a true and b false. The other keys, quickAmounts among them, are replaced whole.
            if (K(key) == K("methods")) {
                QJsonObject methods = s.value(K("methods")).toObject();
                const QJsonObject asked = v.toObject();
                for (auto it = asked.begin(); it != asked.end(); ++it)
                    methods.insert(it.key(), it.value());
                next = methods;
            }
            // Compared after the merge, so sending back what is already stored adds nothing to
            // changed.
            if (s.value(K(key)) != next) {
                s.insert(K(key), next);
                changed.append(K(key));
            }
        };
        for (const char *key : kEditable)
            take(key);
        // For anyone else these keys are skipped silently: the save still succeeds, and their
        // absence from changed is the only sign.
        if (isOwnerRole(*r.me))
            for (const char *key : kOwnerOnly)
                take(key);
        // The state is written once, after all keys are taken, so no half-applied save can be
        // read.
        b.state().insert(K("settings"), s);
        return Reply::ok(QJsonObject{{K("changed"), changed}});
    });

    // Everything the club keeps, as a director would want it back.
    b.route("GET", K("/api/settings/export"), [&b](Request &r) {
        if (!isOwnerRole(*r.me))
            return Reply::error(403, S("Копию данных скачивает директор"));
        QJsonArray staff;
        // Each person is rebuilt from four chosen fields, which keeps logins, passwords and PINs
        // out of the downloaded copy. A field added to the staff records does not appear here
        // until it is listed.
        for (const QJsonValue &v : b.staffOf(b.clubOf(*r.me))) {
            const QJsonObject e = v.toObject();
            staff.append(QJsonObject{{K("id"), e.value(K("id"))},
                                     {K("name"), e.value(K("name"))},
                                     {K("role"), e.value(K("role"))},
                                     {K("phone"), e.value(K("phone"))}});
        }
        QJsonObject settings = b.state().value(K("settings")).toObject();
        // Takes the link's data out of the local copy only; the stored settings keep it.
        settings.remove(K("langame"));
        return Reply::ok(QJsonObject{
            {K("club"), QJsonObject{{K("code"), b.clubOf(*r.me)}, {K("name"), settings.value(K("clubName"))}}},
            {K("exportedAt"), DemoBackend::nowIso()},
            {K("settings"), settings},
            {K("staff"), staff},
            {K("note"), S("Копия данных клуба — храните у себя")},
        });
    });

    b.route("POST", K("/api/shift/langame/sync"), [&b](Request &) {
        QJsonObject s = b.state().value(K("settings")).toObject();
        // Compared with a true boolean, so a missing value or one of another type counts as
        // switched off.
        if (s.value(K("langameOn")) != QJsonValue(true))
            return Reply::error(409, S("Связь с Langame выключена"));
        QJsonObject link = s.value(K("langame")).toObject();
        // Only the time of the check is renewed; whatever else the link object holds is carried
        // over, since it is read and written back whole.
        link.insert(K("at"), DemoBackend::nowIso());
        s.insert(K("langame"), link);
        b.state().insert(K("settings"), s);
        return Reply::ok(QJsonObject{{K("ok"), true}});
    });

    b.route("GET", K("/api/platform/requests"), [&b](Request &r) {
        if (!isOperator(b, *r.me))
            return Reply::error(403, S("Только для оператора Tillora"));
        // Decided requests are returned along with the new ones; the status key tells them apart.
        return Reply::ok(QJsonObject{{K("requests"), b.state().value(K("platformRequests"))}});
    });

    b.route("GET", K("/api/platform/clubs"), [&b](Request &r) {
        if (!isOperator(b, *r.me))
            return Reply::error(403, S("Только для оператора Tillora"));
        QJsonArray clubs;
        const QString own = b.clubOf(*r.me);
        // The asker's own club is recognised by its code, and that decides which rows get the mine
        // form in platformClub.
        for (const QJsonValue &v : b.clubs())
            clubs.append(platformClub(b, v.toObject(), v.toObject().value(K("code")).toString() == own));
        // The sample rows follow the live clubs and are already in their final shape, so they skip
        // platformClub.
        for (const QJsonValue &v : b.state().value(K("platformClubs")).toArray())
            clubs.append(v);
        return Reply::ok(QJsonObject{{K("clubs"), clubs}});
    });

    b.route("POST", K("/api/platform/requests/:id"), [&b](Request &r) {
        if (!isOperator(b, *r.me))
            return Reply::error(403, S("Только для оператора Tillora"));
        const QString action = r.body.value(K("action")).toString();
        // The action is checked before the request is looked up, so an unknown action gives 400
        // even with an unknown id.
        if (action != K("approve") && action != K("reject"))
            return Reply::error(400, S("Неизвестное действие"));
        QJsonArray requests = b.state().value(K("platformRequests")).toArray();
        for (qsizetype i = 0; i < requests.size(); ++i) {
            QJsonObject q = requests.at(i).toObject();
            if (idText(q.value(K("id"))) != r.param(0))
                continue;
            // A request is decided once. Without this, a second approval would create another club
            // for the same request.
            if (q.value(K("status")).toString() != K("NEW"))
                return Reply::error(409, S("Заявка уже обработана"));
            // q is a copy, and so is the requests array. The decision takes effect only when both
            // are written back at the end, so leaving early with an error keeps the request NEW.
            q.insert(K("decidedAt"), DemoBackend::nowIso());
            q.insert(K("decidedBy"), r.me->value(K("name")));
            QJsonObject answer{{K("ok"), true}};
            if (action == K("reject")) {
                q.insert(K("status"), K("REJECTED"));
            } else {
                // Logins are stored in lower case, as sign-up does too: "Arena_Owner" becomes
                // "arena_owner".
                const QString login = q.value(K("login")).toString().toLower();
                // Must come before the club is created, or a refusal would leave a club without a
                // director. After the 409 the request is still NEW and can be rejected or tried
                // again.
                if (b.loginTaken(login))
                    return Reply::error(409, S("Такой логин уже занят"), K("LOGIN_TAKEN"));
                const QString code = newClubCode(b);
                QJsonArray clubs = b.state().value(K("clubs")).toArray();
                // selfSignup is false, so the director of an approved club is refused by the club
                // deletion route, which asks for that flag.
                clubs.append(QJsonObject{{K("code"), code},
                                         {K("name"), q.value(K("clubName"))},
                                         {K("city"), q.value(K("city"))},
                                         {K("createdAt"), DemoBackend::nowIso()},
                                         {K("flags"), QJsonObject{{K("platform"), false},
                                                                  {K("selfSignup"), false},
                                                                  {K("code"), code}}}});
                b.state().insert(K("clubs"), clubs);
                // The password is the one the director chose on the web site;
                // the club's people stay apart from this club's.
                b.addOtherStaff(QJsonObject{{K("club"), code},
                                            {K("name"), q.value(K("ownerName"))},
                                            {K("role"), K("OWNER")},
                                            {K("login"), login},
                                            {K("password"), K("demo-club-1")},
                                            {K("phone"), q.value(K("phone"))}});
                // Set only after the club and its director exist, so a DONE request made here has
                // a clubCode to go with it.
                q.insert(K("status"), K("DONE"));
                q.insert(K("clubCode"), code);
                answer.insert(K("code"), code);
            }
            // Reached by both actions: puts the decided request back in its old place and stores
            // the list.
            requests[i] = q;
            b.state().insert(K("platformRequests"), requests);
            return Reply::ok(answer);
        }
        return Reply::error(404, S("Заявка не найдена"));
    });
}
