/*
 * Parses the hall answer into one HallState, derives lists, looks and signals from it, and sends
 * the hall's writes. readHall stamps the arrival time on what fromJson parsed, and hallProvider
 * shares the result. Minutes stay as the server gave them: minutesNow, leftNow and playerNow count
 * them on from received.at, while hallSoon, hallLook and hallSignal use the values as read. The
 * post functions build the body, await the server and then refresh, so a post that throws skips
 * the refresh. Drafts must pass issueCheck or roundCheck beforehand, because the body builders
 * refuse nothing.
 */
#include "core/data/hall.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/api.h"
#include "core/data/bills.h"
#include "core/data/club_read.h"
#include "core/figures.h"
#include "core/json_reader.h"
#include "core/scope.h"

namespace {

constexpr int kMaxInt = std::numeric_limits<int>::max();

// The busy, offline, tabs and book objects are keyed by PC number as text. The range is tested on
// the 64-bit value before the cast, so a huge key throws instead of wrapping round to some other
// PC.
int pcOfKey(const JsonReader &map, const QString &key)
{
    const qint64 pc = map.idKey(key);
    if (pc < 1 || pc > kMaxInt)
        throw TypeError(map.path() + QLatin1Char('.') + key + QStringLiteral(": не номер ПК"));
    return int(pc);
}

// A PC's number in a list: whole and from 1, never cast into range.
int pcOf(const JsonReader &e, const char *key) { return e.whole(key, 1, kMaxInt); }

// Adds the key to the path, so that an error can name the entry it arose in.
JsonReader entryOf(const JsonReader &map, const QString &key)
{
    return JsonReader::objectOf(map.object().value(key), map.path() + QLatin1Char('.') + key);
}

} // namespace

// Without a valid arrival time the count is returned as it came. A clock that stands before the
// arrival adds 0, so a count never runs backwards.
double HallState::minutesNow(double minutesThen, const QDateTime &nowUtc) const
{
    if (!received.at.isValid() || !nowUtc.isValid())
        return minutesThen;
    return minutesThen + double(qMax<qint64>(0, received.at.msecsTo(nowUtc))) / 60000.0;
}

// Time left falls as time played grows, hence the two negations: 10 left, read 5 minutes ago,
// gives -(-10 + 5) = 5. The result goes below 0 once the time has run out.
double HallState::leftNow(double leftThen, const QDateTime &nowUtc) const { return -minutesNow(-leftThen, nowUtc); }

// Counts back from the arrival: 25 minutes received at 15:45 give 15:20, and -10, a time left of
// 10 negated, gives 15:55.
QDateTime HallState::countedFrom(double minutesThen) const
{
    // A count beyond any club's life has no instant to tell.
    if (!received.at.isValid() || !std::isfinite(minutesThen) || std::abs(minutesThen) > 1e9)
        return {};
    return received.at.addMSecs(-qint64(std::llround(minutesThen * 60000.0)));
}

// Works on a copy, so the stored state keeps the figures that belong to received.at; counting on
// an already advanced player would add the elapsed time twice. An unknown time left stays unknown.
BusyPc HallState::playerNow(const BusyPc &player, const QDateTime &nowUtc) const
{
    BusyPc p = player;
    p.minutes = minutesNow(player.minutes, nowUtc);
    if (player.leftMin)
        p.leftMin = leftNow(*player.leftMin, nowUtc);
    return p;
}

// The pointer leads into busy, so it must not outlive this HallState or a change to that list.
// Null means nobody plays there.
const BusyPc *HallState::player(int pc) const
{
    for (const BusyPc &b : busy)
        if (b.pc == pc)
            return &b;
    return nullptr;
}

HallState HallState::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/hall"));
    HallState h;
    const JsonReader live = json.object("live");
    h.liveOk = live.flag("ok");
    h.liveAt = live.time("at");
    h.liveError = live.text("error");
    const JsonReader busy = live.object("busy");
    for (const QString &key : busy.keys()) {
        const JsonReader e = entryOf(busy, key);
        BusyPc b;
        b.pc = pcOfKey(busy, key);
        b.leftMin = e.optNumber("leftMin");
        b.guest = e.text("guest");
        b.packet = e.text("packet");
        b.guestId = e.idText("guestId");
        b.phone = e.text("phone");
        b.perMinute = e.flag("perMinute");
        b.price = e.money("price");
        b.endsAt = e.text("endsAt");
        b.overrun = e.optText("overrun");
        b.balanceMin = e.optNumber("balanceMin");
        b.minutes = e.number("minutes");
        b.since = e.text("since");
        b.balance = e.optInteger("balance");
        b.bonus = e.optInteger("bonus");
        b.debt = e.money("debt");
        b.byReserve = e.flag("byReserve");
        b.sinceAt = e.idText("sinceAt");
        b.debtSince = e.time("debtSince");
        h.busy << b;
    }
    // The keys are text, and text order puts "10" before "2". hallDebtors, hallSeats and the ties
    // in hallSoon rely on this numeric order.
    std::sort(h.busy.begin(), h.busy.end(), [](const BusyPc &a, const BusyPc &b) { return a.pc < b.pc; });
    for (const JsonReader &e : live.objects("ended"))
        h.ended << EndedPc{pcOf(e, "n"), e.text("guest"), e.text("stopped"), e.number("minutesAgo")};
    const JsonReader offline = json.object("offline");
    for (const QString &key : offline.keys()) {
        const JsonReader e = entryOf(offline, key);
        h.offline.insert(pcOfKey(offline, key), OfflinePc{e.text("by"), e.text("reason")});
    }
    const JsonReader tabs = json.object("tabs");
    for (const QString &key : tabs.keys()) {
        const JsonReader e = entryOf(tabs, key);
        PcBill bill{e.text("guest"), e.money("total"), {}};
        // Lenient on purpose of the calls used: a "lines" that is no array gives no lines, and an
        // element that is no string gives an empty one.
        for (const QJsonValue &line : e.object().value(QStringLiteral("lines")).toArray())
            bill.lines << line.toString();
        h.tabs.insert(pcOfKey(tabs, key), bill);
    }
    const JsonReader book = json.object("book");
    for (const QString &key : book.keys()) {
        const JsonReader e = entryOf(book, key);
        h.book.insert(pcOfKey(book, key),
                      PcBooking{e.instant("start"), e.instant("end"), e.flag("unlim"), e.text("guest"), e.flag("going")});
    }
    for (const JsonReader &e : json.objects("clean"))
        h.clean << CleanPc{pcOf(e, "n"), e.idText("stopAt"), e.text("stopped"), e.number("minutesAgo"), e.text("guest")};
    h.cleanCount = int(h.clean.size());
    for (const JsonReader &e : json.objects("moves"))
        h.moves << HallMove{e.idText("tabId"), pcOf(e, "from"), pcOf(e, "to"), e.text("guest")};
    for (const JsonReader &e : json.objects("issues"))
        h.issues << HallIssue{e.idText("id"), pcOf(e, "pc"), e.text("text"), e.text("by"), e.time("at"), e.idText("photoId")};
    const JsonReader round = json.object("round");
    h.round.open = round.flag("open");
    h.round.due = round.flag("due");
    h.round.count = round.whole("count", 0, kMaxInt);
    h.round.last = round.time("last");
    h.round.next = round.time("next");
    for (const QJsonValue &v : round.object().value(QStringLiteral("list")).toArray())
        h.round.list << v.toString();
    for (const JsonReader &e : round.objects("done")) {
        // Only the number of missed points is kept; an absent or non-array "missed" counts as 0.
        const int missed = int(e.object().value(QStringLiteral("missed")).toArray().size());
        h.round.done << RoundDone{e.time("at"), e.text("by"), missed, e.text("note")};
    }
    return h;
}

namespace {

QCoro::Task<HallState> readHall()
{
    HallState hall = HallState::fromJson(co_await apiProvider().get(QStringLiteral("/api/hall")));
    // Its minutes count from the moment it came.
    hall.received.at = clockNow();
    co_return hall;
}

} // namespace

// The key is the same on every call, so all callers share one provider and its polling.
Provider<HallState> &hallProvider()
{
    return scopeFamily<QString, HallState>([](const QString &) { return [] { return readHall(); }; },
                                           {.keepValueOnQuietFailure = true, .pollMs = 30000, .shownPollMs = 20000})
        .get(QString());
}

double leftOr99(const BusyPc &player) { return player.leftMin.value_or(99); }

// The order of the tests matters: a guest with an overrun may also have no minutes left, and must
// read as playing on, not as out of time.
QString leftText(const BusyPc &p)
{
    if (p.overrun)
        return QStringLiteral("пакет по расчёту кончился в ") + *p.overrun + QStringLiteral(", играет дальше");
    if (!p.leftMin)
        return p.perMinute ? QStringLiteral("баланс неизвестен") : QStringLiteral("—");
    if (*p.leftMin <= 0)
        return QStringLiteral("время вышло");
    QString out = (p.perMinute ? QStringLiteral("≈ ") : QString()) + dur(*p.leftMin);
    if (!p.endsAt.isEmpty())
        out += QStringLiteral(" · до ") + p.endsAt;
    return out;
}

QJsonObject offlineBody(const QList<int> &pcs, bool offline)
{
    QJsonArray list;
    for (int pc : pcs)
        list << pc;
    return {{QStringLiteral("pcs"), list}, {QStringLiteral("offline"), offline}};
}

// The list is taken by value because the coroutine suspends at the post, and a reference could
// dangle by then.
QCoro::Task<> postOffline(QList<int> pcs, bool offline)
{
    const QJsonObject body = offlineBody(pcs, offline);
    co_await apiProvider().post(QStringLiteral("/api/hall/offline"), body);
    hallProvider().refresh(true);
}

QString pc2(double pc) { return QString::number(qint64(pc)).rightJustified(2, QLatin1Char('0')); }

QString guestOr(const QString &guest) { return guest.isEmpty() ? QStringLiteral("гость") : guest; }

// The lower bound drops players who ran out 3 or more minutes before the answer: -2.5 is kept, -3
// is not, and 10 is.
QList<BusyPc> hallSoon(const HallState &hall)
{
    QList<BusyPc> out;
    for (const BusyPc &b : hall.busy)
        if (b.leftMin && *b.leftMin > -3 && *b.leftMin <= 10)
            out << b;
    // The comparator may dereference leftMin because the filter above let through only players who
    // have one. The stable sort leaves equal times in PC order.
    std::stable_sort(out.begin(), out.end(), [](const BusyPc &a, const BusyPc &b) { return *a.leftMin < *b.leftMin; });
    return out;
}

QList<BusyPc> hallDebtors(const HallState &hall)
{
    QList<BusyPc> out;
    for (const BusyPc &b : hall.busy)
        if (b.debt > 0)
            out << b;
    return out; // busy is kept by PC
}

// The first match wins, so a PC that is switched off and also waits for cleaning shows as Offline.
// Soon has to be tested before Busy, since those players are in busy too.
PcLook hallLook(const HallState &hall, int pc)
{
    if (hall.offline.contains(pc))
        return PcLook::Offline;
    for (const CleanPc &c : hall.clean)
        if (c.pc == pc)
            return PcLook::Clean;
    for (const BusyPc &b : hallSoon(hall))
        if (b.pc == pc)
            return PcLook::Soon;
    return hall.player(pc) ? PcLook::Busy : PcLook::Free;
}

QList<int> hallSeats(const HallState &hall, const QString &search)
{
    const QString q = search.trimmed().toLower();
    // Numbers must match whole: "7", "07" and "007" all find PC 7 but not PC 17. Guest names match
    // on any part, using the search with its zeros still in place.
    QString unpadded = q;
    while (unpadded.startsWith(QLatin1Char('0')))
        unpadded.remove(0, 1);
    QList<int> out;
    for (const BusyPc &b : hall.busy) {
        const bool keep = q.isEmpty() || QString::number(b.pc) == unpadded || pc2(b.pc) == q
                          || b.guest.toLower().contains(q);
        if (keep)
            out << b.pc;
    }
    return out;
}

// Announces each event once by remembering its key in state.memory, so the same HallSignals must
// be passed on every call. A hall whose live part failed returns before any key is added, which
// keeps it from using up the silent first pass.
QString hallSignal(HallSignals &state, const HallState &hall, const QDateTime &now)
{
    if (!hall.liveOk)
        return {};
    QStringList lines;
    // The letter keeps the kinds of event apart within one memory, and stopAt tells one freeing of
    // a PC from the next: PC 7 freed again has a new stopAt and is announced again.
    for (const CleanPc &c : hall.clean)
        if (state.memory.add(QStringLiteral("c%1:").arg(c.pc) + c.stopAt))
            lines << QStringLiteral("Освободился ПК ") + pc2(c.pc) + QStringLiteral(" — убрать");
    // sinceAt ties the key to the visit, so a player who stays in hallSoon over several reads is
    // announced once while the key is remembered, and the next guest on that PC gets a signal of
    // their own.
    for (const BusyPc &b : hallSoon(hall))
        if (state.memory.add(QStringLiteral("s%1:").arg(b.pc) + b.sinceAt))
            lines << QStringLiteral("ПК ") + pc2(b.pc) + QStringLiteral(" (") + guestOr(b.guest)
                         + QStringLiteral(") — осталось ≤ 10 мин");
    // The target PC is part of the key, so a second move of the same bill is announced as well.
    for (const HallMove &m : hall.moves)
        if (state.memory.add(QStringLiteral("m") + m.tabId + QStringLiteral(":%1").arg(m.to)))
            lines << guestOr(m.guest) + QStringLiteral(" пересел на ПК ") + pc2(m.to) + QStringLiteral(" — перенесите счёт");
    // Integer division counts whole minutes: 599 seconds give 9 and stay silent, 600 give 10 and
    // alarm. With no earlier alarm a due round fires at once.
    const bool round = hall.round.due && (!state.lastRound || state.lastRound->secsTo(now) / 60 >= 10);
    if (round)
        state.lastRound = now;
    // takeFirst stands on the left so that it runs even when a round is due; swapped, the && would
    // skip it and the next hall would still count as the first.
    if (state.memory.takeFirst() && !round)
        return {};
    if (round)
        return QStringLiteral("🚶 Пора обойти зал");
    return lines.join(QStringLiteral("; "));
}

// The open bills live in a provider of their own, so refreshing the hall alone would leave them at
// their older answer.
void reloadHall()
{
    hallProvider().refresh(true);
    tabsProvider().refresh(true);
}

QJsonObject cleanBody(const CleanPc &clean)
{
    // stopAt goes back exactly as it came.
    return {{QStringLiteral("pc"), clean.pc}, {QStringLiteral("stopAt"), clean.stopAt}};
}

QCoro::Task<> postHallClean(CleanPc clean)
{
    const QJsonObject body = cleanBody(clean);
    co_await apiProvider().post(QStringLiteral("/api/hall/clean"), body);
    reloadHall();
}

QCoro::Task<> postIssueFixed(QString id)
{
    const QString path = QStringLiteral("/api/hall/issues/") + pathSeg(id) + QStringLiteral("/fixed");
    const QJsonObject body;
    co_await apiProvider().post(path, body);
    reloadHall();
}

// The id is encoded as a path segment and the target PC travels in the body; the reload then takes
// in both the hall and the moved bill.
QCoro::Task<> postBillMove(QString tabId, int to)
{
    const QString path = QStringLiteral("/api/tabs/") + pathSeg(tabId) + QStringLiteral("/move");
    const QJsonObject body{{QStringLiteral("pcId"), to}};
    co_await apiProvider().post(path, body);
    reloadHall();
}

namespace {
// The whole number typed ("007" is 7); nothing for no text or a refused one.
std::optional<qint64> numberOfText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || countTextProblem(t))
        return std::nullopt;
    return t.toLongLong();
}

// The limits are tested before the cast to int, so a long number becomes "none" and not a wrapped
// PC.
std::optional<int> pcOfText(const QString &text)
{
    const auto pc = numberOfText(text);
    return pc && *pc >= 1 && *pc <= 999 ? std::optional<int>(int(*pc)) : std::nullopt;
}
} // namespace

// Returns the first problem found, with the name of the field it belongs to; nullopt means the
// draft may be sent.
std::optional<Refusal> issueCheck(const IssueDraft &draft)
{
    // A figure the field refuses is refused in its words, never read as no number.
    if (const auto problem = countTextProblem(draft.pc))
        return Refusal(*problem, QStringLiteral("pc"));
    const auto pc = numberOfText(draft.pc);
    if (!pc)
        return Refusal(QStringLiteral("Укажите номер ПК"), QStringLiteral("pc"));
    // A number the floor plan lacks would book a breakdown nobody can find.
    if (*pc < 1 || *pc > kHallPcs)
        return Refusal(QStringLiteral("На карте зала нет ПК ") + (*pc >= 1 && *pc <= 99 ? pc2(int(*pc)) : QString::number(*pc)),
                       QStringLiteral("pc"));
    // Spaces at the ends do not count, in line with the trimmed text that issueBody sends.
    if (draft.text.trimmed().size() < 2)
        return Refusal(QStringLiteral("Напишите, что сломалось"), QStringLiteral("text"));
    return std::nullopt;
}

// Gives 0 when the field holds no usable number, which issueCheck rules out beforehand.
int issuePc(const IssueDraft &draft) { return pcOfText(draft.pc).value_or(0); }

QJsonObject issueBody(const IssueDraft &draft)
{
    QJsonObject body{{QStringLiteral("clientId"), draft.clientId},
                     {QStringLiteral("pc"), issuePc(draft)},
                     {QStringLiteral("text"), draft.text.trimmed()},
                     {QStringLiteral("off"), draft.off}};
    // Without a photo the key is left out altogether, not sent as null.
    if (draft.photo)
        body.insert(QStringLiteral("photo"), *draft.photo);
    return body;
}

QCoro::Task<> postIssue(IssueDraft draft)
{
    const QJsonObject body = issueBody(draft);
    co_await apiProvider().post(QStringLiteral("/api/hall/issues"), body);
    reloadHall();
}

// ticked holds positions in items, not texts. With three items and ticked {0, 2}, item 1 is open
// and a note is required; an empty checklist needs none.
std::optional<Refusal> roundCheck(const RoundDraft &draft)
{
    bool all = true;
    for (int i = 0; i < draft.items.size(); ++i)
        all = all && draft.ticked.contains(i);
    if (!all && draft.note.trimmed().isEmpty())
        return Refusal(QStringLiteral("Не всё отмечено — напишите в комментарии, что не так"), QStringLiteral("note"));
    return std::nullopt;
}

// Every item is sent with its text and its tick, the open ones as ok = false, so the body shows
// what was missed. A note of spaces alone is dropped.
QJsonObject roundBody(const RoundDraft &draft)
{
    QJsonArray items;
    for (int i = 0; i < draft.items.size(); ++i)
        items << QJsonObject{{QStringLiteral("text"), draft.items.at(i)}, {QStringLiteral("ok"), draft.ticked.contains(i)}};
    QJsonObject body{{QStringLiteral("clientId"), draft.clientId}, {QStringLiteral("items"), items}};
    if (const QString note = draft.note.trimmed(); !note.isEmpty())
        body.insert(QStringLiteral("note"), note);
    return body;
}

QCoro::Task<> postRound(RoundDraft draft)
{
    const QJsonObject body = roundBody(draft);
    co_await apiProvider().post(QStringLiteral("/api/hall/rounds"), body);
    reloadHall();
}
