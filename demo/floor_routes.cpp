// The club floor of the sample club: the hall as Langame and the desk see it
// (its open bills are the bills' own, its bookings the booking list's), PCs
// switched off and on, the hall operator's writes (cleaned, a breakdown
// and its fix, a round; a guest's move lasts until the bill follows), the bookings, the guests' balance history and
// discount, the tariffs (changed by the owner and the manager only) and the
// running shift's time sales, counted from the shift's money records.

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

#include "demo_backend.h"

using namespace demo;

namespace {
using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

// The section comes back as a copy, and a missing key gives an empty object. A caller that changes
// it has to insert it into the state again, or the change is lost.
QJsonObject floorOf(DemoBackend &b, const char *key) { return b.state().value(QLatin1String(key)).toObject(); }

// Shifts the time itself by five hours while it stays marked as UTC, so 21:30 UTC reads as 02:30
// of the next day. The result is for reading off an hour or a date; comparing it with an unshifted
// time would be five hours out.
QDateTime clubClockOf(const QDateTime &t) { return t.toUTC().addSecs(5 * 3600); }

// "3–5, 9": the PCs for people.
QString rangesText(QList<int> pcs)
{
    // Runs are found by comparing neighbours, so the numbers must be in order first. The list is
    // passed by value, and the caller's own order stays as it was.
    std::sort(pcs.begin(), pcs.end());
    QStringList runs;
    for (qsizetype i = 0; i < pcs.size();) {
        qsizetype j = i;
        // Stretches j to the last PC of an unbroken run. For 3, 4, 5, 9 the first pass goes from 3
        // to 5 and writes "3–5"; the next starts at 9, finds no neighbour and writes "9" alone.
        while (j + 1 < pcs.size() && pcs[j + 1] == pcs[j] + 1)
            ++j;
        runs << (j == i ? QString::number(pcs[i]) : QString::number(pcs[i]) + S("–") + QString::number(pcs[j]));
        i = j + 1;
    }
    return runs.join(K(", "));
}

QList<int> intsOf(const QJsonValue &v)
{
    // A value that is not an array, a missing one included, gives an empty list, so callers can
    // loop over the result without a check.
    QList<int> out;
    for (const QJsonValue &x : v.toArray())
        out << int(num(x));
    return out;
}

QJsonArray bookingsList(DemoBackend &b) { return b.state().value(K("bookings")).toArray(); }

// The hall as GET /api/hall answers it: Langame's picture and the offline
// PCs from the state, the open bills that sit on a PC, and the PCs booked
// within the next three hours or whose booked time runs.
// About a minute after the hall was first read, Саят at PC 25 stands up:
// the PC waits to be cleaned, and the hall page rings for it.
constexpr qint64 kFreedAfterMs = 60000;

void freeLater(DemoBackend &b)
{
    // No timer runs here: the change happens inside a hall read. The first read just notes the
    // time, and the PC is freed by the first later read that comes at least a minute after it.
    QJsonObject h = floorOf(b, "hall");
    const qint64 now = demo::demoNowMs();
    if (!h.contains(K("firstRead"))) {
        h.insert(K("firstRead"), now);
        b.state().insert(K("hall"), h);
        return;
    }
    // freedLater makes this a one-time event. With a first read at 10:00:00, a read at 10:00:59
    // still returns here and one at 10:01:00 goes on.
    if (h.value(K("freedLater")).toBool() || now - num(h.value(K("firstRead"))) < kFreedAfterMs)
        return;
    // Set before the player is looked up, so that an empty PC 25 also uses up the event. Otherwise
    // a guest who sat down there later would be stood up by the next read.
    h.insert(K("freedLater"), true);
    QJsonObject live = h.value(K("live")).toObject();
    QJsonObject busy = live.value(K("busy")).toObject();
    const QJsonObject player = busy.value(K("25")).toObject();
    if (player.isEmpty()) {
        b.state().insert(K("hall"), h);
        return;
    }
    // The nested objects are copies, so the change is carried outwards step by step: busy into
    // live, live into the hall, the hall into the state. Leaving out one step would drop the
    // change.
    busy.remove(K("25"));
    live.insert(K("busy"), busy);
    const QDateTime at = demo::demoNow();
    const QString stopped = clubClockOf(at).toString(K("HH:mm"));
    QJsonArray ended = live.value(K("ended")).toArray();
    // Put in front, so the PC freed last leads the list.
    ended.prepend(QJsonObject{{K("n"), 25}, {K("guest"), player.value(K("guest"))}, {K("stopped"), stopped}, {K("minutesAgo"), 0},
                              {K("stopAt"), at.toString(Qt::ISODate)}});
    live.insert(K("ended"), ended);
    h.insert(K("live"), live);
    QJsonArray clean = h.value(K("clean")).toArray();
    // Carries the same stopAt text as the ended entry. POST /api/hall/clean finds the entry by PC
    // number and this text together, so the text must reach the client unchanged.
    clean << QJsonObject{{K("n"), 25}, {K("stopAt"), at.toString(Qt::ISODate)}, {K("stopped"), stopped},
                         {K("minutesAgo"), 0}, {K("guest"), player.value(K("guest"))}};
    h.insert(K("clean"), clean);
    b.state().insert(K("hall"), h);
}

// The sample's hall as of now: it was written as of the moment the demo
// started (sampleAt), so the sessions' minutes, their start and end hours,
// the PCs freed and Langame's last look move with the demo's clock; a busy
// PC's debt is its open bill's.
void liveClock(QJsonObject &h, const QJsonObject &tabs)
{
    const QDateTime now = demo::demoNow();
    // Without a sampleAt the sample counts as written now, which makes the elapsed time zero and
    // leaves the stored minutes as they are.
    const QDateTime sampleAt =
        h.contains(K("sampleAt")) ? QDateTime::fromMSecsSinceEpoch(num(h.value(K("sampleAt"))), Qt::UTC) : now;
    // Whole minutes, rounded down: 150 seconds count as 2. The floor of zero keeps sessions from
    // running backwards if the clock stands before sampleAt.
    const qint64 elapsed = std::max<qint64>(0, sampleAt.secsTo(now) / 60);
    const auto hhmm = [](const QDateTime &t) { return clubClockOf(t).toString(K("HH:mm")); };
    QJsonObject live = h.value(K("live")).toObject();
    live.insert(K("at"), now.addSecs(-60).toString(Qt::ISODate));
    QJsonObject busy = live.value(K("busy")).toObject();
    for (auto it = busy.begin(); it != busy.end(); ++it) {
        QJsonObject p = it.value().toObject();
        // The start hour is worked out again from sinceAt; a session without a readable sinceAt
        // keeps the text it was stored with.
        const QDateTime since = timeOf(p.value(K("sinceAt")).toString());
        if (since.isValid())
            p.insert(K("since"), hhmm(since));
        // The elapsed time is added to the stored figure: 40 minutes at the start and 25 elapsed
        // give 65. This holds because h is the caller's copy and never goes back to the state; if
        // it were saved, the next read would add the same minutes again.
        if (p.value(K("minutes")).isDouble())
            p.insert(K("minutes"), num(p.value(K("minutes"))) + elapsed);
        if (p.value(K("leftMin")).isDouble()) {
            // Take 90 minutes left in a sample written at 18:00 club time. After 25 minutes
            // leftMin is 65, while endsAt remains 19:30, because it is counted from sampleAt and
            // the stored figure. Past the end leftMin goes below zero.
            const qint64 left = num(p.value(K("leftMin")));
            if (p.contains(K("endsAt")))
                p.insert(K("endsAt"), hhmm(sampleAt.addSecs(60 * left)));
            p.insert(K("leftMin"), left - elapsed);
        }
        // Both objects are keyed by the PC number as text, which lets the bill be found by the
        // session's key. A debt with no open bill on that PC keeps its stored amount.
        if (p.contains(K("debt")) && tabs.contains(it.key()))
            p.insert(K("debt"), num(tabs.value(it.key()).toObject().value(K("total"))));
        // p is a copy of the session, so it has to be put back through the iterator for the
        // changes to count.
        it.value() = p;
    }
    live.insert(K("busy"), busy);
    // Shared by the ended and clean lists, whose entries have the same stopAt, stopped and
    // minutesAgo fields. An entry without a readable stopAt passes through unchanged.
    const auto freed = [&](QJsonArray list) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            QJsonObject e = it->toObject();
            const QDateTime stop = timeOf(e.value(K("stopAt")).toString());
            if (stop.isValid()) {
                e.insert(K("stopped"), hhmm(stop));
                e.insert(K("minutesAgo"), std::max<qint64>(0, stop.secsTo(now) / 60));
            }
            *it = e;
        }
        return list;
    };
    live.insert(K("ended"), freed(live.value(K("ended")).toArray()));
    h.insert(K("live"), live);
    h.insert(K("clean"), freed(h.value(K("clean")).toArray()));
    // The start mark serves the calculation above and is not part of the answer. It goes from this
    // copy alone; the state still needs it for the next read.
    h.remove(K("sampleAt"));
}

bool shiftOpen(DemoBackend &b)
{
    return b.store().shiftOpen();
}

QJsonObject hall(DemoBackend &b)
{
    // Must come before the hall is copied, since it may write to the state and this answer should
    // already show the freed PC. From the copy on, nothing in this method is saved: what is
    // removed, filtered or worked out below concerns the answer alone.
    freeLater(b);
    QJsonObject h = floorOf(b, "hall");
    // Bookkeeping of freeLater and of the breakdown numbers, left out of the answer but kept in
    // the state.
    h.remove(K("firstRead"));
    h.remove(K("freedLater"));
    h.remove(K("nextIssue"));
    // The round: open while a shift runs, due once its next time has come.
    QJsonObject round = h.value(K("round")).toObject();
    const bool open = shiftOpen(b);
    const QDateTime next = timeOf(round.value(K("next")).toString());
    round.insert(K("open"), open);
    // With the shift closed or no readable next time the round is not due, however late it is.
    round.insert(K("due"), open && next.isValid() && next <= demo::demoNow());
    h.insert(K("round"), round);
    // A move stands while its bill still sits on the old PC; the bills'
    // own move (POST /api/tabs/<id>/move) settles it.
    QHash<qint64, qint64> pcOfTab;
    // Maps each open bill's id to the PC it sits on now, for checking the moves below.
    for (const QJsonValue &v : Tabs(b).open)
        pcOfTab.insert(num(v.toObject().value(K("id"))), num(v.toObject().value(K("pcId"))));
    QJsonArray moves;
    for (const QJsonValue &v : h.value(K("moves")).toArray()) {
        const QJsonObject m = v.toObject();
        const qint64 tab = num(m.value(K("tabId")));
        // A move of bill 12 from PC 7 to PC 9 is shown while the bill is still on 7. Once the bill
        // names PC 9, or is no longer open, the move drops out of the answer; the stored entry is
        // not touched.
        if (pcOfTab.contains(tab) && pcOfTab.value(tab) == num(m.value(K("from"))))
            moves << m;
    }
    h.insert(K("moves"), moves);
    QJsonObject tabs;
    for (const QJsonValue &v : Tabs(b).open) {
        const QJsonObject t = v.toObject();
        // A bill without a PC number has no place on the hall map and is passed over.
        if (!t.value(K("pcId")).isDouble())
            continue;
        QJsonArray lines;
        for (const QJsonValue &line : t.value(K("time")).toArray())
            lines << line.toObject().value(K("label")).toString();
        for (const QJsonValue &item : t.value(K("items")).toArray()) {
            const QJsonObject i = item.toObject();
            lines << i.value(K("name")).toString() + S(" × ") + QString::number(num(i.value(K("qty"))));
        }
        // Keyed by PC number, so a PC holds one entry; were two open bills to name the same PC,
        // the later in the list would stand.
        tabs.insert(QString::number(num(t.value(K("pcId")))),
                    QJsonObject{{K("guest"), t.value(K("guest"))}, {K("total"), pcSum(t) + barSum(t)}, {K("lines"), lines}});
    }
    h.insert(K("tabs"), tabs);
    // Needs the finished tabs, because it copies their totals into the debts of the busy PCs.
    liveClock(h, tabs);
    const QDateTime now = demo::demoNow();
    QJsonObject book;
    for (const QJsonValue &v : bookingsList(b)) {
        const QJsonObject bk = v.toObject();
        if (bk.value(K("status")).toString() != QLatin1String("BOOKED"))
            continue;
        const QDateTime start = timeOf(bk.value(K("start")).toString()), end = timeOf(bk.value(K("end")).toString());
        // At 18:00 a booking for 21:00 is shown and one for 21:01 is not; one ending at exactly
        // 18:00 is already gone. For a booking that has started, the seconds to its start are
        // negative, so it stays until its end.
        if (!start.isValid() || !end.isValid() || end <= now || now.secsTo(start) > 3 * 3600)
            continue;
        // A booking may cover several PCs, and each gets its own copy of the details. The going
        // flag tells a running booking from one still to come.
        for (int pc : intsOf(bk.value(K("pcs"))))
            book.insert(QString::number(pc), QJsonObject{{K("start"), bk.value(K("start"))}, {K("end"), bk.value(K("end"))},
                                                         {K("unlim"), bk.value(K("unlim"))}, {K("guest"), bk.value(K("guest"))},
                                                         {K("going"), start <= now}});
    }
    h.insert(K("book"), book);
    return h;
}

bool mayEditTariffs(const Request &r)
{
    // Reads r.me without a check, so it needs a request from somebody signed in. The canEdit flag
    // and the refusals in the write routes both rest on this answer, which keeps them in step.
    const QString role = r.me->value(K("role")).toString();
    return role == QLatin1String("OWNER") || role == QLatin1String("MANAGER");
}

// The tariffs answer: pcText, the uncovered PCs and the right to edit.
QJsonObject tariffsAnswer(DemoBackend &b, const Request &r)
{
    const QJsonArray list = floorOf(b, "tariffs").value(K("list")).toArray();
    QJsonArray out;
    QSet<int> covered;
    for (const QJsonValue &v : list) {
        QJsonObject t = v.toObject();
        const QList<int> pcs = intsOf(t.value(K("pcIds")));
        for (int pc : pcs)
            covered.insert(pc);
        t.insert(K("pcText"), rangesText(pcs));
        out << t;
    }
    // The uncovered PCs are gathered twice, as numbers for rangesText and as JSON for the client.
    // A PC counts as covered when at least one tariff lists it.
    QList<int> without;
    QJsonArray withoutJson;
    for (int pc : demoPcs())
        if (!covered.contains(pc)) {
            without << pc;
            withoutJson << pc;
        }
    return {{K("tariffs"), out}, {K("without"), withoutJson}, {K("withoutText"), rangesText(without)},
            {K("canEdit"), mayEditTariffs(r)}, {K("pcCount"), demoPcs().size()}};
}

std::optional<Reply> tariffRefused(const QJsonObject &body)
{
    // An empty result means the body may be saved; otherwise the first failed check gives the
    // reply. A name of spaces alone counts as empty, and a package may last from 1 to 24 hours,
    // both included.
    if (body.value(K("name")).toString().trimmed().isEmpty())
        return Reply::error(400, S("Введите название тарифа"), K("BAD_NAME"));
    if (num(body.value(K("pricePerHour"))) < 1)
        return Reply::error(400, S("Укажите цену за час"), K("BAD_PRICE"));
    for (const QJsonValue &p : body.value(K("packages")).toArray()) {
        const qint64 hours = num(p.toObject().value(K("hours")));
        if (hours < 1 || hours > 24)
            return Reply::error(400, S("Пакет: укажите количество часов"), K("BAD_HOURS"));
    }
    return std::nullopt;
}

// Saves a tariff: its PCs leave every other tariff.
Reply saveTariff(DemoBackend &b, const Request &r, std::optional<qint64> id)
{
    // The right, the body and the tariff's existence are checked in this order, before anything is
    // written, so a refused request leaves the state as it was. A missing id means a new tariff.
    if (!mayEditTariffs(r))
        return Reply::error(403, S("Тарифы меняют владелец и управляющий"), K("FORBIDDEN"));
    if (auto refused = tariffRefused(r.body))
        return *refused;
    QJsonObject all = floorOf(b, "tariffs");
    QJsonArray list = all.value(K("list")).toArray();
    const QList<int> pcs = intsOf(r.body.value(K("pcIds")));
    // Stays -1 for a new tariff and for an id that is not in the list; the check after the loop
    // tells the two apart by whether an id was given.
    qsizetype at = -1;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (id && num(list[i].toObject().value(K("id"))) == *id)
            at = i;
    if (id && at < 0)
        return Reply::error(404, S("Тариф не найден"), K("NOT_FOUND"));
    // One counter serves tariffs and packages. If it stands at 7, a new tariff with two packages
    // takes 7, the packages get 80 and 90, and 10 is saved as the next number.
    qint64 nextId = num(all.value(K("nextId")));
    // An edit starts from the stored tariff, so fields not set below, such as its id and price
    // history, survive.
    QJsonObject t = at >= 0 ? list[at].toObject() : QJsonObject{{K("id"), nextId++}};
    const qint64 oldPrice = num(t.value(K("pricePerHour")));
    const qint64 newPrice = num(r.body.value(K("pricePerHour")));
    // The old price has been read before the new one is written. A line of history is added when
    // an existing tariff's price really changes, dated by the club's day, which after 19:00 UTC is
    // already the next one.
    if (at >= 0 && oldPrice != newPrice) {
        QJsonArray history = t.value(K("priceHistory")).toArray();
        history << QJsonObject{{K("date"), clubClockOf(demo::demoNow()).date().toString(Qt::ISODate)},
                               {K("old"), oldPrice}, {K("new"), newPrice}};
        t.insert(K("priceHistory"), history);
    }
    t.insert(K("name"), r.body.value(K("name")).toString().trimmed());
    t.insert(K("pricePerHour"), newPrice);
    QJsonArray pcIds;
    for (int pc : pcs)
        pcIds << pc;
    t.insert(K("pcIds"), pcIds);
    QJsonArray packages;
    for (const QJsonValue &p : r.body.value(K("packages")).toArray()) {
        QJsonObject pkg = p.toObject();
        // Overrides an id sent with the package, so packages get new ids with each save of the
        // tariff, even when nothing else about them changed.
        pkg.insert(K("id"), nextId++ * 10);
        packages << pkg;
    }
    t.insert(K("packages"), packages);
    // Keeps a PC under one tariff at most. If one tariff holds PCs 1 to 5 and another is saved
    // with 4 and 5, the first keeps 1 to 3. The saved tariff is skipped here and put in place
    // after the loop.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i == at)
            continue;
        QJsonObject other = list[i].toObject();
        QJsonArray kept;
        for (int pc : intsOf(other.value(K("pcIds"))))
            if (!pcs.contains(pc))
                kept << pc;
        other.insert(K("pcIds"), kept);
        list[i] = other;
    }
    if (at >= 0)
        list[at] = t;
    else
        list << t;
    all.insert(K("list"), list);
    // Saved together with the list; without it the next new tariff would get an id already in use.
    all.insert(K("nextId"), nextId);
    b.state().insert(K("tariffs"), all);
    return Reply::ok(t);
}

QString channelLabel(const QString &method)
{
    if (method == QLatin1String("CASH"))
        return S("Наличные");
    if (method == QLatin1String("BANK"))
        return S("Kaspi");
    if (method == QLatin1String("POS"))
        return S("POS-терминал");
    if (method == QLatin1String("FREEDOM"))
        return S("Freedom Bank");
    if (method == QLatin1String("LANGAME"))
        return S("Langame");
    // A method not named above is shown by its code, so its money still has a label.
    return method;
}

// The shift's time sales: every money record that paid for time, with the
// PC of the guest's open bill when there is one.
QJsonObject timeSales(DemoBackend &b)
{
    // The money records are matched to PCs by the guest's name, and just through bills that are
    // open now. Once a guest's bill is closed, the rows show no PC.
    QHash<QString, int> pcOfGuest;
    for (const QJsonValue &v : Tabs(b).open) {
        const QJsonObject t = v.toObject();
        if (t.value(K("pcId")).isDouble())
            pcOfGuest.insert(t.value(K("guest")).toString(), int(num(t.value(K("pcId")))));
    }
    QJsonArray rows;
    DemoStore store = b.store();
    for (const Take &take : store.takes()) {
        if (take.cancelled)
            continue;
        qint64 amount = 0;
        QJsonObject parts;
        QStringList methods;
        // Every part counts, a refund's too, so the rows add up to the
        // shift's takings for time.
        for (const auto &[method, sum] : take.pcBy) {
            // A zero part is left out so that its method does not appear in the row's label.
            if (sum == 0)
                continue;
            amount += sum;
            parts.insert(method, sum);
            methods << channelLabel(method);
        }
        // A record that brought nothing for time gets no row. The same goes for parts that cancel
        // out, such as 500 and -500; the sum of the rows is the same without them.
        if (amount == 0)
            continue;
        // The part before the first " · " is the name to look up, so "A · B" is searched as "A".
        // The row itself shows the full text.
        const QString guest = take.guest.section(S(" · "), 0, 0);
        const QDateTime at = timeOf(take.at);
        QJsonObject row{{K("time"), at.isValid() ? clubClockOf(at).toString(K("HH:mm")) : QString()},
                        {K("what"), take.guest.isEmpty() ? S("Время") : take.guest},
                        {K("method"), methods.join(K(" + "))},
                        {K("employee"), take.by},
                        {K("amount"), amount},
                        {K("parts"), parts}};
        // An explicit null when no open bill matches, so the pc field is present in each row.
        row.insert(K("pc"), pcOfGuest.contains(guest) ? QJsonValue(pcOfGuest.value(guest)) : QJsonValue());
        rows << row;
    }
    return {{K("rows"), rows}};
}

} // namespace

void addFloorRoutes(DemoBackend &b)
{
    // One moment is used both to resolve the sample's times and as sampleAt, so the minutes
    // counted later start from the same point. The routes below hold the back end by reference, so
    // it has to outlive them.
    const QDateTime now = demo::demoNow();
    for (const char *key : {"hall", "bookings"})
        b.state().insert(QLatin1String(key), resolveTimes(b.state().value(QLatin1String(key)), now));
    {
        // The hall as the sample has it is the hall at start; a PC freed
        // some minutes ago was freed at a moment.
        QJsonObject h = floorOf(b, "hall");
        // Kept as milliseconds, the form in which liveClock reads it back.
        h.insert(K("sampleAt"), now.toMSecsSinceEpoch());
        QJsonObject live = h.value(K("live")).toObject();
        QJsonArray ended = live.value(K("ended")).toArray();
        for (auto it = ended.begin(); it != ended.end(); ++it) {
            QJsonObject e = it->toObject();
            // Turns "12 minutes ago" into a fixed moment, twelve minutes before the start. From it
            // liveClock can work out a growing minutesAgo at each read; an entry that already has
            // its moment keeps it.
            if (!e.contains(K("stopAt")))
                e.insert(K("stopAt"), now.addSecs(-60 * num(e.value(K("minutesAgo")))).toString(Qt::ISODate));
            *it = e;
        }
        live.insert(K("ended"), ended);
        h.insert(K("live"), live);
        b.state().insert(K("hall"), h);
    }

    b.route("GET", K("/api/hall"), [&b](Request &) { return Reply::ok(hall(b)); });

    b.route("POST", K("/api/hall/offline"), [&b](Request &r) {
        const QJsonValue pcsValue = r.body.value(K("pcs"));
        // Both types are checked, because a missing offline flag would otherwise read as false and
        // switch the PCs back on.
        if (!pcsValue.isArray() || !r.body.value(K("offline")).isBool())
            return Reply::error(400, S("Неверный запрос"), K("BAD_REQUEST"));
        const bool off = r.body.value(K("offline")).toBool();
        QJsonObject h = floorOf(b, "hall");
        QJsonObject offline = h.value(K("offline")).toObject();
        for (int pc : intsOf(pcsValue)) {
            // The loop changes a copy that is saved after it, so one unknown number refuses the
            // whole request and leaves the PCs before it in the list as they were.
            if (!demoIsPc(pc))
                return Reply::error(400, S("Нет такого ПК"), K("BAD_PC"));
            if (off)
                offline.insert(QString::number(pc), QJsonObject{{K("by"), r.me->value(K("name"))}, {K("reason"), QString()}});
            else
                offline.remove(QString::number(pc));
        }
        h.insert(K("offline"), offline);
        b.state().insert(K("hall"), h);
        return Reply::ok(QJsonObject{{K("ok"), true}});
    });

    b.route("POST", K("/api/hall/clean"), [&b](Request &r) {
        const qint64 pc = num(r.body.value(K("pc")));
        const QJsonValue stopAt = r.body.value(K("stopAt"));
        QJsonObject h = floorOf(b, "hall");
        QJsonArray clean = h.value(K("clean")).toArray();
        for (qsizetype i = 0; i < clean.size(); ++i) {
            const QJsonObject c = clean.at(i).toObject();
            // The stop time has to match as well as the PC: a request about an earlier guest must
            // not clear the entry of a later one. A second request for the same entry finds
            // nothing and gets the 409 below.
            if (num(c.value(K("n"))) != pc || c.value(K("stopAt")) != stopAt)
                continue;
            clean.removeAt(i);
            h.insert(K("clean"), clean);
            b.state().insert(K("hall"), h);
            return Reply::ok(QJsonObject{{K("ok"), true}});
        }
        return Reply::error(409, S("Этот ПК уже убран"), K("ALREADY_CLEAN"));
    });

    b.route("POST", K("/api/hall/issues/:id/fixed"), [&b](Request &r) {
        QJsonObject h = floorOf(b, "hall");
        QJsonArray issues = h.value(K("issues")).toArray();
        for (qsizetype i = 0; i < issues.size(); ++i) {
            const QJsonObject issue = issues.at(i).toObject();
            // The ids are compared as text, so a path with "07" does not find breakdown 7.
            if (QString::number(num(issue.value(K("id")))) != r.param(0))
                continue;
            issues.removeAt(i);
            h.insert(K("issues"), issues);
            // A PC switched off for the breakdown comes back on.
            if (issue.value(K("off")).toBool()) {
                QJsonObject offline = h.value(K("offline")).toObject();
                offline.remove(QString::number(num(issue.value(K("pc")))));
                h.insert(K("offline"), offline);
            }
            b.state().insert(K("hall"), h);
            return Reply::ok(QJsonObject{{K("ok"), true}});
        }
        return Reply::error(404, S("Поломка не найдена — её уже починили"), K("NOT_FOUND"));
    });

    b.route("POST", K("/api/hall/issues"), [&b](Request &r) {
        return b.once(r, [&b, &r]() -> Reply {
            const qint64 pc = num(r.body.value(K("pc")));
            const QString text = r.body.value(K("text")).toString().trimmed();
            // Two refusals with different messages: a number outside 1 to 999 asks for a PC
            // number, while one within it that the hall lacks, is named in the reply.
            if (pc < 1 || pc > 999)
                return Reply::error(400, S("Укажите номер ПК"), K("BAD_PC"));
            if (!demoIsPc(pc))
                return Reply::error(400, S("На карте зала нет ПК ") + QString::number(pc), K("BAD_PC"));
            if (text.size() < 2)
                return Reply::error(400, S("Напишите, что сломалось"), K("BAD_TEXT"));
            QJsonObject h = floorOf(b, "hall");
            // Numbers start at 1 even when the stored counter is lower. With 4 stored, this
            // breakdown becomes 4 and the next will be 5.
            const qint64 id = std::max<qint64>(num(h.value(K("nextIssue"))), 1);
            h.insert(K("nextIssue"), id + 1);
            const bool off = r.body.value(K("off")).toBool();
            QJsonObject issue{{K("id"), id}, {K("pc"), pc}, {K("text"), text}, {K("by"), r.me->value(K("name"))},
                              {K("at"), DemoBackend::nowIso()}, {K("off"), off}, {K("photoId"), QJsonValue()}};
            const QString photo = r.body.value(K("photo")).toString();
            if (!photo.isEmpty()) {
                QJsonObject photos = b.state().value(K("hallPhotos")).toObject();
                // Breakdown 4 gets photo 5004, stored as the base64 text that was sent. GET
                // /api/hall/photo/5004 looks it up under that number and decodes it.
                const qint64 photoId = 5000 + id;
                photos.insert(QString::number(photoId), QJsonObject{{K("jpeg"), photo}});
                b.state().insert(K("hallPhotos"), photos);
                issue.insert(K("photoId"), photoId);
            }
            QJsonArray issues = h.value(K("issues")).toArray();
            issues << issue;
            h.insert(K("issues"), issues);
            if (off) {
                QJsonObject offline = h.value(K("offline")).toObject();
                // The breakdown's text becomes the reason the PC is off. The off flag kept in the
                // issue is what later tells the fixed route to switch the PC on again.
                offline.insert(QString::number(pc), QJsonObject{{K("by"), r.me->value(K("name"))}, {K("reason"), text}});
                h.insert(K("offline"), offline);
            }
            b.state().insert(K("hall"), h);
            return Reply::ok(issue);
        });
    });

    b.route("POST", K("/api/hall/rounds"), [&b](Request &r) {
        return b.once(r, [&b, &r]() -> Reply {
            if (!shiftOpen(b))
                return Reply::error(409, S("Смена закрыта — откройте смену"), K("NO_SHIFT"));
            QJsonArray missed;
            for (const QJsonValue &v : r.body.value(K("items")).toArray())
                if (!v.toObject().value(K("ok")).toBool())
                    missed << v.toObject().value(K("text"));
            const QString note = r.body.value(K("note")).toString().trimmed();
            if (!missed.isEmpty() && note.isEmpty())
                return Reply::error(400, S("Не всё отмечено — напишите в комментарии, что не так"), K("NEED_NOTE"));
            QJsonObject h = floorOf(b, "hall");
            QJsonObject round = h.value(K("round")).toObject();
            const QDateTime now = demo::demoNow();
            QJsonObject done{{K("at"), now.toString(Qt::ISODate)}, {K("by"), r.me->value(K("name"))}, {K("missed"), missed}};
            if (!note.isEmpty())
                done.insert(K("note"), note);
            QJsonArray list = round.value(K("done")).toArray();
            list << done;
            round.insert(K("done"), list);
            round.insert(K("count"), num(round.value(K("count"))) + 1);
            round.insert(K("last"), now.toString(Qt::ISODate));
            // Counted from this round and not from the time it was due: a round made at 14:20 puts
            // the next at 15:20, however late it was. hall() turns this time into the due flag.
            round.insert(K("next"), now.addSecs(3600).toString(Qt::ISODate));
            h.insert(K("round"), round);
            b.state().insert(K("hall"), h);
            return Reply::ok(done);
        });
    });

    b.route("GET", K("/api/bookings"), [&b](Request &) {
        // Bookings of any status and date are returned here; the three-hour window applies to the
        // hall's answer alone.
        return Reply::ok(QJsonObject{{K("bookings"), bookingsList(b)}});
    });

    b.route("GET", K("/api/hall/guest/:id/history"), [&b](Request &r) {
        const QJsonObject guest = floorOf(b, "guests").value(r.param(0)).toObject();
        const int days = r.query.queryItemValue(K("days")).toInt();
        QJsonArray rows = guest.value(K("rows")).toArray();
        // Older rows join from 90 days up; a missing or unreadable number reads as 0 and gives the
        // recent rows. They are added before the sums, so the totals match the rows shown.
        if (days >= 90)
            for (const QJsonValue &v : guest.value(K("older")).toArray())
                rows << v;
        qint64 topup = 0, bonusIn = 0, bonusOut = 0;
        for (const QJsonValue &v : rows) {
            const QJsonObject row = v.toObject();
            // Money going out counts as zero here, so topup is what was paid in and not the net
            // change.
            topup += std::max<qint64>(0, num(row.value(K("balance"))));
            const qint64 bonus = num(row.value(K("bonus")));
            (bonus > 0 ? bonusIn : bonusOut) += std::abs(bonus);
        }
        return Reply::ok(QJsonObject{{K("topup"), topup}, {K("bonusIn"), bonusIn}, {K("bonusOut"), bonusOut},
                                     {K("rows"), rows}});
    });

    b.route("GET", K("/api/hall/guest/:id/discount"), [&b](Request &r) {
        const QJsonObject guests = floorOf(b, "guests");
        if (!guests.contains(r.param(0))) {
            // Known to Langame without a discount card, or not known at all.
            if (r.param(0) == QLatin1String("lg-9999"))
                return Reply::ok(QJsonObject{{K("found"), false}});
            return Reply::ok(QJsonObject{{K("found"), true}, {K("percent"), 0}, {K("group"), S("Гость")}, {K("birthday"), 0}});
        }
        return Reply::ok(guests.value(r.param(0)).toObject().value(K("discount")).toObject());
    });

    b.route("GET", K("/api/tariffs"), [&b](Request &r) { return Reply::ok(tariffsAnswer(b, r)); });
    // No id tells saveTariff to add a tariff; the PUT below passes the one from the path.
    b.route("POST", K("/api/tariffs"), [&b](Request &r) { return saveTariff(b, r, std::nullopt); });
    b.route("PUT", K("/api/tariffs/:id"), [&b](Request &r) {
        bool ok = false;
        const qint64 id = r.param(0).toLongLong(&ok);
        if (!ok)
            return Reply::error(404, S("Тариф не найден"), K("NOT_FOUND"));
        return saveTariff(b, r, id);
    });
    b.route("DELETE", K("/api/tariffs/:id"), [&b](Request &r) {
        if (!mayEditTariffs(r))
            return Reply::error(403, S("Тарифы меняют владелец и управляющий"), K("FORBIDDEN"));
        QJsonObject all = floorOf(b, "tariffs");
        QJsonArray list = all.value(K("list")).toArray();
        for (qsizetype i = 0; i < list.size(); ++i)
            if (QString::number(num(list[i].toObject().value(K("id")))) == r.param(0)) {
                // The deleted tariff's PCs pass to no other tariff and show up among the uncovered
                // ones at the next read. nextId is left alone, so the freed number is not given
                // out again.
                list.removeAt(i);
                all.insert(K("list"), list);
                b.state().insert(K("tariffs"), all);
                return Reply::ok(QJsonObject{{K("ok"), true}});
            }
        return Reply::error(404, S("Тариф не найден"), K("NOT_FOUND"));
    });

    b.route("GET", K("/api/cash/time-sales"), [&b](Request &) {
        if (!b.store().shiftOpen())
            return Reply::error(409, S("Смена не открыта"), K("NO_SHIFT"));
        return Reply::ok(timeSales(b));
    });
}
