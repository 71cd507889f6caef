/*
 * Reads the zones answer of a month into hall records, puts their figures into display text and
 * reckons a what-if plan of the halls' monthly takings. Each month key has its provider: refetch()
 * marks the month and resets the provider, and the next read takes the mark and asks with force=1.
 * An answer that still reports loading keeps the provider polling until a read ends otherwise. The
 * planner works on rows of typed text: fact() makes them from the halls, rowMonth() turns a row
 * into a month's money, and totals() sets plan against fact. PlannerState keeps the typed plan for
 * one club at a time.
 */
#include "core/data/zones.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

#include "core/api.h"
#include "core/errors.h"
#include "core/figures.h"
#include "core/formats.h"
#include "core/json_reader.h"
#include "core/scope.h"

namespace {

// A value the page only shows as sent: a text, or a number written out.
QString shown(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    // Fifteen significant digits keep 0.1 as "0.1" and 12 as "12"; from 10^15 on the number turns
    // to exponent form.
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("да") : QStringLiteral("нет");
    // A missing key, null, an array or an object all read as empty text.
    return {};
}

} // namespace

// The counts are read apart from their lists and not compared with them, so moneyCount,
// ordersCount and seatsCount may exceed the entries present. Guest, time and seat labels go
// through shown(), which takes a text or a number; sums go through the reader's money().
ZoneRecord ZoneRecord::fromJson(const JsonReader &j)
{
    ZoneRecord z;
    z.key = j.text("key");
    z.name = j.text("name");
    z.pcCount = j.integer("pcCount");
    z.total = j.money("total");
    z.time = j.money("time");
    z.bar = j.money("bar");
    z.barQty = j.integer("barQty");
    z.bonus = j.money("bonus");
    z.minutes = j.number("minutes");
    z.seats = j.integer("seats");
    z.guests = j.integer("guests");
    z.load = j.number("load");
    z.perPc = j.money("perPc");
    for (const JsonReader &m : j.objects("money"))
        z.money << ZoneGuest{shown(m.object(), "guest"), m.money("sum")};
    z.moneyCount = j.integer("moneyCount");
    for (const JsonReader &t : j.objects("top"))
        z.top << ZoneTop{t.text("name"), t.integer("qty"), t.money("sum")};
    for (const JsonReader &o : j.objects("orders"))
        z.orders << ZoneOrder{o.text("name"), o.integer("qty"), shown(o.object(), "when"), shown(o.object(), "guest"),
                              shown(o.object(), "n"), o.money("sum")};
    z.ordersCount = j.integer("ordersCount");
    for (const JsonReader &s : j.objects("seatList"))
        z.seatList << ZoneSeat{shown(s.object(), "guest"), shown(s.object(), "when"), shown(s.object(), "n"),
                               s.flag("live"), s.number("min")};
    z.seatsCount = j.integer("seatsCount");
    for (const JsonReader &p : j.objects("pcs"))
        z.pcs << ZonePc{shown(p.object(), "n"), p.money("time"), p.money("bar"), p.number("minutes")};
    return z;
}

ZonesPayload ZonesPayload::fromJson(const QJsonValue &answer)
{
    const JsonReader j = JsonReader::answer(answer, QStringLiteral("/api/zones"));
    ZonesPayload p;
    // Only true counts as loading, only false as Langame off.
    p.loading = j.object().value(QStringLiteral("loading")) == QJsonValue(true);
    p.langameOff = j.object().value(QStringLiteral("langameOn")) == QJsonValue(false);
    if (j.has("progress"))
        p.progress = shown(j.object(), "progress");
    p.error = j.text("error");
    // Kept apart from the list so that an empty hall list differs from an answer without the key:
    // ready() accepts the first and refuses the second.
    p.hasZones = j.has("zones");
    for (const JsonReader &z : j.objects("zones"))
        p.zones << ZoneRecord::fromJson(z);
    // The page adds each figure over the halls.
    for (qint64 ZoneRecord::*figure : {&ZoneRecord::total, &ZoneRecord::time, &ZoneRecord::bar, &ZoneRecord::bonus})
        JsonReader::checkSummable(p.zones, [figure](const ZoneRecord &z) { return z.*figure; }, QStringLiteral("zones"));
    // Stays empty when absent, which otherMoney() treats differently from zero hours.
    p.hours = j.optNumber("hours");
    return p;
}

namespace Zones {

QString path(const QDate &month, bool force)
{
    // The month is padded to two digits, so March gives "03". This must match the spelling of
    // monthKey().
    const QString key =
        QStringLiteral("%1-%2").arg(month.year(), 4, 10, QLatin1Char('0')).arg(month.month(), 2, 10, QLatin1Char('0'));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("month"), key);
    if (force)
        q.addQueryItem(QStringLiteral("force"), QStringLiteral("1"));
    return QStringLiteral("/api/zones?") + q.toString(QUrl::FullyEncoded);
}

qint64 sumOf(const QList<ZoneRecord> &zones, qint64 ZoneRecord::*figure)
{
    return JsonReader::sumOf(zones, [figure](const ZoneRecord &z) { return z.*figure; }, QStringLiteral("zones"));
}

// Below 60 the minutes are rounded and stand alone. Above that, 125 gives 2 whole hours and a rest
// of 5, so "2 ч 5 мин". A rest that rounds to 0 is left out, and from 6000 minutes on only the
// hours are written.
QString hrs(double minutes)
{
    if (minutes < 60)
        return QString::number(std::llround(minutes)) + QStringLiteral(" мин");
    const qint64 whole = qint64(minutes);
    const qint64 hours = whole / 60;
    const double rest = minutes - double(hours * 60);
    QString s = groupByThree(QString::number(hours), QChar(0x00A0)) + QStringLiteral(" ч");
    const qint64 restShown = std::llround(rest);
    if (restShown != 0 && minutes < 6000)
        s += QLatin1Char(' ') + QString::number(restShown) + QStringLiteral(" мин");
    return s;
}

qint64 bestTotal(const QList<ZoneRecord> &zones)
{
    // Starting from 1 keeps the result at 1 or more, even for an empty list or halls without
    // takings.
    qint64 best = 1;
    for (const ZoneRecord &z : zones)
        if (!z.none())
            best = std::max(best, z.total);
    return best;
}

// The load is a fraction: 0.47 reads "47%".
QString loadText(double load) { return QString::number(std::llround(load * 100)) + QLatin1Char('%'); }

QList<QPair<QString, QString>> sheetTabs(const ZoneRecord &zone)
{
    QList<QPair<QString, QString>> tabs{{QStringLiteral("guests"), QStringLiteral("Гости")},
                                        {QStringLiteral("orders"), QStringLiteral("Заказы")}};
    if (!zone.none())
        tabs << qMakePair(QStringLiteral("seats"), QStringLiteral("Посадки"))
             << qMakePair(QStringLiteral("pcs"), QStringLiteral("ПК"));
    return tabs;
}

QString more(qsizetype shown, qint64 count)
{
    if (count <= shown)
        return {};
    return QStringLiteral("Показаны первые %1 из %2").arg(shown).arg(count);
}

// Sorts its own copy, so the caller's list keeps its order. PCs with equal time plus bar money
// stay in the order they came in.
QList<ZonePc> pcsByTakings(QList<ZonePc> pcs)
{
    std::stable_sort(pcs.begin(), pcs.end(),
                     [](const ZonePc &a, const ZonePc &b) { return a.time + a.bar > b.time + b.bar; });
    return pcs;
}

} // namespace Zones

namespace {

// Months whose next read is «Обновить»'s: taken by the read as it starts.
QSet<QString> &forcedMonths()
{
    // One set serves the whole process, and a mark stays in it until a read of that month removes
    // it.
    static QSet<QString> months;
    return months;
}

// Drops the day, so two dates of the same month lead to the same key.
QString monthKey(const QDate &month) { return month.toString(QStringLiteral("yyyy-MM")); }

} // namespace

namespace Zones {

Provider<ZonesPayload> &provider(const QDate &month)
{
    Provider<ZonesPayload> &p =
        scopeFamily<QString, ZonesPayload>(
            [](const QString &key) {
                return [key]() -> QCoro::Task<ZonesPayload> {
                    // remove() tells whether the mark was there and clears it in one step, so one
                    // mark forces one read. It runs before the request is awaited, so a mark set
                    // meanwhile is left for the following read.
                    const bool force = forcedMonths().remove(key);
                    // The key has no day, so parsing yields the first of the month.
                    const QDate first = QDate::fromString(key, QStringLiteral("yyyy-MM"));
                    co_return ZonesPayload::fromJson(co_await apiProvider().get(path(first, force)));
                };
            },
            {.retry = false})
            .get(monthKey(month));
    // provider() may be called many times for one month; the property makes sure the signal is
    // connected once and not again on each call.
    if (!p.property("reasks").toBool()) {
        p.setProperty("reasks", true);
        // The re-ask is the month's poll, running only while the back end
        // says it still loads; any other end of a read stops it.
        const auto reask = [&p] {
            // The error check matters because a value from an earlier answer may still say loading
            // after a later read failed; without it the poll would go on.
            const bool loading = p.value() && p.value()->loading && !p.hasError();
            p.setPollInterval(loading ? reaskMs : 0);
        };
        QObject::connect(&p, &ProviderBase::settled, &p, reask);
        // Sets the poll from the present state too, since a read may have settled before the
        // connection was made.
        reask();
    }
    return p;
}

void refetch(const QDate &month)
{
    Provider<ZonesPayload> &p = provider(month);
    // The mark must go in before the reset: a read set off by the reset would otherwise start
    // without force=1.
    forcedMonths().insert(monthKey(month));
    p.reset();
}

bool busy(const Provider<ZonesPayload> &p)
{
    // The last part covers the pause between two polls, when no request runs but the last answer
    // still said loading.
    return p.inFlight() || p.isLoading() || (p.value() && p.value()->loading && !p.hasError());
}

bool ready(const Provider<ZonesPayload> &p)
{
    // Once not busy, the month still needs an answer that carries zones and has an empty error
    // text.
    return !busy(p) && !p.hasError() && p.value() && p.value()->hasZones && p.value()->error.isEmpty();
}

} // namespace Zones

// ---------------------------------------------------------------------------

namespace Planner {

// Keeps only the digits 0-9 and points, so "1 500" reads 1500 and the result is never negative.
// Empty text, or text with two points such as "1.2.3", does not parse and counts as 0.
double n(const QString &text)
{
    QString kept;
    for (const QChar c : text)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'))
            kept += c;
    bool ok = false;
    const double v = kept.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

// Rounds to the nearest ten: 1234 gives 1230, 1235 gives 1240.
qint64 r10(double x) { return std::llround(x / 10) * 10; }

double rowMonth(const PlanRow &row)
{
    // A load over 100 counts as 100, so a row still being typed can't exceed full use.
    const double load = std::clamp(n(row.load), 0.0, 100.0);
    // PCs times 720 hours times load times hourly money: 10 PCs at 30 % are 2160 hours, and at 100
    // plus 20 an hour that makes 259 200.
    return n(row.pcs) * 720 * load / 100 * (n(row.price) + n(row.bar));
}

QString numberText(const QString &typed)
{
    QString kept;
    bool point = false;
    for (const QChar c : typed) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            kept += c;
        } else if (c == QLatin1Char('.') && !point) {
            // Only the first point is kept, so "1.2.5" becomes "1.25", where n() would give 0.
            point = true;
            kept += c;
        }
    }
    return kept;
}

std::optional<QString> fieldProblem(const QString &key, const QString &typed)
{
    const QString t = typed.trimmed();
    // An empty field is no problem; n() counts it as 0.
    if (t.isEmpty())
        return std::nullopt;
    // Text that the filter would change is refused, so "1,5" fails here because of its comma. The
    // later checks can rely on plain digits with at most one point.
    if (numberText(t) != t)
        return QStringLiteral("Только цифры");
    if (figureTooLong(t))
        return tooLongText();
    if (key == QLatin1String("load") && n(t) > 100)
        return QStringLiteral("Не больше 100 %");
    return std::nullopt;
}

std::optional<QString> moneyProblem(const QString &typed) { return moneyTextProblem(typed); }

QList<PlanRow> fact(const QList<ZoneRecord> &zones)
{
    QList<PlanRow> rows;
    for (const ZoneRecord &z : zones) {
        if (z.none())
            continue;
        // Hourly prices come from takings over hours: 152 340 in 6000 minutes is 1523.4 an hour,
        // shown as "1520". Without minutes both prices are "0", which avoids dividing by zero.
        // Since the texts are rounded, a month reckoned from them may differ slightly from the
        // real takings.
        const double h = z.minutes / 60;
        rows << PlanRow{z.key,
                        z.name,
                        QString::number(z.pcCount),
                        QString::number(std::llround(z.load * 100)),
                        h > 0 ? QString::number(r10(double(z.time) / h)) : QStringLiteral("0"),
                        h > 0 ? QString::number(r10(double(z.bar) / h)) : QStringLiteral("0")};
    }
    return rows;
}

// Takes the first hall whose none() holds and scales its takings to 720 hours: 50 000 over 240
// hours gives 150 000. Without such a hall the sum is 0.
double otherMoney(const ZonesPayload &payload)
{
    for (const ZoneRecord &z : payload.zones) {
        if (!z.none())
            continue;
        const double hours = payload.hours.value_or(1);
        // No hours at all: nothing to spread the takings over.
        return hours > 0 ? double(z.total) / hours * 720 : 0;
    }
    return 0;
}

QString payback(double investment, double difference)
{
    // Checked first, so without an investment the dash shows even when the plan loses money.
    if (investment <= 0)
        return QStringLiteral("—");
    // Also keeps the division below from meeting zero or a negative difference.
    if (difference <= 0)
        return QStringLiteral("не окупится");
    const double months = investment / difference;
    if (months < 1)
        return QStringLiteral("меньше месяца");
    // One decimal, with ".0" cut and a comma as the mark: 500 000 at 200 000 a month gives "2,5
    // мес.", 600 000 gives "3 мес.".
    QString s = QString::number(std::round(months * 10) / 10, 'f', 1);
    if (s.endsWith(QLatin1String(".0")))
        s.chop(2);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s + QStringLiteral(" мес.");
}

Totals totals(const QList<PlanRow> &factRows, const QList<PlanRow> &plan, double other, const QString &investment,
              const QString &costs)
{
    Totals t;
    t.other = other;
    // The other takings go into both months, so they raise the totals but cancel out of the
    // difference.
    t.factMonth = other;
    t.planMonth = other;
    for (const PlanRow &r : factRows) {
        t.factMonth += rowMonth(r);
        t.factPcs += qint64(n(r.pcs));
    }
    for (const PlanRow &r : plan) {
        t.planMonth += rowMonth(r);
        t.planPcs += qint64(n(r.pcs));
    }
    t.costs = n(costs);
    // Costs are taken off each month: a plan of 1 300 000 against 1 000 000 with costs of 100 000
    // leaves 200 000, and payback() divides the investment by that.
    t.difference = t.planMonth - t.factMonth - t.costs;
    t.payback = payback(n(investment), t.difference);
    return t;
}

QString differenceText(double difference)
{
    // The sign is written here, so money() gets the absolute value; zero reads with a plus.
    return (difference >= 0 ? QStringLiteral("+") : QStringLiteral("−")) + money(std::abs(difference));
}

qint64 change(const PlanRow &row, const std::optional<PlanRow> &factRow)
{
    // A row without a fact row counts with its whole month as the change.
    return std::llround(rowMonth(row) - (factRow ? rowMonth(*factRow) : 0.0));
}

QString changeLine(const PlanRow &row, const std::optional<PlanRow> &factRow)
{
    const qint64 c = change(row, factRow);
    // The line depends on money alone: a changed PC count whose change in money rounds to 0 gives
    // no text.
    if (c == 0)
        return {};
    QString s;
    // Going from 10 to 12 PCs, with the load and prices of a 259 200 month, starts with "было 10
    // ПК → 12 ПК · " without the second "ПК", then a plus and 51 840.
    if (factRow && n(factRow->pcs) != n(row.pcs))
        s = QStringLiteral("было ") + factRow->pcs + QStringLiteral(" ПК → ") + QString::number(qint64(n(row.pcs)))
            + QStringLiteral(" · ");
    s += (c > 0 ? QStringLiteral("+") : QStringLiteral("−")) + money(qint64(std::llabs(c)));
    if (!factRow)
        s += QStringLiteral(" (новый)");
    return s;
}

QString minusPcs(const QString &pcs)
{
    // Goes no lower than 0, so "0" and unreadable text both give "0".
    return QString::number(std::clamp<qint64>(qint64(n(pcs)) - 1, 0, 999));
}

QString plusPcs(const QString &pcs) { return QString::number(qint64(n(pcs)) + 1); }

PlanRow added(const QList<PlanRow> &factRows, const QString &pick, qint64 micros)
{
    // The id is only as unique as micros, so two rows added with the same value would share it.
    const QString id = QStringLiteral("new") + QString::number(micros);
    for (const PlanRow &r : factRows) {
        if (r.id != pick)
            continue;
        // Copies the fact row, not the row as edited in the plan. A pick that matches no fact row
        // falls through to the starter hall below.
        PlanRow copy = r;
        copy.id = id;
        copy.name = r.name + QStringLiteral(" (новый)");
        return copy;
    }
    return {id, QStringLiteral("Новый зал"), QStringLiteral("1"), QStringLiteral("30"), QStringLiteral("1500"),
            QStringLiteral("100")};
}

// Needs both a "solo" and a "duo" row, the first of each if repeated, and returns nothing
// otherwise. The "common" and "duo" rows are left out, the others keep their order, and the five
// new halls follow them.
std::optional<QList<PlanRow>> example(const QList<PlanRow> &factRows)
{
    std::optional<PlanRow> solo, duo;
    for (const PlanRow &r : factRows) {
        if (r.id == QLatin1String("solo") && !solo)
            solo = r;
        if (r.id == QLatin1String("duo") && !duo)
            duo = r;
    }
    if (!solo || !duo)
        return std::nullopt;
    QList<PlanRow> plan;
    for (const PlanRow &r : factRows)
        if (r.id != QLatin1String("common") && r.id != QLatin1String("duo"))
            plan << r;
    // Takes the row by value, so the fact rows stay as they are; load, prices and PC count carry
    // over.
    auto copy = [](PlanRow r, const char *id, const QString &name) {
        r.id = QLatin1String(id);
        r.name = name;
        return r;
    };
    PlanRow squad = copy(*duo, "squad", QStringLiteral("SQUAD (бывший Duo)"));
    // The squad hall is the duo hall with two more PCs: 5 becomes 7.
    squad.pcs = QString::number(qint64(n(duo->pcs)) + 2);
    plan << squad;
    plan << copy(*solo, "new-solo1", QStringLiteral("SOLO 2 (вместо Common)"));
    plan << copy(*solo, "new-solo2", QStringLiteral("SOLO 3 (вместо Common)"));
    plan << copy(*duo, "new-duo1", QStringLiteral("DUO 2 (вместо Common)"));
    plan << copy(*duo, "new-duo2", QStringLiteral("DUO 3 (вместо Common)"));
    return plan;
}

} // namespace Planner

PlannerState &PlannerState::get()
{
    return Scope::current().single<PlannerState>([] { return new PlannerState; });
}

void PlannerState::forClub(const QString &club)
{
    // The same club keeps what was typed; another one empties it before its name is stored, so a
    // plan never carries over between clubs.
    if (club == _club)
        return;
    clear();
    _club = club;
}

// Leaves the club name alone, so a later forClub() with the same club still changes nothing.
void PlannerState::clear()
{
    plan.reset();
    investment.clear();
    costs.clear();
}
