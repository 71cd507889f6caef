/*
 * Turns the technical page's answer into plain structs, those structs into texts with colours, and
 * the page's forms into requests. The reading side is a chain of pure functions over the payload
 * that techProvider() delivers. Each write awaits its post and only then refreshes that provider,
 * so an exception from the post leaves before the refresh. The check functions and the body
 * functions are separate, and the writes do not validate, so a form has to pass its check before
 * it is posted. The data viewer takes its own route: loadData() fetches one key, and DataAnswer
 * keeps the raw rows beside a bounded text of them.
 */
#include "core/data/tech.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>

#include "core/api.h"
#include "core/data/bills.h"
#include "core/data/club_read.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"
#include "core/shift.h"
#include "core/theme.h"
#include "core/watch.h"

TechPayload TechPayload::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/tech"));
    TechPayload out;
    const JsonReader dev = json.object("dev");
    out.dev.on = dev.isTrue("on");
    out.dev.hasPassword = dev.isTrue("hasPassword");
    out.dev.login = dev.text("login");

    // Read as optional so that a missing block ends in a TypeError naming the key, not in a
    // payload with zeroed limits. state is handled the same way below.
    const std::optional<JsonReader> security = json.optObject("security");
    if (!security)
        throw TypeError(QStringLiteral("security: нет значения"));
    for (const JsonReader &l : security->objects("locked")) {
        TechLocked locked;
        locked.name = l.text("name");
        locked.failed = l.integer("failed");
        locked.until = l.time("until");
        out.security.locked << locked;
    }
    out.security.pinAttempts = security->integer("pinAttempts");
    out.security.pinLockMinutes = security->integer("pinLockMinutes");

    const std::optional<JsonReader> state = json.optObject("state");
    if (!state)
        throw TypeError(QStringLiteral("state: нет значения"));
    TechState &s = out.state;
    s.version = state->text("version");
    s.uptimeMin = state->requiredNumber("uptimeMin");
    const JsonReader lg = state->object("langame");
    s.langame.on = lg.isTrue("on");
    s.langame.configured = lg.isTrue("configured");
    s.langame.ok = lg.isTrue("ok");
    // The time may come with a fraction, while the field is whole milliseconds: 41.6 is kept as
    // 42.
    s.langame.ms = qRound64(lg.number("ms"));
    s.langame.error = lg.text("error");
    // Without this object sync stays empty, which syncLine() shows as a closed shift.
    if (const auto sync = state->optObject("langameSync")) {
        TechState::Sync v;
        v.error = sync->optText("error");
        v.at = sync->time("at");
        s.sync = v;
    }
    s.employees = state->integer("employees");
    s.products = state->integer("products");
    s.shiftsClosed = state->integer("shiftsClosed");
    if (const auto shift = state->optObject("shift"))
        s.shift = TechState::Shift{shift->idText("number"), shift->time("openedAt")};
    s.audit = state->integer("audit");

    for (const JsonReader &c : json.objects("checks"))
        out.checks << TechCheck{c.text("level"), c.text("title"), c.text("detail")};
    for (const JsonReader &e : json.objects("log"))
        out.log << TechLogEntry{e.time("at"), e.text("type"), e.isTrue("dev"), e.text("text")};
    return out;
}

Provider<TechPayload> &techProvider()
{
    return clubRead<TechPayload>(QStringLiteral("/api/tech"));
}

namespace Tech {

Tinted devPassword(const TechDev &dev)
{
    if (dev.hasPassword)
        return {QStringLiteral("задан"), std::nullopt};
    return {QStringLiteral("не задан"), Tl::amber};
}

Tinted devStatus(const TechDev &dev)
{
    if (dev.on)
        return {QStringLiteral("включён — вход по логину и паролю"), Tl::green};
    return {QStringLiteral("выключен"), Tl::amber};
}

Tinted lockNow(const TechSecurity &security)
{
    QStringList now;
    // The list may also hold people with wrong attempts who are not locked, so a null until is
    // passed over. With one such person alone the line still says that sign-in is open.
    for (const TechLocked &l : security.locked)
        if (!l.until.isNull())
            now << l.name + QStringLiteral(" до ") + hhmm(l.until);
    if (now.isEmpty())
        return {QStringLiteral("вход открыт"), Tl::green};
    return {QStringLiteral("заблокировано: ") + now.join(QStringLiteral(", ")), Tl::red};
}

QString lockAttempts(const TechSecurity &security)
{
    // The limit is shown only with nobody on the list, such as "0 из 5" for pinAttempts 5.
    // Otherwise each person gets their own count, locked now or not, as in "A: 2, B: 5".
    if (security.locked.isEmpty())
        return QStringLiteral("0 из ") + QString::number(security.pinAttempts);
    QStringList parts;
    for (const TechLocked &l : security.locked)
        parts << l.name + QStringLiteral(": ") + QString::number(l.failed);
    return parts.join(QStringLiteral(", "));
}

// Goes by the list, not by until: one person with failed attempts and no running lock is enough.
bool canUnlock(const TechSecurity &security) { return !security.locked.isEmpty(); }

QString serverLine(const TechState &state)
{
    return QStringLiteral("версия ") + state.version + QStringLiteral(" · работает ") + dur(state.uptimeMin);
}

Tinted langameLine(const TechState &state)
{
    const auto &l = state.langame;
    // The colour is settled once for the texts below, and ok is tested first. Switched on but not
    // ok is red, so a missing key and an error share that colour; off and not ok is muted.
    const QColor color = l.ok ? Tl::green : l.on ? Tl::red : Tl::muted;
    if (!l.on)
        return {QStringLiteral("выключена в настройках"), color};
    if (!l.configured)
        return {QStringLiteral("ключ не задан на сервере"), color};
    if (l.ok)
        return {QStringLiteral("работает · ") + QString::number(l.ms) + QStringLiteral(" мс"), color};
    return {QStringLiteral("ошибка — ") + l.error, color};
}

QString syncLine(const TechState &state)
{
    // The order matters: an error is shown before the time is looked at, so it hides the moment of
    // the sync even when at is set.
    if (!state.sync)
        return QStringLiteral("смена закрыта");
    if (state.sync->error)
        return QStringLiteral("ошибка — ") + *state.sync->error;
    if (state.sync->at.isNull())
        return QStringLiteral("ещё не было");
    return QStringLiteral("обновлено ") + hhmm(state.sync->at);
}

QString shiftLine(const TechState &state)
{
    // The closed count leads in both cases: 12 closed and number 13 running gives "12 · №13
    // открыта с 09:00".
    const QString head = QString::number(state.shiftsClosed) + QStringLiteral(" · ");
    if (!state.shift)
        return head + QStringLiteral("закрыта");
    return head + QStringLiteral("№") + state.shift->number + QStringLiteral(" открыта с ") + hhmm(state.shift->openedAt);
}

int checksToMind(const QList<TechCheck> &checks)
{
    int n = 0;
    // The comparison adds 0 or 1. An unknown level counts here too, in step with checkMark(),
    // which gives it the red mark.
    for (const TechCheck &c : checks)
        n += c.level != QLatin1String("ok");
    return n;
}

Tinted checksHead(const QList<TechCheck> &checks)
{
    const int n = checksToMind(checks);
    if (n == 0)
        return {QStringLiteral("всё в порядке"), Tl::green};
    return {QStringLiteral("требует внимания: ") + QString::number(n), Tl::amber};
}

Tinted checkMark(const TechCheck &check)
{
    if (check.level == QLatin1String("ok"))
        return {QStringLiteral("✓"), Tl::green};
    if (check.level == QLatin1String("warn"))
        return {QStringLiteral("!"), Tl::amber};
    return {QStringLiteral("✕"), Tl::red};
}

QString lagSeconds(int ms)
{
    // Dividing by 1000.0 keeps the fraction: 1234 gives "1.2 с", where whole-number division would
    // lose everything after the 1.
    return QString::number(ms / 1000.0, 'f', 1) + QStringLiteral(" с");
}

QString lagWhere(const Lag &lag)
{
    const QString where = lag.where.isEmpty() ? QStringLiteral("—") : lag.where;
    return ddmmHhmm(clubClock(lag.at)) + QStringLiteral(" · ") + where;
}

QList<TechLogEntry> journal(const QList<TechLogEntry> &log, const QString &tab)
{
    QList<TechLogEntry> out;
    for (const TechLogEntry &e : log) {
        // The cap counts kept entries, not scanned ones, so a rare type is still gathered from far
        // down a long log.
        if (out.size() >= journalShown)
            break;
        if (tab == all || e.type == tab)
            out << e;
    }
    return out;
}

bool hasErrors(const QList<TechLogEntry> &log)
{
    return std::any_of(log.begin(), log.end(), [](const TechLogEntry &e) { return e.type == error; });
}

Tinted badge(const QString &type)
{
    if (type == login)
        return {QStringLiteral("вход"), Tl::green};
    if (type == error)
        return {QStringLiteral("ошибка"), Tl::red};
    return {QStringLiteral("действие"), Tl::bronze};
}

QString journalText(const TechLogEntry &entry)
{
    return entry.dev ? QStringLiteral("🛠 разработчик · ") + entry.text : entry.text;
}

std::optional<Refusal> devCheck(const DevDraft &draft)
{
    // Static, so the pattern is compiled once, on the first call. The login is trimmed here
    // exactly as devBody() trims it, so the text checked is the text sent.
    static const QRegularExpression login(QStringLiteral("^[A-Za-z0-9._-]{3,30}$"));
    if (!login.match(draft.login.trimmed()).hasMatch())
        return Refusal(QStringLiteral("Логин — латиница и цифры, от 3 символов"), QStringLiteral("login"));
    // The password is not trimmed: blanks at its ends count towards the ten and are sent. Checks
    // stop at the first refusal, so a short password is reported before a differing repeat.
    if (draft.password.size() < 10)
        return Refusal(QStringLiteral("Пароль — от 10 символов"), QStringLiteral("password"));
    if (draft.repeat != draft.password)
        return Refusal(QStringLiteral("Пароли не совпадают"), QStringLiteral("repeat"));
    return std::nullopt;
}

QJsonObject devBody(const DevDraft &draft)
{
    return {{QStringLiteral("login"), draft.login.trimmed()}, {QStringLiteral("password"), draft.password}};
}

// The draft is taken by value because a coroutine outlives the call: a reference could dangle once
// the task is suspended at the post. The refresh is not awaited, so the task can end before the
// new payload is there.
QCoro::Task<> postDev(DevDraft draft)
{
    const QJsonObject body = devBody(draft);
    co_await apiProvider().post(QStringLiteral("/api/tech/dev"), body);
    techProvider().refresh();
}

QCoro::Task<> postDevToggle()
{
    co_await apiProvider().post(QStringLiteral("/api/tech/dev/toggle"));
    techProvider().refresh();
}

QCoro::Task<> postUnlock()
{
    co_await apiProvider().post(QStringLiteral("/api/tech/unlock"));
    techProvider().refresh();
}

QCoro::Task<> postClearErrors()
{
    co_await apiProvider().post(QStringLiteral("/api/tech/errors/clear"));
    techProvider().refresh();
}

std::optional<Refusal> wipeCheck(const QString &typed)
{
    // Upper-casing is for the comparison alone. " стереть " passes, and wipeBody() then sends it
    // trimmed but in the case it was typed.
    if (typed.trimmed().toUpper() != wipeWord)
        return Refusal(QStringLiteral("Напишите СТЕРЕТЬ"), QStringLiteral("confirm"));
    return std::nullopt;
}

QJsonObject wipeBody(const QString &typed) { return {{QStringLiteral("confirm"), typed.trimmed()}}; }

QCoro::Task<> postClearStats(QString typed)
{
    const QJsonObject body = wipeBody(typed);
    co_await apiProvider().post(QStringLiteral("/api/tech/clear-stats"), body);
    techProvider().refresh();
    // Awaited, unlike the page's refresh, so whoever waits for this task continues with the shift
    // already read again.
    co_await shiftController().refresh();
}

DataAnswer DataAnswer::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/tech/data"));
    DataAnswer out;
    for (const JsonReader &k : json.objects("keys"))
        out.keys << DataKey{k.idText("key"), k.integer("count")};
    out.rows = json.object().value(QStringLiteral("rows"));
    // The writer stops just past the limit and dataShown() then makes the exact cut. Both use
    // dataShownMax; with a lower limit in the writer the text would end early without the cut
    // mark.
    out.shown = dataShown(jsonText(out.rows, dataShownMax));
    return out;
}

QString dataPath(const QString &key)
{
    // Encoding keeps a key from breaking the query: "a&b" is sent as "a%26b". The encoded bytes
    // are plain ASCII, so Latin-1 loses nothing.
    return QStringLiteral("/api/tech/data?key=") + QString::fromLatin1(QUrl::toPercentEncoding(key));
}

QCoro::Task<DataAnswer> loadData(QString key)
{
    co_return DataAnswer::fromJson(co_await apiProvider().get(dataPath(key)));
}

namespace {

// A bare value as the JSON writer puts it: written inside a list, the
// brackets taken off (a key is written as its string).
QString scalarText(const QJsonValue &value)
{
    // A QJsonDocument takes only an array or an object as its root, hence the list around the
    // value. An undefined value, such as rows absent from the answer, is written as null.
    const QByteArray list = QJsonDocument(QJsonArray{value.isUndefined() ? QJsonValue() : value})
                                .toJson(QJsonDocument::Compact);
    // For the string a the list is ["a"], 5 bytes; taking 3 from position 1 leaves "a" with its
    // quotes and any escapes.
    return QString::fromUtf8(list.mid(1, list.size() - 2));
}

// Writes the lines of Qt's indented JSON, two blanks a level, in one pass.
// Past the limit nothing is added, and nothing deeper is visited, so a read
// costs the shown part and the input, however deep the nesting.
class IndentedWriter {
public:
    explicit IndentedWriter(qsizetype limit) : _limit(limit) {}

    // Writes one value and calls itself for nested ones. The caller has already placed the indent
    // or the key before it, so only inner lines and the closing bracket are indented here. An
    // empty list comes out as "[" and "]" on two lines.
    void value(const QJsonValue &v, int level)
    {
        if (full())
            return;
        if (v.isArray()) {
            const QJsonArray list = v.toArray();
            put(QStringLiteral("[\n"));
            for (qsizetype i = 0; i < list.size() && !full(); ++i) {
                indent(level + 1);
                value(list.at(i), level + 1);
                put(i + 1 < list.size() ? QStringLiteral(",\n") : QStringLiteral("\n"));
            }
            indent(level);
            put(QStringLiteral("]"));
        } else if (v.isObject()) {
            const QJsonObject object = v.toObject();
            put(QStringLiteral("{\n"));
            for (auto it = object.begin(); it != object.end() && !full();) {
                indent(level + 1);
                put(scalarText(it.key()));
                put(QStringLiteral(": "));
                value(it.value(), level + 1);
                // Stepped before the separator is written, so the test below sees whether another
                // member follows; the last one gets no comma.
                ++it;
                put(it != object.end() ? QStringLiteral(",\n") : QStringLiteral("\n"));
            }
            indent(level);
            put(QStringLiteral("}"));
        } else {
            put(scalarText(v));
        }
    }
    // Moves the text out, so it is to be called once, after the writing is finished.
    QString take() { return std::move(_out); }

private:
    // Strictly greater on purpose: a text of exactly the limit is not full, so any further piece
    // still goes in and pushes it over. That excess is how dataShown() tells a cut text from one
    // that just fits. A negative limit means no bound.
    bool full() const { return _limit >= 0 && _out.size() > _limit; }
    void put(const QString &text)
    {
        // A piece is added whole or not at all, so the result can pass the limit by the length of
        // one long string. Closing brackets are dropped as well once full, so a limited text may
        // not be valid JSON.
        if (!full())
            _out += text;
    }
    void indent(int level)
    {
        if (!full())
            _out.append(QString(2 * level, QLatin1Char(' ')));
    }

    qsizetype _limit;
    QString _out;
};

} // namespace

QString jsonText(const QJsonValue &value, qsizetype limit)
{
    IndentedWriter writer(limit);
    writer.value(value, 0);
    return writer.take();
}

QString dataShown(const QString &text)
{
    if (text.size() <= dataShownMax)
        return text;
    // The mark comes on top of the limit, so the result is longer than dataShownMax and should not
    // be passed through here again.
    return text.left(dataShownMax) + QStringLiteral("\n… (обрезано)");
}

QString dataFileName(const QString &key, const QDate &day)
{
    QString safe;
    // Other characters are dropped, not replaced: "a/b:c" becomes "abc", so different keys can
    // share a name. The ranges are spelled out because QChar's letter test would also let Cyrillic
    // through.
    for (const QChar c : key)
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('_')
            || c == QLatin1Char('-'))
            safe += c;
    return QStringLiteral("tillora-") + safe + QLatin1Char('-') + day.toString(QStringLiteral("yyyy-MM-dd"))
           + QStringLiteral(".json");
}

} // namespace Tech
