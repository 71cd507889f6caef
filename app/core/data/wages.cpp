#include "core/data/wages.h"

#include <QSet>

#include <cmath>

#include "core/api.h"
#include "core/formats.h"
#include "core/json_reader.h"

const QList<WageRole> &wageRoles()
{
    static const QList<WageRole> roles{
        {QStringLiteral("cashier"), QStringLiteral("Кассир"), true},
        {QStringLiteral("operator"), QStringLiteral("Оператор"), true},
        {QStringLiteral("cleaner"), QStringLiteral("Клинер"), false},
    };
    return roles;
}

QString CloseInfo::name(qint64 id) const
{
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
    return name(id).section(QLatin1Char(' '), 0, 0);
}

qint64 CloseInfo::bonus(const QString &role) const
{
    for (const WageRole &r : wageRoles())
        if (r.key == role && !r.bonus)
            return 0;
    return std::llround(double(income) * pct / 100.0);
}

QString CloseInfo::pctText() const { return QString::number(pct, 'g', 12); }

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
    if (staffTaken)
        return;
    staffTaken = true;
    for (const WageRole &role : wageRoles()) {
        const auto it = info.team.constFind(role.key);
        staff.insert(role.key, it == info.team.constEnd() ? std::nullopt : std::optional<qint64>(*it));
    }
}

QString WageEntries::firstRoleOf(qint64 id) const
{
    for (const WageRole &role : wageRoles())
        if (person(role.key) == id)
            return role.key;
    return {};
}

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
    if (info.advOf(id) <= 0)
        return 0;
    return parseMoney(entries.advanceText(id)).value_or(0);
}

WageSum wageSum(const CloseInfo &info, WageEntries &entries, const QString &role)
{
    WageSum sum;
    const auto id = entries.person(role);
    if (!id)
        return sum;
    sum.base = parseMoney(entries.baseText(*id, info));
    sum.bonus = info.bonus(role);
    // The advance comes off the person's first role only.
    if (entries.firstRoleOf(*id) == role)
        sum.closed = advanceClosed(info, entries, *id);
    return sum;
}

WageList wageList(const CloseInfo &info, WageEntries &entries)
{
    WageList list;
    entries.adopt(info);
    QStringList missing;
    QSet<qint64> missingIds;
    for (const WageRole &role : wageRoles()) {
        const auto id = entries.person(role.key);
        if (!id)
            continue;
        const auto base = parseMoney(entries.baseText(*id, info));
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
        if (info.advOf(*id) > 0)
            entry.insert(QStringLiteral("advance"), advanceClosed(info, entries, *id));
        list.entries.append(entry);
    }
    if (!missing.isEmpty()) {
        list.refusal = QStringLiteral("Впишите ЗП: ") + missing.join(QStringLiteral(", "));
        return list;
    }
    for (const QJsonValue &v : std::as_const(list.entries)) {
        const QJsonObject entry = v.toObject();
        const qint64 id = entry.value(QStringLiteral("employeeId")).toInteger();
        if (entry.value(QStringLiteral("advance")).toInteger() > info.advOf(id)) {
            list.refusal = info.shortName(id) + QStringLiteral(": закрыл аванса больше, чем должен");
            return list;
        }
    }
    return list;
}

Provider<CloseInfo> &closeInfoProvider()
{
    return scopeFamily<QString, CloseInfo>([](const QString &) {
               return []() -> QCoro::Task<CloseInfo> {
                   co_return CloseInfo::fromJson(
                       co_await apiProvider().get(QStringLiteral("/api/wages/close-info")));
               };
           }).get(QString());
}

qint64 Wages::billsTotal() const
{
    qint64 sum = 0;
    for (const WageBill &b : bills)
        sum += b.total;
    return sum;
}

Wages Wages::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/wages"));
    Wages w;
    w.canPay = json.flag("canPay");
    QList<qint64> totals;
    for (const JsonReader &b : json.objects("bills")) {
        // The amount to pay is what the home adds up: a bill without it is no answer.
        totals << b.requiredMoney("total");
        w.bills << WageBill{totals.last()};
    }
    JsonReader::checkSummable(totals, QStringLiteral("bills"));
    return w;
}

Provider<Wages> &wagesProvider()
{
    return scopeFamily<QString, Wages>([](const QString &) {
               return []() -> QCoro::Task<Wages> {
                   co_return Wages::fromJson(co_await apiProvider().get(QStringLiteral("/api/wages")));
               };
           }, {.pollMs = 60000, .pollWhileShown = true}).get(QString());
}

Advances Advances::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/advances"));
    return Advances{json.flag("can"), json.money("total")};
}

namespace {

ProviderFamily<QString, Advances> &advancesFamily()
{
    return scopeFamily<QString, Advances>([](const QString &) {
               return []() -> QCoro::Task<Advances> {
                   co_return Advances::fromJson(co_await apiProvider().get(QStringLiteral("/api/advances")));
               };
           },
           // A tap on the advance tile reads once and tells its failure.
           {.retry = false});
}

} // namespace

Provider<Advances> &advancesProvider() { return advancesFamily().get(QString()); }

void reloadAdvances() { advancesFamily().invalidateAll(); }
