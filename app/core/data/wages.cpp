/*
 * Decodes the wages, close-info and advances answers, puts them into words, and builds the wage
 * lines sent when a shift closes. For a close, CloseInfo holds what the server told and
 * WageEntries what the user changed: adopt takes over the told team once, baseText fills in the
 * last rate on first use, and typed text stays from then on. wageSum gives the figures of one role
 * and wageList the entries for the request; both go through baseText and advanceClosed, so they
 * agree on the numbers.
 */
#include "core/data/wages.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

#include <cmath>

#include "core/api.h"
#include "core/data/club_read.h"
#include "core/errors.h"
#include "core/figures.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/shift.h"

const QList<WageRole> &wageRoles()
{
    // The order counts: firstRoleOf takes the earliest role a person holds, and wageList writes
    // its entries in this order. The flag tells whether the role gets a share of the income.
    static const QList<WageRole> roles{
        {QStringLiteral("cashier"), QStringLiteral("Кассир"), true},
        {QStringLiteral("operator"), QStringLiteral("Оператор"), true},
        {QStringLiteral("cleaner"), QStringLiteral("Клинер"), false},
    };
    return roles;
}

QString CloseInfo::name(qint64 id) const
{
    // The names map wins over the pool, which is searched only when the id isn't there. An id
    // found in neither shows as a dash.
    if (const auto it = names.constFind(id); it != names.constEnd())
        return *it;
    for (const QList<PoolPerson> &people : pool)
        for (const PoolPerson &p : people)
            if (p.id == id)
                return p.name;
    return QStringLiteral("—");
}

QString CloseInfo::shortName(qint64 id) const
{
    // Cuts at the first space; a name without one, or the dash for an unknown id, stays whole.
    return name(id).section(QLatin1Char(' '), 0, 0);
}

qint64 CloseInfo::bonus(const QString &role) const
{
    // Only a role listed without a bonus gets 0. A key that isn't in the table at all falls
    // through to the share below.
    for (const WageRole &r : wageRoles())
        if (r.key == role && !r.bonus)
            return 0;
    // Rounded to whole money, halves away from zero: 2.5 % of 150050 is 3751.25, which gives 3751,
    // and 2.5 % of 100 gives 3.
    return std::llround(double(income) * pct / 100.0);
}

QString CloseInfo::pctText() const { return decimalText(pct); }

CloseInfo CloseInfo::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/wages/close-info"));
    CloseInfo info;
    info.open = json.flag("open");
    info.pct = json.number("pct");
    // A share of the income: beyond 0…100 % the bonus could outgrow the
    // income and the exact range of the wage sums.
    if (info.pct < 0 || info.pct > 100)
        throw TypeError(QStringLiteral("pct: вне 0…100"));
    info.income = json.money("income");
    const JsonReader pool = json.object("pool");
    for (const QString &role : pool.keys()) {
        QList<PoolPerson> people;
        for (const JsonReader &p : pool.objects(role))
            people << PoolPerson{p.integer("id"), p.text("name")};
        info.pool.insert(role, people);
    }
    const JsonReader team = json.object("team");
    for (const QString &role : team.keys())
        if (const auto id = team.optInteger(role))
            info.team.insert(role, *id);
    // The maps below are keyed by employee ids.
    const JsonReader names = json.object("names");
    for (const QString &key : names.keys()) {
        const qint64 id = names.idKey(key);
        if (const auto name = names.optText(key))
            info.names.insert(id, *name);
    }
    const JsonReader lastBase = json.object("lastBase");
    for (const QString &key : lastBase.keys()) {
        const qint64 id = lastBase.idKey(key);
        // Someone without a last rate gets no entry instead of a 0, so their field starts empty
        // and has to be filled in.
        if (const auto base = lastBase.optInteger(key))
            info.lastBase.insert(id, *base);
    }
    const JsonReader advances = json.object("advances");
    for (const QString &key : advances.keys())
        info.advances.insert(advances.idKey(key), advances.money(key));
    if (const auto bar = json.optObject("barShort"))
        info.barShort = BarShortage{bar->money("amount"), bar->idText("items")};
    return info;
}

void WageEntries::adopt(const CloseInfo &info)
{
    // wageList calls this on each run, so the guard is what keeps the user's choice of people: a
    // later answer with another team no longer changes it.
    if (staffTaken)
        return;
    staffTaken = true;
    for (const WageRole &role : wageRoles()) {
        const auto it = info.team.constFind(role.key);
        // Every role gets an entry, empty when the team has nobody for it.
        staff.insert(role.key, it == info.team.constEnd() ? std::nullopt : std::optional<qint64>(*it));
    }
}

// Tells where a person's advance is shown when they hold several roles. An empty role never equals
// an id, and someone in no role gives an empty key.
QString WageEntries::firstRoleOf(qint64 id) const
{
    for (const WageRole &role : wageRoles())
        if (person(role.key) == id)
            return role.key;
    return {};
}

// The text is kept per person, not per role, so someone in two roles has one rate. The last rate
// is put in only on the first ask; after that even a cleared field stays cleared. The returned
// reference points into the map and lets the caller edit the text, so don't hold it while other
// people's entries are added.
QString &WageEntries::baseText(qint64 id, const CloseInfo &info)
{
    auto it = base.find(id);
    if (it == base.end()) {
        const auto last = info.lastBase.constFind(id);
        it = base.insert(id, last == info.lastBase.constEnd() ? QString() : fieldDigits(*last));
    }
    return *it;
}

qint64 advanceClosed(const CloseInfo &info, WageEntries &entries, qint64 id)
{
    // Without a debt the typed text is ignored, so a leftover figure can't close anything.
    if (info.advOf(id) <= 0)
        return 0;
    // Text that gives no figure closes nothing.
    return typedMoney(entries.advanceText(id)).value_or(0);
}

WageSum wageSum(const CloseInfo &info, WageEntries &entries, const QString &role)
{
    WageSum sum;
    const auto id = entries.person(role);
    if (!id)
        return sum;
    // Stays empty when no rate can be read, which is different from a typed 0.
    sum.base = typedMoney(entries.baseText(*id, info));
    sum.bonus = info.bonus(role);
    // The advance comes off the person's first role only.
    if (entries.firstRoleOf(*id) == role)
        sum.closed = advanceClosed(info, entries, *id);
    return sum;
}

WageList wageList(const CloseInfo &info, WageEntries &entries)
{
    WageList list;
    // Must come before the loop: until the team is taken over, the roles may have no people to
    // read.
    entries.adopt(info);
    QStringList missing;
    // Someone in two roles without a rate is named once. Ids are compared, not names, so two
    // people with the same first name are both listed.
    QSet<qint64> missingIds;
    for (const WageRole &role : wageRoles()) {
        const auto id = entries.person(role.key);
        if (!id)
            continue;
        const auto base = typedMoney(entries.baseText(*id, info));
        if (!base) {
            if (!missingIds.contains(*id)) {
                missingIds.insert(*id);
                missing << info.shortName(*id);
            }
            continue;
        }
        // A person in two roles gets one entry per role, each with the same
        // rate and the same advance: the back end takes the advance once.
        QJsonObject entry{{QStringLiteral("employeeId"), *id},
                          {QStringLiteral("role"), role.key},
                          {QStringLiteral("base"), *base}};
        // The key is sent only for someone who owes; a 0 there means that none of the debt is
        // closed now.
        if (info.advOf(*id) > 0)
            entry.insert(QStringLiteral("advance"), advanceClosed(info, entries, *id));
        list.entries.append(entry);
    }
    // Missing rates are told before an advance that is too large. Entries of people with a rate
    // stay in the list, so callers must look at the refusal and not at whether the list is empty.
    if (!missing.isEmpty()) {
        list.refusal = QStringLiteral("Впишите ЗП: ") + missing.join(QStringLiteral(", "));
        return list;
    }
    for (const QJsonValue &v : std::as_const(list.entries)) {
        const QJsonObject entry = v.toObject();
        const qint64 id = entry.value(QStringLiteral("employeeId")).toInteger();
        // Closing exactly the debt passes; 12000 against a debt of 10000 is refused. An entry
        // without the key reads as 0 and passes.
        if (entry.value(QStringLiteral("advance")).toInteger() > info.advOf(id)) {
            list.refusal = info.shortName(id) + QStringLiteral(": закрыл аванса больше, чем должен");
            return list;
        }
    }
    return list;
}

// Not a coroutine: the entries are read before the call returns.
QCoro::Task<ShiftCloseResult> postShiftClose(qint64 countedCash, QString comment, WageEntries &entries)
{
    const auto &info = closeInfoProvider().value();
    // Before the info is loaded, or when it says nothing is open, the close goes out with no
    // wages. Only the entries are taken here, so a refusal from wageList has to be heeded before
    // this call.
    QJsonArray wages = info && info->open ? wageList(*info, entries).entries : QJsonArray{};
    return shiftController().close(countedCash, std::move(comment), std::move(wages));
}

Provider<CloseInfo> &closeInfoProvider()
{
    return clubRead<CloseInfo>(QStringLiteral("/api/wages/close-info"));
}

QString wageShift(const WageShiftRef &shift)
{
    // Any kind other than DAY reads as the second shift: number 12 with DAY starts "№12 С1".
    // Without an opening time the day is left off.
    QString out = QStringLiteral("№%1 ").arg(shift.number)
                  + (shift.kind == QLatin1String("DAY") ? QStringLiteral("С1") : QStringLiteral("С2"));
    if (!shift.openedAt.isEmpty())
        out += QStringLiteral(" · ") + ddmm(QJsonValue(shift.openedAt));
    return out;
}

namespace {

// 5 → "5", 2.5 → "2.5".
QString percentText(double percent) { return decimalText(percent, 10); }

// Bills, shift options and the wage lines of an advance carry these same three fields, so all are
// read here and wageShift can label each.
WageShiftRef shiftRef(const JsonReader &json)
{
    return {json.integer("number"), json.text("kind"), json.text("openedAt")};
}

std::optional<WageDrawer> drawerOf(const JsonReader &json)
{
    const auto d = json.optObject("drawer");
    // No drawer object means no drawer to pay from, and the pay and advance sheets then start with
    // cash.
    if (!d)
        return std::nullopt;
    return WageDrawer{d->integer("number"), d->money("inCash")};
}

Wage wageOf(const JsonReader &json)
{
    Wage w;
    w.id = json.integer("id");
    w.name = json.text("name");
    w.roleLabel = json.text("roleLabel");
    w.total = json.money("total");
    w.base = json.money("base");
    w.percent = json.number("percent");
    w.bonus = json.money("bonus");
    w.deduction = json.money("deduction");
    // Kept optional, so that wageParts can put its own word in when no note was sent.
    w.deductionNote = json.optText("deductionNote");
    w.advance = json.money("advance");
    w.manual = json.flag("manual");
    return w;
}

WagePaid paidOf(const JsonReader &json)
{
    WagePaid p;
    p.at = json.text("at");
    p.by = json.text("by");
    p.method = json.text("method");
    p.fromCash = json.flag("fromCash");
    p.cashShift = json.optInteger("cashShift");
    p.wallet = json.optText("wallet");
    p.fileIds = json.integers("fileIds");
    if (const auto fixed = json.optObject("fixed"))
        p.fixedReason = fixed->text("reason");
    return p;
}

WageBill billOf(const JsonReader &json, bool paid)
{
    WageBill b;
    b.shiftId = json.integer("shiftId");
    b.shift = shiftRef(json);
    b.total = json.requiredMoney("total");
    for (const JsonReader &w : json.objects("list"))
        b.list << wageOf(w);
    // The unpaid list has no payment to read, so its bills keep the default payment and canFix.
    if (paid) {
        b.paid = paidOf(json.object("paid"));
        b.canFix = json.flag("canFix");
    }
    return b;
}

} // namespace

QString wageParts(const Wage &wage, bool withAdvance)
{
    // Only parts above zero are written. A wage that is just its base gives an empty text, since
    // there is nothing to explain.
    QStringList parts;
    if (wage.bonus > 0)
        parts << QStringLiteral("ставка ") + money(wage.base) + QStringLiteral(" + ") + percentText(wage.percent)
                     + QStringLiteral("% ") + money(wage.bonus);
    if (wage.deduction > 0)
        parts << QStringLiteral("− ") + money(wage.deduction) + QStringLiteral(" · ")
                     + wage.deductionNote.value_or(QStringLiteral("недостача"));
    if (withAdvance && wage.advance > 0)
        parts << QStringLiteral("− аванс ") + money(wage.advance);
    return parts.join(QStringLiteral(" · "));
}

const QList<QPair<QString, QString>> &wageWallets()
{
    static const QList<QPair<QString, QString>> wallets{
        {QStringLiteral("kaspi"), QStringLiteral("Kaspi ИП")},
        {QStringLiteral("clubcash"), QStringLiteral("Отложенный нал")},
        {QStringLiteral("personal"), QStringLiteral("На себя")},
        {QStringLiteral("freedom"), QStringLiteral("Freedom")},
        {QStringLiteral("bed"), QStringLiteral("Под кроватью")},
    };
    return wallets;
}

QString walletLabel(const QString &key)
{
    for (const auto &[k, label] : wageWallets())
        if (k == key)
            return label;
    // A wallet the table doesn't know is shown by its key.
    return key;
}

QString paidText(const WagePaid &paid)
{
    QString how;
    // Money from the drawer is told as such whatever the method says, so this test comes first.
    // Past it, anything but CASH reads as Kaspi.
    if (paid.fromCash)
        how = QStringLiteral("наличными из кассы смены №") + (paid.cashShift ? QString::number(*paid.cashShift) : QString());
    else if (paid.method == QLatin1String("CASH"))
        how = QStringLiteral("наличными");
    else
        how = QStringLiteral("Kaspi");
    QString out = QStringLiteral("Оплачено ") + ddmmHhmm(QJsonValue(paid.at)) + QStringLiteral(" · ") + how;
    if (paid.wallet)
        out += QStringLiteral(" · ") + walletLabel(*paid.wallet);
    out += QStringLiteral(" · ") + paid.by;
    if (paid.fixedReason)
        out += QStringLiteral(" · исправлено: ") + *paid.fixedReason;
    return out;
}

qint64 wageBillsSum(const QList<WageBill> &bills)
{
    return JsonReader::sumOf(bills, [](const WageBill &b) { return b.total; }, QStringLiteral("bills"));
}

Wages Wages::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/wages"));
    Wages w;
    w.canPay = json.flag("canPay");
    QList<qint64> totals;
    for (const JsonReader &b : json.objects("bills")) {
        // The amount to pay is what the home adds up: a bill without it is no answer.
        w.bills << billOf(b, false);
        totals << w.bills.last().total;
    }
    JsonReader::checkSummable(totals, QStringLiteral("bills"));
    for (const JsonReader &b : json.objects("paid"))
        w.paid << billOf(b, true);
    // Unpaid and paid bills are checked as two separate lists, matching wageBillsSum, which adds
    // up one list at a time.
    JsonReader::checkSummable(w.paid, [](const WageBill &b) { return b.total; }, QStringLiteral("paid"));
    w.drawer = drawerOf(json);
    for (const JsonReader &s : json.objects("shifts")) {
        // The team starts empty and stays so when none is told; manualStaffFor then offers all
        // active staff for that shift.
        WageShiftOption option{s.integer("id"), shiftRef(s), {}};
        for (const JsonReader &h : s.objects("team"))
            option.team << WageHand{h.integer("employeeId"), h.text("role")};
        w.shifts << option;
    }
    for (const JsonReader &e : json.objects("staff"))
        w.staff << WageStaff{e.integer("id"), e.text("name"), e.flag("active"), e.text("role")};
    return w;
}

Provider<Wages> &wagesProvider()
{
    // Polled once a minute: 60000 ms.
    return clubRead<Wages>(QStringLiteral("/api/wages"), {.pollMs = 60000, .pollWhileShown = true});
}

QString advanceMethodLabel(const QString &method)
{
    if (method == QLatin1String("DRAWER"))
        return QStringLiteral("из кассы");
    if (method == QLatin1String("CASH"))
        return QStringLiteral("наличными не из кассы");
    if (method == QLatin1String("BANK"))
        return QStringLiteral("Kaspi");
    // An unknown method is shown as received.
    return method;
}

QString writeOffText(const AdvanceWriteOff &w)
{
    QString out = QStringLiteral("− ") + money(w.amount);
    const QString day = ddmm(w.at);
    // Both conditions are needed for the "returned in money" wording. Everything else is told as
    // held from a shift's wage, with the shift's number and half of the day.
    if (w.manual && w.how == QLatin1String("RETURNED")) {
        out += QStringLiteral(" вернул деньгами · ") + day;
        if (w.by)
            out += QStringLiteral(" · отметил ") + firstWord(*w.by);
    } else {
        out += QStringLiteral(" из зарплаты за смену №%1 ").arg(w.number)
               + (w.kind == QLatin1String("DAY") ? QStringLiteral("С1") : QStringLiteral("С2"))
               + QStringLiteral(" · ") + day;
        // A write-off from a wage names who did it only when it was made by hand.
        if (w.manual) {
            out += QStringLiteral(" · вручную");
            if (w.by)
                out += QStringLiteral(", ") + firstWord(*w.by);
        }
    }
    if (!w.note.isEmpty())
        out += QStringLiteral(" · ") + w.note;
    return out;
}

bool Advances::debtorOnShift() const
{
    // False when there are no open advances.
    return std::any_of(open.cbegin(), open.cend(), [](const OpenAdvance &a) { return a.onShift; });
}

Advances Advances::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/advances"));
    Advances a;
    a.can = json.flag("can");
    a.total = json.money("total");
    for (const JsonReader &o : json.objects("open")) {
        OpenAdvance e;
        e.employeeId = o.integer("employeeId");
        e.name = o.text("name");
        e.onShift = o.flag("onShift");
        e.count = o.integer("count");
        e.since = o.time("since");
        e.autoHold = o.flag("auto", true);
        e.left = o.money("left");
        for (const JsonReader &w : o.objects("wages"))
            e.wages << AdvanceWage{w.integer("id"), w.money("total"), shiftRef(w)};
        a.open << e;
    }
    for (const JsonReader &h : json.objects("history")) {
        Advance v;
        v.id = h.integer("id");
        v.name = h.text("name");
        v.amount = h.money("amount");
        v.at = h.time("at");
        v.method = h.text("method");
        v.by = h.text("by");
        v.note = h.text("note");
        v.left = h.money("left");
        // Stays empty for an advance that wasn't cancelled, so its presence is the mark of a
        // cancellation.
        if (const auto c = h.optObject("cancelled"))
            v.cancelled = AdvanceCancel{c->text("by"), c->time("at"), c->text("reason")};
        // The inner history belongs to one advance and lists its write-offs; the outer one lists
        // the advances. The values are filled in by position, so they must follow the order of the
        // struct's fields.
        for (const JsonReader &w : h.objects("history"))
            v.history << AdvanceWriteOff{w.money("amount"), w.time("at"), w.text("how"), w.flag("manual"),
                                         w.optText("by"), w.text("note"), w.integer("number"), w.text("kind")};
        a.history << v;
    }
    for (const JsonReader &e : json.objects("staff"))
        a.staff << AdvanceStaff{e.integer("id"), e.text("name")};
    a.drawer = drawerOf(json);
    return a;
}

namespace {

ProviderFamily<QString, Advances> &advancesFamily()
{
    // The key is ignored, as there is one list of advances. The family exists so that
    // advancesProvider and reloadAdvances reach the same entry.
    return scopeFamily<QString, Advances>([](const QString &) {
               return []() -> QCoro::Task<Advances> {
                   co_return Advances::fromJson(co_await apiProvider().get(QStringLiteral("/api/advances")));
               };
           },
           // A failed read is retried while watched, so the home's card is
           // back before the next poll; a tap on the advance tile still tells
           // the failure of its own read.
           {.retry = true, .pollMs = 60000, .pollWhileShown = true});
}

} // namespace

Provider<Advances> &advancesProvider() { return advancesFamily().get(QString()); }

// Goes through the family, so it needs no key and covers whatever entry is held.
void reloadAdvances() { advancesFamily().invalidateAll(); }
