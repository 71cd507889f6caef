/*
 * Keeps the club's records as JSON in the backend's state and turns them into typed values and
 * back: the running shift, its money, the guests' bills and the books of the wallets. Reads hand
 * out copies, so a change counts once it is written back through a setter, setMoves() or
 * Tabs::save(). Takes are the source of the shift's figures: a caller adds or changes one, then
 * runs recompute() to rebuild the summary. The books work in a similar way, with book() adding
 * lines and balance() summing them afresh at each call. The hall table and demoSplit() share a sum
 * out over the halls.
 */
#include "store.h"

#include <algorithm>

#include "demo_backend.h"

using namespace demo;

namespace {

const QString kTakes = QStringLiteral("takes");

// Indexed by Take::Kind, so the order must match the enum: a new kind needs its word at the same
// position, and a changed word leaves stored takes unrecognised.
const char *const kKinds[] = {"bill", "deposit", "debt", "bar", "lounge"};

QJsonObject sumsJson(const MethodSums &sums)
{
    QJsonObject o;
    // Adds to what is there instead of overwriting, so a method listed twice is merged: CASH 500
    // and CASH 300 are stored as CASH 800.
    for (const auto &[method, amount] : sums)
        o.insert(method, num(o.value(method)) + amount);
    return o;
}

// Reverses sumsJson(), except that the pairs come back in key order and already merged by method,
// since they were a JSON object in between. A value that is no object gives an empty list.
MethodSums sumsOf(const QJsonValue &v)
{
    MethodSums out;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        out.append({it.key(), num(it.value())});
    return out;
}

// Adds each amount both to its method in the object and to the running total, so the two stay
// equal in sum. A method not yet in the object is created.
void add(QJsonObject &into, const MethodSums &sums, qint64 &total)
{
    for (const auto &[method, amount] : sums) {
        into.insert(method, num(into.value(method)) + amount);
        total += amount;
    }
}

} // namespace

// Net money of the movement: parts that went back to the guest are negative, so CASH 5000 with
// BANK -1000 gives 4000.
qint64 Take::amount() const
{
    qint64 sum = 0;
    for (const auto &part : parts)
        sum += part.second;
    return sum;
}

QJsonObject Take::toJson() const
{
    return {{K("id"), id},           {K("kind"), QLatin1String(kKinds[kind])},
            {K("at"), at},           {K("guest"), guest},
            {K("by"), by},           {K("parts"), sumsJson(parts)},
            {K("pcBy"), sumsJson(pcBy)}, {K("barBy"), sumsJson(barBy)},
            {K("cancelled"), cancelled}, {K("nonMoney"), nonMoney}, {K("part"), part}};
}

Take Take::fromJson(const QJsonObject &o)
{
    Take t;
    t.id = o.value(K("id")).toString();
    const QString kind = o.value(K("kind")).toString();
    // A word that matches no kind leaves the default, Bill.
    for (int i = 0; i < int(std::size(kKinds)); ++i)
        if (kind == QLatin1String(kKinds[i]))
            t.kind = Kind(i);
    t.at = o.value(K("at")).toString();
    t.guest = o.value(K("guest")).toString();
    t.by = o.value(K("by")).toString();
    t.parts = sumsOf(o.value(K("parts")));
    t.pcBy = sumsOf(o.value(K("pcBy")));
    t.barBy = sumsOf(o.value(K("barBy")));
    t.cancelled = o.value(K("cancelled")).toBool();
    t.nonMoney = o.value(K("nonMoney")).toString();
    t.part = o.value(K("part")).toBool();
    return t;
}

QJsonObject DemoStore::shiftState() const { return _b.state().value(K("shiftState")).toObject(); }

// Replaces the whole record, so callers start from shiftState(), change their keys and pass
// everything back; a freshly built object would drop the other keys.
void DemoStore::setShiftState(const QJsonObject &st) { _b.state().insert(K("shiftState"), st); }

// A closed shift may be a missing key or a null; both fail the object test.
bool DemoStore::shiftOpen() const { return shiftState().value(K("shift")).isObject(); }

QJsonObject DemoPerson::toJson() const { return {{K("id"), id}, {K("name"), name}}; }

DemoPerson DemoPerson::fromJson(const QJsonValue &v)
{
    return {v.toObject().value(K("id")).toInteger(), v.toObject().value(K("name")).toString()};
}

QJsonObject DemoShift::teamJson() const
{
    QJsonObject out;
    for (auto it = team.cbegin(); it != team.cend(); ++it)
        out.insert(it.key(), it.value().toJson());
    return out;
}

QJsonObject DemoShift::toJson() const
{
    QJsonObject o{{K("id"), id},           {K("number"), number},
                  {K("kind"), kind},       {K("openedAt"), openedAt},
                  {K("openedBy"), openedBy.toJson()}, {K("team"), teamJson()}};
    // A missing key means the opening cash was not given, which differs from a counted 0;
    // fromJson() keeps the two apart by testing for a number.
    if (openingCash)
        o.insert(K("openingCash"), *openingCash);
    return o;
}

DemoShift DemoShift::fromJson(const QJsonObject &o)
{
    DemoShift s;
    s.id = o.value(K("id")).toInteger();
    s.number = o.value(K("number")).toInteger();
    s.kind = o.value(K("kind")).toString();
    s.openedAt = o.value(K("openedAt")).toString();
    if (o.value(K("openingCash")).isDouble())
        s.openingCash = o.value(K("openingCash")).toInteger();
    s.openedBy = DemoPerson::fromJson(o.value(K("openedBy")));
    const QJsonObject team = o.value(K("team")).toObject();
    for (auto it = team.begin(); it != team.end(); ++it)
        s.team.insert(it.key(), DemoPerson::fromJson(it.value()));
    return s;
}

std::optional<DemoShift> DemoStore::shift() const
{
    const QJsonValue v = shiftState().value(K("shift"));
    if (!v.isObject())
        return std::nullopt;
    return DemoShift::fromJson(v.toObject());
}

// Swaps the shift alone and leaves the summary and the rest of the record as they were; nothing is
// recounted here.
void DemoStore::setShift(const DemoShift &shift)
{
    QJsonObject st = shiftState();
    st.insert(K("shift"), shift.toJson());
    setShiftState(st);
}

qint64 DemoStore::shiftNumber() const
{
    const auto s = shift();
    return s ? s->number : -1;
}

QString DemoStore::openedAt() const
{
    const auto s = shift();
    return s ? s->openedAt : QString();
}

QList<Take> DemoStore::takes() const
{
    QList<Take> out;
    for (const QJsonValue &v : _b.state().value(kTakes).toArray())
        out << Take::fromJson(v.toObject());
    return out;
}

// Stores the take without recounting the summary, so recompute() has to follow, as in
// takeDeposit().
void DemoStore::addTake(Take take)
{
    QJsonArray all = _b.state().value(kTakes).toArray();
    // Cancelled takes stay in the list and count towards its size: with two takes stored, one of
    // them cancelled, the next id is m-3. After clearTakes() the series starts again at m-1.
    if (take.id.isEmpty())
        take.id = QStringLiteral("m-%1").arg(all.size() + 1);
    all.append(take.toJson());
    _b.state().insert(kTakes, all);
}

// Flags the take instead of removing it, so it can still be listed. The summary keeps the old
// figures until recompute() runs.
bool DemoStore::cancelTake(const QString &id)
{
    QJsonArray all = _b.state().value(kTakes).toArray();
    for (qsizetype i = 0; i < all.size(); ++i) {
        QJsonObject t = all[i].toObject();
        // Skipping a take already cancelled makes a second cancel of the same id return false.
        if (t.value(K("id")).toString() != id || t.value(K("cancelled")).toBool())
            continue;
        t.insert(K("cancelled"), true);
        all[i] = t;
        _b.state().insert(kTakes, all);
        return true;
    }
    return false;
}

// Does nothing without an open shift. The take carries no pcBy or barBy, so recompute() counts it
// as money by method but not as takings for time or the bar.
void DemoStore::takeDeposit(const QString &guest, const QString &by, const QString &method, qint64 amount, bool part)
{
    if (!shiftOpen())
        return;
    Take take;
    take.kind = Take::Deposit;
    take.at = demo::demoNow().toString(Qt::ISODate);
    take.guest = guest;
    take.by = by;
    take.parts = {{method, amount}};
    take.part = part;
    addTake(take);
    recompute();
}

// Overwrites the stored object whole with the take's own fields, keeping its place in the list.
// Like addTake(), it leaves the summary to recompute().
bool DemoStore::replaceTake(const Take &take)
{
    QJsonArray all = _b.state().value(kTakes).toArray();
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all[i].toObject().value(K("id")).toString() == take.id) {
            all[i] = take.toJson();
            _b.state().insert(kTakes, all);
            return true;
        }
    return false;
}

void DemoStore::clearTakes() { _b.state().insert(kTakes, QJsonArray{}); }

// Counted from the open bills, not from the takes, so a deposit leaves this figure when its bill
// is no longer open. A deposit stamped at the very moment of opening belongs to this shift.
qint64 DemoStore::depositHeld() const
{
    // Deposits of earlier shifts are their money, not this one's.
    const QDateTime opened = timeOf(openedAt());
    qint64 held = 0;
    // Binding the loop to a member of the temporary Tabs keeps the whole temporary alive until the
    // loop ends.
    for (const QJsonValue &v : Tabs(_b).open)
        for (const QJsonValue &d : v.toObject().value(K("deposits")).toArray())
            if (!(timeOf(d.toObject().value(K("at")).toString()) < opened))
                held += num(d.toObject().value(K("amount")));
    return held;
}

QPair<qint64, qint64> DemoStore::debtsPaid() const
{
    qint64 total = 0, count = 0;
    for (const Take &t : takes())
        if (t.kind == Take::Debt && !t.cancelled) {
            total += t.amount();
            ++count;
        }
    return {total, count};
}

// Rebuilds the figures from zero out of the takes and the open bills, so running it twice gives
// the same result. Keys of the summary that are not set here survive, because the old summary is
// the starting point. Without a shift nothing is written.
void DemoStore::recompute()
{
    QJsonObject st = shiftState();
    if (!st.value(K("shift")).isObject())
        return;
    QJsonObject summary = st.value(K("summary")).toObject();
    QJsonObject byMethod{{K("CASH"), 0}, {K("BANK"), 0}, {K("POS"), 0}, {K("FREEDOM"), 0}};
    // The revenue cards list the desk's methods even before their first payment.
    const QJsonObject methods{{K("CASH"), 0}, {K("BANK"), 0}, {K("POS"), 0}};
    QJsonObject timeBy = methods, barBy = methods;
    qint64 all = 0, pc = 0, bar = 0;
    for (const Take &t : takes()) {
        if (t.cancelled || !t.nonMoney.isEmpty())
            continue;
        // The lounge has its own tile and is not money of the desk.
        if (t.kind != Take::Lounge)
            add(byMethod, t.parts, all);
        // These two run for lounge takes as well; what the lounge is kept out of is the money by
        // method and its total.
        add(timeBy, t.pcBy, pc);
        add(barBy, t.barBy, bar);
    }
    summary.insert(K("byMethod"), byMethod);
    summary.insert(K("allMoney"), all);
    summary.insert(K("pcTotal"), pc);
    summary.insert(K("timeBy"), timeBy);
    summary.insert(K("barTotal"), bar);
    summary.insert(K("barBy"), barBy);
    summary.insert(K("debtTotal"), debtsPaid().first);
    summary.insert(K("depositHeld"), depositHeld());
    // Kaspi from the guests' computers is Langame's figure; the rest came by the app.
    if (summary.contains(K("kaspi"))) {
        QJsonObject kaspi = summary.value(K("kaspi")).toObject();
        const qint64 bank = num(byMethod.value(K("BANK")));
        kaspi.insert(K("total"), bank);
        // With BANK at 50000 and 20000 of it from the computers, the app's share is 30000. The pc
        // figure is read and left as it is.
        kaspi.insert(K("app"), bank - num(kaspi.value(K("pc"))));
        kaspi.insert(K("pos"), num(byMethod.value(K("POS"))));
        summary.insert(K("kaspi"), kaspi);
    }
    st.insert(K("summary"), summary);
    // The new summary is already in the record when the cash is recounted, and the record is
    // written to the state once, after both steps.
    recomputeCash(st);
    setShiftState(st);
}

qint64 pcSum(const QJsonObject &t)
{
    qint64 sum = 0;
    for (const QJsonValue &l : t.value(K("time")).toArray())
        sum += num(l.toObject().value(K("amount")));
    return sum;
}

// Quantity times price over the bill's items: 2 at 500 and 1 at 700 give 1700.
qint64 barSum(const QJsonObject &t)
{
    qint64 sum = 0;
    for (const QJsonValue &i : t.value(K("items")).toArray())
        sum += num(i.toObject().value(K("qty"))) * num(i.toObject().value(K("price")));
    return sum;
}

qint64 depositOf(const QJsonObject &t)
{
    qint64 sum = 0;
    for (const QJsonValue &d : t.value(K("deposits")).toArray())
        sum += num(d.toObject().value(K("amount")));
    return sum;
}

// Takes a copy of the bills. Until save() the state does not see changes made to open or history,
// and a write to the bills by another path in between would be overwritten by save().
Tabs::Tabs(DemoBackend &backend) : b(backend)
{
    all = b.state().value(K("tabs")).toObject();
    open = all.value(K("open")).toArray();
    history = all.value(K("history")).toArray();
}

// Ids are compared as text. The index holds until the list is changed; -1 means no open bill has
// this id.
qsizetype Tabs::openAt(const QString &id) const
{
    for (qsizetype i = 0; i < open.size(); ++i)
        if (idText(open[i].toObject().value(K("id"))) == id)
            return i;
    return -1;
}

qsizetype Tabs::closedAt(const QString &id) const
{
    for (qsizetype i = 0; i < history.size(); ++i)
        if (idText(history[i].toObject().value(K("id"))) == id)
            return i;
    return -1;
}

// Looks through closed bills too, so a new bill does not take the id of one in the history. The
// first bill of an empty record gets 1.
qint64 Tabs::nextId() const
{
    qint64 top = 0;
    for (const QJsonArray *list : {&open, &history})
        for (const QJsonValue &v : *list)
            top = qMax(top, num(v.toObject().value(K("id"))));
    return top + 1;
}

// The series starts at 9001 and then follows the highest time line on the open bills: with 9004
// present, the next is 9005.
qint64 Tabs::nextLineId() const
{
    qint64 top = 9000;
    for (const QJsonValue &v : open)
        for (const QJsonValue &l : v.toObject().value(K("time")).toArray())
            top = qMax(top, num(l.toObject().value(K("id"))));
    return top + 1;
}

// Puts both lists back into the object they came from, so its other keys are kept.
void Tabs::save()
{
    all.insert(K("open"), open);
    all.insert(K("history"), history);
    b.state().insert(K("tabs"), all);
}

// ---- the halls ----

const QList<DemoHall> &demoHalls()
{
    // Both ends are included: run(4, 13) gives ten PCs.
    const auto run = [](int from, int to) {
        QList<int> out;
        for (int n = from; n <= to; ++n)
            out << n;
        return out;
    };
    // Built once and shared by reference. The order of the halls is the order of demoHallShares(),
    // so its results are matched to halls by position.
    static const QList<DemoHall> halls{
        {"solo", "Solo Room", {1}, 1500, 260, 52},         {"duo", "Duo Room", {2, 3}, 1500, 240, 41},
        {"arena", "Arena", run(4, 13), 1000, 150, 46},      {"bc1", "Boot Camp 1", run(14, 18), 1200, 180, 44},
        {"bc2", "Boot Camp 2", run(19, 23), 1200, 180, 40}, {"bc3", "Boot Camp 3", run(24, 28), 1200, 170, 38},
        {"common", "Common Room", run(29, 43), 800, 110, 46}, {"bc4", "Boot Camp 4", run(44, 48), 1200, 200, 35},
    };
    return halls;
}

QList<int> demoPcs()
{
    QList<int> out;
    for (const DemoHall &h : demoHalls())
        out << h.pcs;
    // The table already runs from 1 to 48 in order; sorting keeps the result ascending if a hall
    // is moved or added.
    std::sort(out.begin(), out.end());
    return out;
}

bool demoIsPc(qint64 pc)
{
    for (const DemoHall &h : demoHalls())
        if (h.pcs.contains(int(pc)))
            return true;
    return false;
}

QList<qint64> demoHallShares(qint64 time)
{
    QList<qint64> weights;
    // The weight is PCs times price times load: Solo Room has 1 × 1500 × 52 = 78000, Arena 10 ×
    // 1000 × 46 = 460000, so Arena gets nearly six times as much.
    for (const DemoHall &h : demoHalls())
        weights << h.pcs.size() * h.pricePerHour * h.loadPct;
    return demoSplit(time, weights);
}

// Parts before the last are rounded towards zero and the last takes what is left, which makes the
// sum exact: 100 over weights 1, 1, 1 gives 33, 33, 34. If the weights sum to zero, the last part
// gets the whole amount; with no weights the list is empty.
QList<qint64> demoSplit(qint64 total, const QList<qint64> &weights)
{
    qint64 sum = 0;
    for (qint64 w : weights)
        sum += w;
    QList<qint64> out;
    qint64 given = 0;
    for (qsizetype i = 0; i < weights.size(); ++i) {
        const qint64 part = i + 1 == weights.size() ? total - given : sum > 0 ? qint64(double(total) * double(weights[i]) / double(sum)) : 0;
        out << part;
        given += part;
    }
    return out;
}

// ---- the books ----

namespace {

const QString kBooks = QStringLiteral("orvobank");

// The calendar day five hours ahead of UTC, whatever zone the machine is in: 20:30 UTC on 1 March
// falls on 2 March. A time that cannot be read gives an empty day. The ISO form lets book()
// compare days as plain text.
QString bookDayOf(const QString &iso)
{
    const QDateTime t = timeOf(iso);
    return t.isValid() ? t.toUTC().addSecs(5 * 3600).date().toString(Qt::ISODate) : QString();
}

} // namespace

// The keys the books accept. refusalOf() and book() pass over lines of any other wallet, such as
// "cash", which has a display name but is not listed here.
const QStringList &demoWallets()
{
    static const QStringList w{K("kaspi"), K("clubcash"), K("personal"), K("freedom"), K("bed")};
    return w;
}

QString demoWalletName(const QString &key)
{
    static const QHash<QString, QString> names{{K("kaspi"), S("Kaspi ИП")},   {K("clubcash"), S("Отложенный нал")},
                                               {K("freedom"), S("Freedom")},  {K("bed"), S("Под кроватью")},
                                               {K("personal"), S("На себя")}, {K("cash"), S("Касса")}};
    // An unknown key is shown as it is.
    return names.value(key, key);
}

QString WalletMove::day() const { return bookedDay.isEmpty() ? bookDayOf(at) : bookedDay; }

QJsonObject WalletMove::toJson() const
{
    // The day is written out even when bookedDay is empty, so a line read back has it fixed and no
    // longer follows a change of its time.
    QJsonObject e{{K("day"), day()}, {K("at"), at},         {K("kind"), kind}, {K("wallet"), wallet},
                  {K("what"), what},         {K("amount"), amount}, {K("by"), by}};
    if (!ref.isEmpty())
        e.insert(K("ref"), ref);
    if (!key.isEmpty())
        e.insert(K("key"), key);
    if (inTransit)
        e.insert(K("inTransit"), true);
    if (!settle.isEmpty())
        e.insert(K("settle"), settle);
    if (!spend.isEmpty())
        e.insert(K("spend"), spend);
    if (cancelled) {
        e.insert(K("cancelled"), true);
        e.insert(K("cancelReason"), cancelReason);
    }
    return e;
}

WalletMove WalletMove::fromJson(const QJsonObject &o)
{
    WalletMove m;
    m.ref = o.value(K("ref")).toString();
    m.at = o.value(K("at")).toString();
    m.kind = o.value(K("kind")).toString();
    m.wallet = o.value(K("wallet")).toString();
    m.what = o.value(K("what")).toString();
    m.by = o.value(K("by")).toString();
    m.amount = num(o.value(K("amount")));
    m.key = o.value(K("key")).toString();
    m.inTransit = o.value(K("inTransit")).toBool();
    m.settle = o.value(K("settle")).toString();
    m.cancelled = o.value(K("cancelled")).toBool();
    m.cancelReason = o.value(K("cancelReason")).toString();
    m.spend = o.value(K("spend")).toString();
    m.bookedDay = o.value(K("day")).toString();
    return m;
}

// Takes a positive amount and stores it negative, as money out. The ref and the time stay empty
// for book() to fill.
WalletMove WalletMove::paid(const QString &wallet, qint64 amount, const QString &what, const QString &by,
                            const QString &spend)
{
    WalletMove m;
    m.spend = spend;
    m.kind = K("payment");
    m.wallet = wallet;
    m.amount = -amount;
    m.what = what;
    m.by = by;
    return m;
}

WalletMove WalletMove::received(const QString &wallet, qint64 amount, const QString &what, const QString &by)
{
    // The sign is turned twice: 5000 goes in as -5000 and paid() makes it +5000. The kind is then
    // replaced, as paid() marks it a payment.
    WalletMove m = paid(wallet, -amount, what, by);
    m.kind = K("income");
    return m;
}

bool DemoStore::booksKept() const { return _b.state().value(kBooks).toObject().value(K("started")).toBool(); }

QHash<QString, qint64> DemoStore::opening() const
{
    QHash<QString, qint64> out;
    const QJsonObject o = _b.state().value(kBooks).toObject().value(K("opening")).toObject();
    for (const QString &w : demoWallets())
        out.insert(w, num(o.value(w)));
    return out;
}

QList<WalletMove> DemoStore::moves() const
{
    QList<WalletMove> out;
    for (const QJsonValue &v : _b.state().value(kBooks).toObject().value(K("entries")).toArray())
        out.append(WalletMove::fromJson(v.toObject()));
    return out;
}

// Reads the entries of every closed book in the journal. They are not part of balance(), which
// starts from the current opening.
QList<WalletMove> DemoStore::pastMoves() const
{
    QList<WalletMove> out;
    for (const QJsonValue &book : _b.state().value(kBooks).toObject().value(K("journal")).toArray())
        for (const QJsonValue &v : book.toObject().value(K("entries")).toArray())
            out.append(WalletMove::fromJson(v.toObject()));
    return out;
}

// Current lines first, then the journal's; the joined list is not sorted again by time.
QList<WalletMove> DemoStore::movesEver() const { return moves() + pastMoves(); }

void DemoStore::setMoves(const QList<WalletMove> &moves)
{
    QJsonArray list;
    for (const WalletMove &m : moves)
        list.append(m.toJson());
    // The books are read afresh and just their entries replaced, so the opening, the journal and
    // the nextRef that book() has just stored are kept.
    QJsonObject o = _b.state().value(kBooks).toObject();
    o.insert(K("entries"), list);
    _b.state().insert(kBooks, o);
}

// With an opening of 10000, a payment of -3000 and 5000 still in transit, the balance is 7000 and
// transit() gives 5000.
qint64 DemoStore::balance(const QString &wallet) const
{
    qint64 sum = opening().value(wallet);
    for (const WalletMove &m : moves())
        if (m.wallet == wallet && !m.cancelled && !m.inTransit)
            sum += m.amount;
    return sum;
}

qint64 DemoStore::transit(const QString &wallet) const
{
    qint64 sum = 0;
    for (const WalletMove &m : moves())
        if (m.wallet == wallet && !m.cancelled && m.inTransit)
            sum += m.amount;
    return sum;
}

// Judges the write as a whole: lines are netted by wallet first, so a wallet holding 4000 may give
// 6000 if the same write brings it 3000. An empty string means no refusal, which is also the
// answer while the books are not kept.
QString DemoStore::refusalOf(const QList<WalletMove> &lines) const
{
    if (!booksKept())
        return {};
    QHash<QString, qint64> net;
    // A QHash has no fixed order; this list makes the message name the first short wallet in the
    // order of the lines.
    QStringList order;
    for (const WalletMove &m : lines) {
        if (!demoWallets().contains(m.wallet))
            continue;
        if (m.amount > kDemoMaxMoney || m.amount < -kDemoMaxMoney)
            return S("Слишком большое число");
        if (!net.contains(m.wallet))
            order << m.wallet;
        net[m.wallet] += m.amount;
    }
    for (const QString &w : order) {
        const qint64 has = balance(w);
        // The first test lets money into a wallet that is already below zero, even if it stays
        // there. The message then shows 0 rather than a negative holding.
        if (net.value(w) < 0 && has + net.value(w) < 0)
            return S("В «%1» только %2 — столько не взять").arg(demoWalletName(w), moneyText(std::max<qint64>(0, has)));
    }
    return {};
}

// Checks, takes a ref, stamps the lines and stores them in time order. An empty ref in the answer
// means nothing was booked; the refusal tells whether that was because of a short wallet or too
// big a figure.
DemoStore::Booked DemoStore::book(QList<WalletMove> lines)
{
    if (!booksKept())
        return {};
    if (const QString refusal = refusalOf(lines); !refusal.isEmpty())
        return {{}, refusal};
    QJsonObject o = _b.state().value(kBooks).toObject();
    const qint64 n = o.value(K("nextRef")).toInteger(1000);
    // The counter is stored before the lines are looked at, so a write whose lines are all left
    // out still uses up its number. The first ref is m1000.
    o.insert(K("nextRef"), n + 1);
    _b.state().insert(kBooks, o);
    const QString ref = K("m") + QString::number(n);
    const QString now = DemoBackend::nowIso();
    const QString today = demoBusinessToday(_b).toString(Qt::ISODate);
    QList<WalletMove> all = moves();
    bool any = false;
    // Newest first: the first line of the write stands on top.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (!demoWallets().contains(it->wallet) || it->amount == 0)
            continue;
        it->ref = ref;
        if (it->at.isEmpty())
            it->at = now;
        // A line of the night is the business day's that still runs; one
        // dated earlier keeps its own day.
        it->bookedDay = std::min(bookDayOf(it->at), today);
        all.prepend(*it);
        any = true;
    }
    if (!any)
        return {};
    // A payment dated earlier than now takes its place in the history.
    std::stable_sort(all.begin(), all.end(),
                     [](const WalletMove &x, const WalletMove &y) { return timeOf(x.at) > timeOf(y.at); });
    setMoves(all);
    return {ref, {}};
}

// Marks the lines and keeps them in the history; balance() and transit() skip them from then on.
// Lines of closed books in the journal are not reached.
bool DemoStore::cancelMoves(const QString &ref, const QString &reason)
{
    // Without this check an empty ref would match every line stored without one.
    if (ref.isEmpty())
        return false;
    QList<WalletMove> all = moves();
    bool found = false;
    for (WalletMove &m : all)
        if (m.ref == ref && !m.cancelled) {
            m.cancelled = true;
            m.cancelReason = reason;
            found = true;
        }
    if (found)
        setMoves(all);
    return found;
}
