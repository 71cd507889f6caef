/*
 * Turns the home answer into plain value structs and holds the small text rules of the page.
 * HomeData::fromJson() drives the reading and hands the shift, the recap and the news lists to the
 * helpers above it. Blocks the answer may lack stay empty optionals, while a missing recap or
 * recap.shifts ends the whole reading with a TypeError. The lists whose figures are added up later
 * are checked as they are read, and newsSum() and recapSum() then add the same fields. The
 * greeting, badge and amount helpers keep no state and work from their arguments alone.
 */
#include "core/data/home.h"

#include <QHash>

#include <cmath>

#include "core/api.h"
#include "core/data/club_read.h"
#include "core/day_text.h"
#include "core/json_reader.h"

namespace {

// Reads one list of the news under key. The sign of each amount is dropped first, so -5000 and
// 5000 both count as 5000, and the check at the end runs on these stored values, the ones
// newsSum() adds.
QList<NewsEntry> entries(const JsonReader &news, const char *key)
{
    QList<NewsEntry> out;
    for (const JsonReader &e : news.objects(key)) {
        NewsEntry n;
        n.amount = qAbs(e.money("amount"));
        n.at = e.time("at");
        n.time = e.text("time");
        n.by = e.text("by");
        n.guest = e.text("guest");
        n.reason = e.text("reason");
        n.text = e.text("text");
        n.type = e.text("type");
        out << n;
    }
    // A tile and its sheet add each list up.
    JsonReader::checkSummable(out, [](const NewsEntry &n) { return n.amount; }, news.path() + QLatin1Char('.') + QLatin1String(key));
    return out;
}

HomeShift shiftOf(const JsonReader &s)
{
    HomeShift shift;
    shift.openedAt = s.time("openedAt");
    shift.kind = s.optText("kind");
    const JsonReader team = s.object("team");
    const QJsonObject ids = s.object("teamIds").object();
    for (const HomeSlot &slot : homeSlots()) {
        // A slot without a name gets no entry at all, so a lookup in team tells "nobody" from a
        // name without a special value.
        if (const auto name = team.optText(slot.key))
            shift.team.insert(slot.key, *name);
        // A non-integer id counts as absent: the box is then not a link.
        const QJsonValue id = ids.value(slot.key);
        // A missing key or a text such as "5" is no double and is passed over; 7 and 7.0 are kept,
        // 7.5 is not.
        if (id.isDouble() && std::isfinite(id.toDouble()) && std::trunc(id.toDouble()) == id.toDouble())
            shift.teamIds.insert(slot.key, id.toInteger(qint64(id.toDouble())));
    }
    return shift;
}

Recap recapOf(const JsonReader &json)
{
    // Tested by hand so that an absent recap is refused under its own name. The shifts get the
    // same test below, because an absent list would otherwise read as an empty one and the chart's
    // sum as 0.
    if (!json.has("recap"))
        throw TypeError(QStringLiteral("recap: нет значения"));
    const JsonReader recap = json.object("recap");
    if (!recap.has("shifts"))
        throw TypeError(QStringLiteral("recap.shifts: нет значения"));
    Recap r;
    // Yesterday may be missing as a whole, but once present its income, take and expenses must be
    // there; only the usual figure and the percentage may be absent.
    if (const auto y = recap.optObject("yesterday")) {
        RecapDay day;
        day.wd = y->text("wd");
        day.date = y->text("date");
        day.income = y->requiredMoney("income");
        day.usual = y->optInteger("usual");
        day.vsUsualPct = y->optNumber("vsUsualPct");
        day.ownerTook = y->requiredMoney("ownerTook");
        day.expenses = y->requiredMoney("expenses");
        r.yesterday = day;
    }
    for (const JsonReader &s : recap.objects("shifts"))
        r.shifts << RecapShift{s.requiredMoney("total"), s.text("kind"), s.text("date"), s.flag("yesterday")};
    JsonReader::checkSummable(r.shifts, [](const RecapShift &s) { return s.total; }, QStringLiteral("recap.shifts"));
    return r;
}

} // namespace

qint64 newsSum(const QList<NewsEntry> &entries)
{
    return JsonReader::sumOf(entries, [](const NewsEntry &n) { return n.amount; }, QStringLiteral("news"));
}

qint64 recapSum(const QList<RecapShift> &shifts)
{
    return JsonReader::sumOf(shifts, [](const RecapShift &s) { return s.total; }, QStringLiteral("recap.shifts"));
}

const QList<HomeSlot> &homeSlots()
{
    // Built once on the first call, so the returned reference stays valid. The keys double as the
    // field names shiftOf() looks up in team and teamIds, so they must match the answer.
    static const QList<HomeSlot> slots{
        {QStringLiteral("cashier"), QStringLiteral("Кассир")},
        {QStringLiteral("operator"), QStringLiteral("Оператор")},
        {QStringLiteral("bartender"), QStringLiteral("Бармен")},
        {QStringLiteral("cleaner"), QStringLiteral("Клинер")},
    };
    return slots;
}

HomeData HomeData::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/home"));
    HomeData d;
    if (const auto s = json.optObject("shift"))
        d.shift = shiftOf(*s);
    d.lastClosedAt = json.optTime("lastClosedAt");
    for (const JsonReader &r : json.objects("recent"))
        d.recent << RecentShift{r.text("kind"), r.text("date"), r.text("cashier")};
    d.recap = recapOf(json);
    if (const auto n = json.optObject("news")) {
        HomeNews news;
        news.open = n->optFlag("open").value_or(false);
        news.openedAt = n->time("openedAt");
        news.coll = entries(*n, "coll");
        news.exp = entries(*n, "exp");
        news.owner = entries(*n, "owner");
        news.debt = entries(*n, "debt");
        news.refund = entries(*n, "refund");
        for (const JsonReader &i : n->objects("issues"))
            news.issues << PcIssue{i.integer("pc"), i.text("text")};
        // Leaves three cases apart: no rounds block, a block whose last round is absent, and one
        // with its time and name.
        if (const auto rounds = n->optObject("rounds")) {
            HallRounds h;
            if (const auto last = rounds->optObject("last"))
                h.last = qMakePair(last->time("at"), last->text("by"));
            h.count = rounds->integer("count");
            news.rounds = h;
        }
        news.roundLate = n->optFlag("roundLate").value_or(false);
        d.news = news;
    }
    if (const auto i = json.optObject("invoices")) {
        const JsonReader paid = i->object("paidToday");
        // Filled by position: waiting, waitingTotal, paidTotal, paidCount. All four are qint64, so
        // a changed field order in ReceiptsDay would still compile and swap counts with sums.
        d.invoices = ReceiptsDay{i->integer("waiting"), i->money("waitingTotal"), paid.money("total"),
                                 paid.integer("count")};
    }
    return d;
}

Provider<HomeData> &homeProvider()
{
    return clubRead<HomeData>(QStringLiteral("/api/home"), {.pollMs = 60000, .pollWhileShown = true});
}

void followHomeReads(ProviderBase &records)
{
    // The mark is a property on the provider itself, so it goes away with that instance and a
    // newly made one is wired again. Without it, each further call would ask to follow the home's
    // reads once more.
    if (records.property("followsHome").toBool())
        return;
    records.setProperty("followsHome", true);
    records.followReads(&homeProvider());
}

QString greetingFor(int clubHour)
{
    // The bands include both ends: 5 to 11, 12 to 17, 18 to 22. Hour 23 and hours 0 to 4 match
    // none and fall through to the night greeting.
    if (clubHour >= 5 && clubHour <= 11)
        return QStringLiteral("Доброе утро");
    if (clubHour >= 12 && clubHour <= 17)
        return QStringLiteral("Добрый день");
    if (clubHour >= 18 && clubHour <= 22)
        return QStringLiteral("Добрый вечер");
    return QStringLiteral("Доброй ночи");
}

QString firstWord(const QString &name) { return name.section(QLatin1Char(' '), 0, 0); }

QString homeTitle(int clubHour, const QString &name)
{
    const QString greeting = greetingFor(clubHour);
    return name.isEmpty() ? greeting : greeting + QStringLiteral(", ") + firstWord(name);
}

QString defaultShiftKind(int clubHour)
{
    // Hour 8 is in and hour 20 is out. These bounds are separate from the greeting's: at 6 the
    // page says "Доброе утро" while the kind is still NIGHT.
    return clubHour >= 8 && clubHour < 20 ? QStringLiteral("DAY") : QStringLiteral("NIGHT");
}

QString shiftBadge(const QString &kind)
{
    return kind == QLatin1String("DAY") ? QStringLiteral("С1") : QStringLiteral("С2");
}

QString dayMonth(const QString &date)
{
    const auto day = clubDayOf(date);
    return day ? day->toString(QStringLiteral("dd.MM")) : QString();
}

QString shortAmount(qint64 amount)
{
    // Halves away from zero, as llround does.
    if (amount >= 1000000) {
        // Below ten million one decimal is kept by counting in tenths: 1 540 000 gives 15.4,
        // rounded to 15, shown as "1,5 млн". The zero stays too, so 1 000 000 reads "1,0 млн".
        // From ten million on, whole millions are enough: 12 400 000 is "12 млн".
        if (amount < 10000000) {
            const qint64 tenths = std::llround(double(amount) / 100000.0);
            return QString::number(tenths / 10) + QLatin1Char(',') + QString::number(tenths % 10)
                   + QStringLiteral(" млн");
        }
        return QString::number(std::llround(double(amount) / 1000000.0)) + QStringLiteral(" млн");
    }
    // 234 500 gives 234.5 and rounds up to "235к". Anything under 1000 is printed in full below.
    if (amount >= 1000)
        return QString::number(std::llround(double(amount) / 1000.0)) + QStringLiteral("к");
    return QString::number(amount);
}

QString onWeekday(const QString &weekday)
{
    // The lower-case copy serves only the comparisons, so "Среда" is found and gives "в среду".
    const QString day = weekday.trimmed().toLower();
    if (day == QStringLiteral("вторник"))
        return QStringLiteral("во вторник");
    // Lists just the days whose accusative differs. The others, such as "понедельник", are not
    // found and come back trimmed but otherwise as sent.
    static const QHash<QString, QString> accusative{{QStringLiteral("среда"), QStringLiteral("среду")},
                                                    {QStringLiteral("пятница"), QStringLiteral("пятницу")},
                                                    {QStringLiteral("суббота"), QStringLiteral("субботу")}};
    return QStringLiteral("в ") + accusative.value(day, weekday.trimmed());
}
