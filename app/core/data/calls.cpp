/*
 * Turns the server's list of guest calls into what the desk sees and hears, and builds the
 * shortcut file with which a guest's PC makes a call. The list helpers and the ring share one
 * provider: CallsRing watches it, callsRing() picks what may ring, and postCallMark() invalidates
 * it after an answer. Call times are club wall-clock values, so ages and dates are taken against
 * clubClock(), not UTC. For a shortcut, entryOf() sorts the typed text, a place helper forms the
 * query part, link() joins it with club and key, and save() writes the command text or copies it.
 */
#include "core/data/calls.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <exception>

#include "core/api.h"
#include "core/data/club_read.h"
#include "core/data/roles.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/platform.h"
#include "core/scope.h"
#include "core/session.h"

CallList CallList::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/calls"));
    CallList list;
    for (const JsonReader &r : json.objects("calls")) {
        Call c;
        c.id = r.idText("id");
        c.status = r.text("status");
        // pc stays empty when the answer has none, which is what makes callPlace() fall back to
        // the name.
        c.pc = r.optInteger("pc");
        c.name = r.text("name");
        c.label = r.text("label");
        c.times = r.integer("times", 1);
        c.at = r.time("at");
        c.lastAt = r.time("lastAt");
        c.doneAt = r.time("doneAt");
        c.by = r.text("by");
        list.calls << c;
    }
    return list;
}

Provider<CallList> &callsProvider()
{
    // The page and the ring read this one provider, so the ring's period sets the polling for
    // both.
    return clubRead<CallList>(QStringLiteral("/api/calls"),
                              {.keepValueOnQuietFailure = true, .pollMs = CallsRing::kPeriodMs,
                               .pollWhileShown = true});
}

QString callPlace(const Call &call)
{
    if (call.pc)
        return QStringLiteral("ПК ") + QStringLiteral("%1").arg(*call.pc, 2, 10, QLatin1Char('0'));
    return call.name.isEmpty() ? QStringLiteral("Гость") : call.name;
}

QString agoText(const QDateTime &clubWall, const QDateTime &nowUtc)
{
    if (!clubWall.isValid())
        return {};
    // Both sides are club wall time and the division drops seconds: 59 s is "только что", 3599 s
    // is 59 minutes, 7500 s is "2 ч 5 мин назад". A time ahead of the clock gives m below 1 and
    // also reads as just now.
    const qint64 m = clubWall.secsTo(clubClock(nowUtc)) / 60;
    if (m < 1)
        return QStringLiteral("только что");
    if (m < 60)
        return QString::number(m) + QStringLiteral(" мин назад");
    return QString::number(m / 60) + QStringLiteral(" ч ") + QString::number(m % 60) + QStringLiteral(" мин назад");
}

QDateTime callAgeFrom(const Call &call)
{
    // A wall value of 19:00 becomes 14:00 UTC, an instant that compares directly with clockNow().
    const QDateTime wall = call.lastAt.isValid() ? call.lastAt : call.at;
    // A club wall time reads its fields as UTC + 5 h.
    return wall.isValid() ? wall.addSecs(-5 * 3600) : QDateTime();
}

QList<Call> openCalls(const QList<Call> &calls)
{
    QList<Call> out;
    // Anything but DONE is open, so a status this code doesn't know stays on the desk's list.
    for (const Call &c : calls)
        if (c.status != CallStatus::done)
            out << c;
    return out;
}

QList<Call> todayCalls(const QList<Call> &calls, const QDateTime &nowUtc)
{
    // Call::at already reads as club time, so the two dates compare without conversion. A call
    // made at 23:50 leaves this list at club midnight, answered or not.
    const QDate today = clubClock(nowUtc).date();
    QList<Call> out;
    for (const Call &c : calls)
        if (c.at.isValid() && c.at.date() == today)
            out << c;
    return out;
}

QStringList callsRing(RingMemory &memory, const CallList &data, const QDateTime &nowUtc, QStringList *keys)
{
    const QDateTime now = clubClock(nowUtc);
    QList<RingItem> items;
    for (const Call &c : data.calls) {
        // Without a last press there is no age to judge, so the call is passed over. The age limit
        // below works on whole minutes: 959 s counts as 15 and may ring, 960 s counts as 16 and
        // may not.
        if (c.status != CallStatus::fresh || !c.lastAt.isValid())
            continue;
        // Whole minutes; a press "in the future" (a clock ahead) is recent.
        if (c.lastAt.secsTo(now) / 60 >= 16)
            continue;
        const QString place = callPlace(c);
        const QString line = c.times > 1 ? QStringLiteral("🔔 ") + place + QStringLiteral(" зовёт снова (")
                                               + QString::number(c.times) + QStringLiteral("-й раз) — ") + c.label
                                         : QStringLiteral("🔔 ") + place + QStringLiteral(" зовёт — ") + c.label;
        items << RingItem{c.id + QLatin1Char(':') + QString::number(c.times), true, line};
    }
    return takeRing(memory, items, 3, keys);
}

bool callsGateOpen()
{
    // While no session value is loaded an empty Session takes its place, and its missing user
    // keeps the gate shut.
    const Session session = sessionProvider().valueOr(Session{});
    return session.me && session.me->can(Right::sellProducts);
}

// The start belongs here and not in the base constructor, where virtual calls would not yet reach
// this class's overrides.
CallsRing::CallsRing(QObject *parent) : RingWatch(parent) { begin(); }

bool CallsRing::gate() const { return callsGateOpen(); }

void CallsRing::watchGate(QObject *context)
{
    sessionProvider().watch(context, [this] { sync(); });
}

void CallsRing::listen(QObject *context)
{
    callsProvider().watch(context, [this] { process(); });
}

ProviderBase &CallsRing::source() const { return callsProvider(); }

std::optional<QStringList> CallsRing::collect(RingMemory &memory, QStringList *keys)
{
    const auto &data = callsProvider().value();
    // No value yet differs from an empty list: handing over an empty list would use up the
    // memory's silent first payload, and calls already waiting would then ring as new.
    if (!data)
        return std::nullopt;
    return callsRing(memory, *data, clockNow(), keys);
}

bool CallsRing::waits(const QString &key) const
{
    const auto &data = callsProvider().value();
    // With nothing loaded the call can't be shown to be answered, so it goes on waiting.
    if (!data)
        return true;
    // The key is "<id>:<times>"; an id may hold a colon of its own.
    const QString id = key.section(QLatin1Char(':'), 0, -2);
    // Only the id is compared: key "7:2" still waits when the guest has pressed a third time and
    // the call is NEW. A call gone from the list no longer waits.
    for (const Call &c : data->calls)
        if (c.id == id)
            return c.status == CallStatus::fresh;
    return false;
}

// The arguments are taken by value because the coroutine uses them after its suspension, when a
// caller's own objects may be gone.
QCoro::Task<QString> postCallMark(Call call, QString verb)
{
    const QString path = QStringLiteral("/api/calls/") + pathSeg(call.id) + QLatin1Char('/') + pathSeg(verb);
    const QJsonObject body;
    co_await apiProvider().post(path, body);
    // Reached only when the post succeeded; a thrown error passes to the caller with neither a
    // re-read nor a toast.
    callsProvider().invalidate();
    const QString place = callPlace(call);
    co_return verb == CallVerb::going ? QStringLiteral("Гость видит: оператор идёт (") + place + QLatin1Char(')')
                                      : QStringLiteral("Вызов закрыт · ") + place;
}

// ---- The call shortcut

CallKey CallKey::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/calls/key"));
    CallKey k;
    k.club = json.idText("club");
    k.key = json.idText("key");
    // Anything but true is a club without its network set.
    k.clubIps = json.object().value(QStringLiteral("clubIps")) == QJsonValue(true);
    return k;
}

QCoro::Task<CallKey> loadCallKey()
{
    co_return CallKey::fromJson(co_await apiProvider().get(QStringLiteral("/api/calls/key")));
}

namespace CallShortcut {

bool safeValue(const QString &value)
{
    // The lower bound of the pattern refuses an empty value, the upper one a value of 65
    // characters.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return safe.match(value).hasMatch();
}

std::optional<QString> link(const QString &base, const CallKey &key, const QString &place)
{
    // The base is the app's own build setting; club and key come from the
    // server and land in a command file, where ", &, % or ! would run code.
    if (!safeValue(key.club) || !safeValue(key.key))
        return std::nullopt;
    // place goes in as it is, so it must come ready for a command file, as from pcPlace(),
    // namePlace() or anyPc. PC 18 gives "/call?club=…&pc=18&k=…".
    return base + QStringLiteral("/call?club=") + key.club + QLatin1Char('&') + place + QStringLiteral("&k=") + key.key;
}

std::optional<QString> linkFor(const CallKey &key, const QString &place)
{
    return link(apiProvider().base(), key, place);
}

QString pcPlace(int pc) { return QStringLiteral("pc=") + QString::number(pc); }

QString namePlace(const QString &name)
{
    // Everything but A–Z a–z 0–9 - . _ ~ is encoded, so the command line
    // sees no quote, ampersand or caret; its percent signs are doubled.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(name));
    // In a command file "%%" stands for one percent sign: a space is encoded as "%20", written as
    // "%%20", and reaches the browser as "%20" again.
    return QStringLiteral("name=") + QString(encoded).replace(QLatin1Char('%'), QStringLiteral("%%"));
}

QString cmdText(const QString &link)
{
    // start takes its first quoted argument as a window title, so the empty pair keeps the link
    // from being read as one. The quotes round the link stop its "&" from splitting the command.
    return QStringLiteral("@echo off\nstart \"\" \"") + link + QStringLiteral("\"\n");
}

QByteArray cmdFileBytes(const QString &link)
{
    return cmdText(link).replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toUtf8();
}

QString commonFileName() { return QStringLiteral("Позвать оператора.cmd"); }

QString pcFileName(int pc) { return QStringLiteral("Позвать оператора (ПК ") + QString::number(pc) + QStringLiteral(").cmd"); }

QString nameFileName(const QString &name)
{
    QString clean;
    for (const QChar c : name)
        // Windows forbids these and the control characters.
        if (!QStringLiteral("\\/:*?\"<>|").contains(c) && c.unicode() >= 0x20)
            clean += c;
    return QStringLiteral("Позвать оператора (") + clean + QStringLiteral(").cmd");
}

Entry entryOf(const QString &typed)
{
    Entry e;
    // Trims the ends and folds inner runs of whitespace, so a text of blanks alone is refused as
    // empty.
    const QString text = typed.simplified();
    if (text.isEmpty()) {
        e.refusal = QStringLiteral("Впишите номер ПК или имя");
        return e;
    }
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (digits.match(text).hasMatch()) {
        // However many digits: 018 is PC 18, 0000000000200 is out of range.
        QString n = text;
        while (n.size() > 1 && n.startsWith(QLatin1Char('0')))
            n.remove(0, 1);
        // The length is tested before toInt(), so a long number can't overflow; it becomes 0 and
        // is refused as out of range. "000" is stripped to "0" and refused the same way.
        const int pc = n.size() <= 3 ? n.toInt() : 0;
        if (pc < 1 || pc > 199) {
            e.refusal = QStringLiteral("Номер ПК — от 1 до 199");
            return e;
        }
        e.pc = pc;
        return e;
    }
    e.name = text;
    return e;
}

Saved save(const QString &folder, const QString &link, const QString &fileName)
{
    Saved s;
    // A copied shortcut leaves path empty, while a failed write keeps the path it tried next to
    // the error.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        Platform::clipboard().setText(cmdText(link));
        s.kind = Saved::Kind::Copied;
        return s;
    }
    s.path = QDir(folder).filePath(fileName);
    try {
        writeFile(s.path, cmdFileBytes(link));
    } catch (const std::exception &e) {
        s.kind = Saved::Kind::Failed;
        s.error = QString::fromUtf8(e.what());
    }
    return s;
}

namespace {
std::optional<QString> &folderOverride()
{
    // One static behind a reference serves both the getter and the setter; setting nullopt brings
    // the system's folder back.
    static std::optional<QString> folder;
    return folder;
}
} // namespace

QString downloadsFolder()
{
    if (folderOverride())
        return *folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

void setDownloadsFolder(std::optional<QString> folder) { folderOverride() = std::move(folder); }

} // namespace CallShortcut
