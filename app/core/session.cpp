/*
 * Carries a person from a chosen club to a signed-in Session and back out. openClub and signup
 * store the club; the PIN, password, QR and signup flows each obtain a token and pass it to
 * _signedIn, which stores it, asks the back end whose it is and publishes the Session with that
 * Me. restore rebuilds the same state from the key store. logout and forgetClub raise _epoch
 * before they first wait, so a flow that saved the earlier value can tell that it is outdated.
 */
#include "core/session.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "core/api.h"
#include "core/device_prefs.h"
#include "core/keystore.h"
#include "core/numbers.h"
#include "core/push.h"
#include "core/scope.h"
#include "core/sign_out.h"

namespace {

// A missing key reads as Undefined and fails like null or a number does; an empty string passes.
QString requireText(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (!v.isString())
        throw TypeError(QStringLiteral("%1 не текст").arg(QLatin1String(key)));
    return v.toString();
}

// A token the back end may hand out: visible ASCII without blanks, so it
// stays one header value (a CR or LF would start header lines of its own).
bool isPlainToken(const QString &token)
{
    return !token.isEmpty()
        && std::all_of(token.begin(), token.end(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; });
}

// A token is read only in that form: anything else is a malformed answer,
// and such a token is neither used nor stored.
QString requireToken(const QJsonObject &json)
{
    const QString token = requireText(json, "token");
    if (!isPlainToken(token))
        throw TypeError(QStringLiteral("token: недопустимые символы"));
    return token;
}

QJsonObject requireObject(const QJsonValue &v, const char *what)
{
    if (!v.isObject())
        throw TypeError(QStringLiteral("%1 не объект").arg(QString::fromUtf8(what)));
    return v.toObject();
}

// restore reads the first three entries by literal names, so a renamed key must change there too.
// kClub is also the field name in requests and answers, not just a storage key.
const QString kToken = QStringLiteral("token");
const QString kClub = QStringLiteral("club");
const QString kClubName = QStringLiteral("clubName");
const QString kWho = QStringLiteral("who");

// Holds the one-sign-in-at-a-time flag for the life of a flow.
class SignInSlot {
public:
    explicit SignInSlot(bool &flag) : _flag(flag)
    {
        // A throw from the constructor means the destructor never runs, so a refused second flow
        // leaves the first one's flag set.
        if (_flag)
            throw SignInBusy();
        _flag = true;
    }
    // The slot lives in the coroutine's frame, so the flag is released on a normal return and on
    // an exception alike.
    ~SignInSlot() { _flag = false; }
    SignInSlot(const SignInSlot &) = delete;
    SignInSlot &operator=(const SignInSlot &) = delete;

private:
    bool &_flag;
};

// The club every sign-in request names; there is none before openClub.
QString requireClub(const Session &session)
{
    // Callers ask for the club before they send anything, so without one no request goes out.
    if (!session.club)
        throw std::runtime_error("Клуб не выбран");
    return *session.club;
}

} // namespace

SignInBusy::SignInBusy() : std::runtime_error("Вход уже выполняется — подождите")
{
}

// Builds a Me from the back end's object. id, name and role must be present; roleLabel,
// permissions, club and photoId may be absent or null, but a value of another type throws
// TypeError.
Me Me::fromJson(const QJsonObject &json)
{
    Me me;
    const QJsonValue id = json.value(QStringLiteral("id"));
    const double raw = id.toDouble(std::nan(""));
    // JSON numbers arrive as doubles, which hold whole numbers exactly up to this bound. 7.0 gives
    // 7, while 7.5, the text "7" and a missing id all throw.
    if (!id.isDouble() || std::trunc(raw) != raw || std::fabs(raw) > 9007199254740991.0)
        throw TypeError(QStringLiteral("id не целое число"));
    me.id = qint64(raw);
    me.name = requireText(json, "name");
    me.role = requireText(json, "role");

    const QJsonValue roleLabel = json.value(QStringLiteral("roleLabel"));
    if (!roleLabel.isUndefined() && !roleLabel.isNull() && !roleLabel.isString())
        throw TypeError(QStringLiteral("roleLabel не текст"));
    me.roleLabel = roleLabel.toString();

    const QJsonValue permissions = json.value(QStringLiteral("permissions"));
    if (!permissions.isUndefined() && !permissions.isNull() && !permissions.isArray())
        throw TypeError(QStringLiteral("permissions не список"));
    // Entries that are not text are skipped, not refused: ["a", 5] leaves just "a". An absent list
    // gives no permissions.
    for (const QJsonValue &p : permissions.toArray())
        if (p.isString())
            me.permissions << p.toString();

    const QJsonValue club = json.value(QStringLiteral("club"));
    if (!club.isUndefined() && !club.isNull() && !club.isObject())
        throw TypeError(QStringLiteral("club не объект"));
    // Absent or null becomes an empty object, so platform and selfSignedUp then answer false and
    // clubCode an empty string.
    me.club = club.toObject();

    const QJsonValue photo = json.value(QStringLiteral("photoId"));
    // Without a photo the field stays unset; a present value obeys the same whole-number rule as
    // id.
    if (!photo.isUndefined() && !photo.isNull()) {
        const double value = photo.toDouble(std::nan(""));
        if (!photo.isDouble() || std::trunc(value) != value || std::fabs(value) > 9007199254740991.0)
            throw TypeError(QStringLiteral("photoId не целое число"));
        me.photoId = qint64(value);
    }
    return me;
}

// An OWNER passes for every key, even one missing from permissions; other roles need the key
// listed.
bool Me::can(const QString &key) const
{
    return role == QLatin1String("OWNER") || permissions.contains(key);
}

bool Me::platform() const
{
    const QJsonValue flag = club.value(QStringLiteral("platform"));
    // Only a JSON true counts, not 1 or "true", and the role must be OWNER as well.
    return flag.isBool() && flag.toBool() && role == QLatin1String("OWNER");
}

QString Me::clubCode() const
{
    const QJsonValue code = club.value(QStringLiteral("code"));
    if (code.isString())
        return code.toString();
    // A code sent as a number is turned into its digits, so 123 and "123" read the same; anything
    // else gives an empty string.
    const auto whole = exactInteger(code);
    return whole ? QString::number(*whole) : QString();
}

bool Me::selfSignedUp() const
{
    const QJsonValue flag = club.value(QStringLiteral("selfSignup"));
    return flag.isBool() && flag.toBool();
}

SessionController::SessionController(QObject *parent)
    : QObject(parent),
      _provider([this] { return restore(); }, ProviderBase::Options{.autoDispose = false, .retry = false})
{
}

// Rebuilds the session from the key store. The result is empty without a club, has the club alone
// without a usable token, and gets me only when /api/auth/me accepts the token.
QCoro::Task<Session> SessionController::restore()
{
    co_await devicePrefs().load();
    KeyStore &store = keyStoreProvider();

    Session session;
    session.club = co_await store.read(QStringLiteral("club"));
    session.clubName = co_await store.read(QStringLiteral("clubName"));
    const auto token = co_await store.read(QStringLiteral("token"));
    // The club decides: without it a stored name or token is ignored.
    if (!session.club)
        co_return Session{};
    if (!token)
        co_return session;
    if (!isPlainToken(*token)) {
        // Kept by an older build before tokens were checked: it cannot travel.
        co_await store.write(QStringLiteral("token"), std::nullopt);
        co_return session;
    }

    Api &api = apiProvider();
    // Set before the request below, which has to carry this token to be answered for its owner.
    api.setToken(*token);
    bool rejected = false;
    try {
        const QJsonValue answer = co_await api.get(QStringLiteral("/api/auth/me"));
        if (!answer.isObject())
            throw TypeError(QStringLiteral("ответ /api/auth/me не объект"));
        session.me = Me::fromJson(answer.toObject());
    } catch (const ApiError &error) {
        // Only a rejected token is forgotten; on a network failure it stays for
        // the next start.
        rejected = error.status == 401;
        session.me.reset();
    }
    if (rejected) {
        api.setToken(std::nullopt);
        co_await store.write(QStringLiteral("token"), std::nullopt);
    }
    co_return session;
}

// Fetches the signed-in person again and publishes a new Session only if something about them
// changed.
QCoro::Task<> SessionController::refreshMe()
{
    const quint64 epoch = _epoch;
    const QJsonValue answer = co_await apiProvider().get(QStringLiteral("/api/auth/me"));
    const Me me = Me::fromJson(requireObject(answer, "ответ /api/auth/me"));
    // The session is read after the wait, so club and name are today's values and not those from
    // before the request.
    Session now = session();
    // The answer is dropped if the epoch moved, nobody is signed in any more, or another person
    // is. An equal Me is dropped too, which spares listeners a change that is none.
    if (epoch != _epoch || !now.me || now.me->id != me.id || *now.me == me)
        co_return;
    now.me = me;
    setSession(std::move(now));
}

// Looks the club up by its typed code, trimmed and in lower case (" ABC " asks for "abc"), then
// stores it and publishes a Session with nobody signed in.
QCoro::Task<> SessionController::openClub(QString code)
{
    const QString typed = code.trimmed().toLower();
    const QJsonValue answer = co_await apiProvider().get(QStringLiteral("/api/auth/club/") + pathSeg(typed));
    const QJsonObject club = requireObject(requireObject(answer, "ответ").value(kClub), "club");
    // The club's own spelling is kept, not what was typed.
    const QString clubCode = requireText(club, "code");
    // Both fields are checked before the first write, so a malformed answer leaves the stored club
    // as it was.
    const QString clubName = requireText(club, "name");
    KeyStore &store = keyStoreProvider();
    co_await store.write(kClub, clubCode);
    co_await store.write(kClubName, clubName);
    setSession(Session{clubCode, clubName, std::nullopt});
}

QCoro::Task<QList<StaffMember>> SessionController::staff()
{
    const QString club = requireClub(session());
    co_return StaffMember::listFromJson(co_await apiProvider().get(QStringLiteral("/api/auth/club/") + pathSeg(club)));
}

// Gives the employee id that loginPin stored last. A missing entry or one that is not a decimal
// number gives nothing, so a damaged entry merely preselects nobody.
QCoro::Task<std::optional<qint64>> SessionController::lastWho()
{
    const auto who = co_await keyStoreProvider().read(kWho);
    if (!who)
        co_return std::nullopt;
    bool ok = false;
    const qint64 id = who->toLongLong(&ok, 10);
    if (!ok)
        co_return std::nullopt;
    co_return id;
}

// Signs in by PIN through _login and remembers the employee for lastWho. False means the flow was
// overtaken; a refusal arrives as an exception.
QCoro::Task<bool> SessionController::loginPin(qint64 employeeId, QString pin, QString device, QObject *owner)
{
    // Taken here and not in _login, and held until the write of kWho is done. A second slot inside
    // _login would find the flag set and throw SignInBusy.
    SignInSlot slot(_signingIn);
    const QJsonObject typed{{QStringLiteral("employeeId"), employeeId}, {QStringLiteral("pin"), pin}};
    const bool signedIn = co_await _login(QStringLiteral("/api/auth/pin"), typed, device, owner);
    // Only a sign-in that took preselects this person next time.
    if (signedIn)
        co_await keyStoreProvider().write(kWho, QString::number(employeeId));
    co_return signedIn;
}

QCoro::Task<bool> SessionController::loginPassword(QString login, QString password, QString device, QObject *owner)
{
    SignInSlot slot(_signingIn);
    const QJsonObject typed{{QStringLiteral("login"), login}, {QStringLiteral("password"), password}};
    co_return co_await _login(QStringLiteral("/api/auth/password"), typed, device, owner);
}

QCoro::Task<QString> SessionController::qrNew(QString device)
{
    const QJsonObject body{{kClub, requireClub(session())}, {QStringLiteral("device"), device}};
    const QJsonValue answer = co_await apiProvider().post(QStringLiteral("/api/auth/qr/new"), QJsonValue(body));
    co_return requireText(requireObject(answer, "ответ"), "qr");
}

// Asks once whether the code was approved on another device, and signs in if so. False means still
// pending or overtaken, so the caller has to poll again for a pending code.
QCoro::Task<bool> SessionController::qrPoll(QString code, QObject *owner)
{
    SignInSlot slot(_signingIn);
    const quint64 epoch = _epoch;
    // A null guard can mean that no owner was given or that the owner is gone; owned, noted before
    // the wait, tells the two apart.
    QPointer<QObject> guard(owner);
    const bool owned = owner != nullptr;
    const QJsonValue body(QJsonObject{{QStringLiteral("qr"), code}});
    const QJsonValue answer = co_await apiProvider().post(QStringLiteral("/api/auth/qr/poll"), body);
    // A panel that closed while its poll ran signs nobody in.
    if (!current(epoch, guard, owned))
        co_return false;
    const QJsonObject reply = requireObject(answer, "ответ");
    const QString status = reply.value(QStringLiteral("status")).toString();
    if (status == QLatin1String("pending"))
        co_return false;
    // Any other status, a missing one included, is reported as an expired code.
    if (status != QLatin1String("approved"))
        throw ApiError(QStringLiteral("expired"), 0);
    const QString token = requireToken(reply);
    co_return co_await _signedIn(token, epoch, guard, owned);
}

// Returns the text for the first rule the form breaks, in the order club name, owner name, login,
// password, PIN, or nothing when all hold. City and phone are not checked.
std::optional<QString> signupCheck(const SignupForm &f)
{
    static const QRegularExpression login(QStringLiteral("^[a-zA-Z0-9._-]{3,30}$"));
    static const QRegularExpression letter(QStringLiteral("[a-zA-Zа-яА-ЯёЁ]"));
    static const QRegularExpression digit(QStringLiteral("\\d"));
    static const QRegularExpression pin(QStringLiteral("^\\d{4}$"));
    if (f.clubName.trimmed().size() < 2)
        return QStringLiteral("Введите название клуба");
    if (f.ownerName.trimmed().size() < 2)
        return QStringLiteral("Введите ваше имя");
    if (!login.match(f.login.trimmed()).hasMatch())
        return QStringLiteral("Логин — латиница и цифры, 3–30 знаков");
    // The password is tested untrimmed, as signupBody sends it, so blanks count towards the 8.
    // "abcdefg1" passes; "abcdefgh" fails for want of a digit.
    if (f.password.size() < 8 || !letter.match(f.password).hasMatch() || !digit.match(f.password).hasMatch())
        return QStringLiteral("Пароль: минимум 8 символов, буквы и цифры");
    if (!pin.match(f.pin).hasMatch())
        return QStringLiteral("PIN — 4 цифры");
    return std::nullopt;
}

// Trims the same fields signupCheck trims, so what was checked is what is sent. Password and PIN
// go exactly as typed.
QJsonObject signupBody(const SignupForm &f, const QString &device)
{
    return {{QStringLiteral("clubName"), f.clubName.trimmed()},
            {QStringLiteral("city"), f.city.trimmed()},
            {QStringLiteral("ownerName"), f.ownerName.trimmed()},
            {QStringLiteral("phone"), f.phone.trimmed()},
            {QStringLiteral("login"), f.login.trimmed()},
            {QStringLiteral("password"), f.password},
            {QStringLiteral("pin"), f.pin},
            {QStringLiteral("device"), device}};
}

// Creates a club and signs its owner in, returning the new club's code. It does not call
// signupCheck itself.
QCoro::Task<QString> SessionController::signup(SignupForm form, QString device)
{
    SignInSlot slot(_signingIn);
    const QJsonValue body(signupBody(form, device));
    const QJsonValue answer = co_await apiProvider().post(QStringLiteral("/api/auth/signup"), body);
    const QJsonObject reply = requireObject(answer, "ответ");
    const QJsonObject club = requireObject(reply.value(kClub), "club");
    const QString code = requireText(club, "code");
    const QString name = requireText(club, "name");
    // The last check before anything is stored: an answer without a usable token leaves the key
    // store and session alone.
    const QString token = requireToken(reply);
    KeyStore &store = keyStoreProvider();
    co_await store.write(kClub, code);
    co_await store.write(kClubName, name);
    // The club must be in the session before _signedIn, which copies club and clubName from there
    // into the Session it publishes.
    setSession(Session{code, name, std::nullopt});
    co_await _signedIn(token, _epoch, nullptr, false);
    co_return code;
}

QCoro::Task<> SessionController::deleteClub(QString password, QString confirm)
{
    const QJsonValue body(QJsonObject{{QStringLiteral("password"), password}, {QStringLiteral("confirm"), confirm}});
    // If this throws, nothing on the device has been forgotten yet and the person stays signed in.
    co_await apiProvider().post(QStringLiteral("/api/club/delete"), body);
    // Push::unregister(api) goes here once the notification feed exists.
    apiProvider().setToken(std::nullopt);
    KeyStore &store = keyStoreProvider();
    co_await store.write(kToken, std::nullopt);
    co_await store.write(kWho, std::nullopt);
    co_await forgetClub();
}

// The shared half of the PIN and password flows: adds club and device to the typed fields, posts
// them and hands the token to _signedIn. The parameters are taken by value so that they survive
// the waits in the coroutine's frame.
QCoro::Task<bool> SessionController::_login(QString path, QJsonObject body, QString device, QObject *owner)
{
    // What the person typed goes with the club and the device.
    body.insert(kClub, requireClub(session()));
    body.insert(QStringLiteral("device"), device);
    // Saved before the request, so a logout or forgotten club during the wait shows up as a
    // different epoch.
    const quint64 epoch = _epoch;
    QPointer<QObject> guard(owner);
    const bool owned = owner != nullptr;
    const QJsonValue answer = co_await apiProvider().post(path, QJsonValue(body));
    // Checked before the token is even read, so an overtaken flow neither stores it nor gives it
    // to the Api.
    if (!current(epoch, guard, owned))
        co_return false;
    const QString token = requireToken(requireObject(answer, "ответ"));
    co_return co_await _signedIn(token, epoch, guard, owned);
}

// Finishes every sign-in: stores the token, loads its Me and publishes the Session. It checks
// after each of the two waits whether the flow still counts; if not, it takes its token back and
// returns false.
QCoro::Task<bool> SessionController::_signedIn(QString token, quint64 epoch, QPointer<QObject> owner, bool owned)
{
    Api &api = apiProvider();
    KeyStore &store = keyStoreProvider();
    api.setToken(token);
    co_await store.write(kToken, token);

    bool dropped = !current(epoch, owner, owned);
    std::optional<Me> me;
    if (!dropped) {
        // The request takes its header now: this flow's token, whatever
        // happens to Api's token while it waits.
        api.setToken(token);
        const QJsonValue answer = co_await api.get(QStringLiteral("/api/auth/me"));
        me = Me::fromJson(requireObject(answer, "ответ /api/auth/me"));
        dropped = !current(epoch, owner, owned);
    }
    // Api and key store are compared separately, since a newer sign-in may have replaced the token
    // in one, both or neither. Only this flow's own token is removed.
    if (dropped) {
        // Whatever replaced the session (or closed the screen) wins; this
        // token must not sign anyone in on the next start.
        if (api.token() == token)
            api.setToken(std::nullopt);
        if (co_await store.read(kToken) == std::optional<QString>(token))
            co_await store.write(kToken, std::nullopt);
        co_return false;
    }
    // Read again after the waits, so the club in the published Session is the current one.
    const Session now = session();
    setSession(Session{now.club, now.clubName, me});
    co_return true;
}

// Signs out on this desk whatever the back end or key store answers, and keeps the club.
// pickAnother also forgets who signed in last; everywhere asks the back end to end all of the
// person's sessions.
QCoro::Task<> SessionController::logout(bool everywhere, bool pickAnother)
{
    // Raised before the first wait, so a sign-in or refreshMe still under way sees a changed epoch
    // when it resumes.
    ++_epoch;
    Api &api = apiProvider();
    KeyStore &store = keyStoreProvider();
    // A store that refuses a deletion stops nothing: the person leaves this
    // desk either way and is told what stayed behind.
    bool whoKept = false;
    if (pickAnother) {
        try {
            co_await store.write(kWho, std::nullopt);
        } catch (...) {
            whoKept = true;
        }
    }
    Push::unregisterFeed(api);
    try {
        co_await api.post(everywhere ? QStringLiteral("/api/auth/logout-all") : QStringLiteral("/api/auth/logout"));
    } catch (...) {
        // Signing out here never waits for the back end's consent.
    }
    // Cleared only after the request, which needs the token to say whose session ends.
    api.setToken(std::nullopt);
    bool tokenKept = false;
    try {
        co_await store.write(kToken, std::nullopt);
    } catch (...) {
        tokenKept = true;
    }
    const Session now = session();
    setSession(Session{now.club, now.clubName, std::nullopt});
    // Thrown only now, when the session is already signed out. Only one exception can leave, so if
    // both deletions failed the kept token is the one reported.
    if (tokenKept)
        throw SignOutIncomplete(QStringLiteral("Вы вышли, но хранилище паролей не дало стереть вход с этого "
                                               "компьютера: при следующем запуске он может сработать снова"));
    if (whoKept)
        throw SignOutIncomplete(QStringLiteral("Вы вышли, но хранилище паролей не дало забыть, кто входил "
                                               "последним: его имя будет выбрано при входе"));
}

// Forgets the club together with its sign-in and ends with an empty Session. It sends nothing to
// the back end; deleteClub uses it as its last step.
QCoro::Task<> SessionController::forgetClub()
{
    ++_epoch;
    Push::unregisterFeed(apiProvider());
    apiProvider().setToken(std::nullopt);
    KeyStore &store = keyStoreProvider();
    // The sign-in goes first: a token left behind would sign its person in
    // under the next club's code.
    co_await store.write(kToken, std::nullopt);
    co_await store.write(kWho, std::nullopt);
    co_await store.write(kClub, std::nullopt);
    co_await store.write(kClubName, std::nullopt);
    setSession(Session{});
}

// Made on first use and owned by the current Scope, which destroys it before the Api and KeyStore
// it works with. A Scope must exist when this is called.
SessionController &sessionController()
{
    return Scope::current().single<SessionController>([] { return new SessionController; });
}

Provider<Session> &sessionProvider()
{
    return sessionController().provider();
}
