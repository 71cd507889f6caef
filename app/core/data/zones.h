#pragma once
// What each hall of the club brought in during one month, from the figures
// the back end draws from Langame (GET /api/zones?month=YYYY-MM). Fetching a
// month takes the back end a while: it answers "loading" meanwhile, and the
// month's provider asks again every 2 s until the figures come.
//
// The hall planner works on the same figures: its arithmetic and its one
// process-wide plan are here too.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include "core/provider.h"

class JsonReader;

struct ZoneGuest {
    QString guest;
    qint64 sum = 0;
    bool operator==(const ZoneGuest &) const = default;
};
struct ZoneTop {
    QString name;
    qint64 qty = 0;
    qint64 sum = 0;
    bool operator==(const ZoneTop &) const = default;
};
struct ZoneOrder {
    QString name;
    qint64 qty = 0;
    QString when; // shown as sent
    QString guest;
    QString n;    // the PC; empty: none
    qint64 sum = 0;
    bool operator==(const ZoneOrder &) const = default;
};
struct ZoneSeat {
    QString guest;
    QString when;
    QString n;
    bool live = false;
    double min = 0;
    bool operator==(const ZoneSeat &) const = default;
};
struct ZonePc {
    QString n;
    qint64 time = 0;
    qint64 bar = 0;
    double minutes = 0;
    bool operator==(const ZonePc &) const = default;
};

struct ZoneRecord {
    QString key; // "none": takings of no known hall
    QString name;
    qint64 pcCount = 0;
    qint64 total = 0;
    qint64 time = 0;
    qint64 bar = 0;
    qint64 barQty = 0;
    qint64 bonus = 0;
    double minutes = 0;
    qint64 seats = 0;
    qint64 guests = 0;
    double load = 0; // 0…1
    qint64 perPc = 0;
    QList<ZoneGuest> money;
    qint64 moneyCount = 0;
    QList<ZoneTop> top;
    QList<ZoneOrder> orders;
    qint64 ordersCount = 0;
    QList<ZoneSeat> seatList;
    qint64 seatsCount = 0;
    QList<ZonePc> pcs;

    bool none() const { return key == QLatin1String("none"); }
    static ZoneRecord fromJson(const JsonReader &json);
    bool operator==(const ZoneRecord &) const = default;
};

struct ZonesPayload {
    bool loading = false;
    std::optional<QString> progress; // shown as it comes
    QString error;
    bool langameOff = false; // langameOn sent as false
    bool hasZones = false;
    QList<ZoneRecord> zones;
    std::optional<double> hours;

    // Throws TypeError for a malformed answer.
    static ZonesPayload fromJson(const QJsonValue &answer);
    bool operator==(const ZonesPayload &) const = default;
};

namespace Zones {

// "/api/zones?month=2025-03", "&force=1" after it when forced.
QString path(const QDate &month, bool force);

// Minutes as this section writes them: "45 мин", "1 ч 1 мин", from 100 h on
// the hours alone ("2 057 ч").
QString hrs(double minutes);

// One figure of every hall added up (total, time, bar, bonus).
qint64 sumOf(const QList<ZoneRecord> &zones, qint64 ZoneRecord::*figure);
// The greatest total of a hall (not "none"), never below 1.
qint64 bestTotal(const QList<ZoneRecord> &zones);
// "35%" of a load of 0.354.
QString loadText(double load);

// The sheet's tabs: guests and orders, plus seatings and PCs for a hall.
QList<QPair<QString, QString>> sheetTabs(const ZoneRecord &zone);
// "Показаны первые 50 из 120", or empty when all are shown.
QString more(qsizetype shown, qint64 count);
// The PCs by time + bar, largest first.
QList<ZonePc> pcsByTakings(QList<ZonePc> pcs);

} // namespace Zones

// A month's figures, one provider a month. An answer that says the back end
// still loads is shown (its progress) and asked again every reaskMs, never
// forced, until another answer or a failure ends it; the month's provider
// going (nobody shows it) ends the re-asks, and an answer after that
// changes nothing. A failure is not retried on its own: the page's
// «Обновить» asks again.
namespace Zones {

constexpr int reaskMs = 2000;

Provider<ZonesPayload> &provider(const QDate &month);
// «Обновить»: the month read anew with "&force=1", from nothing, so the
// loading card stands at once.
void refetch(const QDate &month);
// A read runs, or the back end still loads the month.
bool busy(const Provider<ZonesPayload> &provider);
// An answer with halls and no error of its own is held, no failure stands,
// and nothing is loading: the figures and the planner show.
bool ready(const Provider<ZonesPayload> &provider);

} // namespace Zones

// ---------------------------------------------------------------------------
// The hall planner.

struct PlanRow {
    QString id;
    QString name;
    QString pcs;
    QString load;
    QString price;
    QString bar;
    bool operator==(const PlanRow &) const = default;
};

namespace Planner {

// The number in any text: every character but digits and "." dropped; 0 when
// what is left does not parse ("1 500 000" 1500000, "12.5" 12.5, "1.2.3" 0).
double n(const QString &text);
// To whole tens, halves away from zero: 1234 → 1230, 1235 → 1240.
qint64 r10(double x);
// pcs × 720 × load ÷ 100 × (price + bar), the load held within 0…100.
double rowMonth(const PlanRow &row);
// What a field keeps of a typed number: digits and the first decimal point.
QString numberText(const QString &typed);
// Why a row's typed number is refused, as the field says it: "Только цифры"
// for anything but digits and one decimal point (a minus too), "Не больше
// 100 %" for a load past 100; nothing for a number or no text. A refused
// text never reaches the plan: no figure nobody typed.
std::optional<QString> fieldProblem(const QString &key, const QString &typed);
// The same for the investment and the costs, typed as money.
std::optional<QString> moneyProblem(const QString &typed);

// One row per hall of the month (not "none"), in the answer's order.
QList<PlanRow> fact(const QList<ZoneRecord> &zones);
// The takings of no known hall over a 30-day month ("Прочее").
double otherMoney(const ZonesPayload &payload);
// "—", "не окупится", "меньше месяца" or "2,5 мес.".
QString payback(double investment, double difference);

struct Totals {
    double factMonth = 0;
    double planMonth = 0;
    double costs = 0;
    double difference = 0;
    double other = 0;
    qint64 factPcs = 0;
    qint64 planPcs = 0;
    QString payback;
};
Totals totals(const QList<PlanRow> &fact, const QList<PlanRow> &plan, double other, const QString &investment,
              const QString &costs);

// "+₸ 120 000" / "−₸ 5 000".
QString differenceText(double difference);
// The change line of a row against its fact row (none: a new hall); empty
// when the change is 0.
QString changeLine(const PlanRow &row, const std::optional<PlanRow> &factRow);
qint64 change(const PlanRow &row, const std::optional<PlanRow> &factRow);

// The PC stepper: "−" held within 0…999, "+" without a limit.
QString minusPcs(const QString &pcs);
QString plusPcs(const QString &pcs);

// The menu's rows: a copy of a fact row, or the blank hall for an id that
// is none of them; id "new" + microseconds.
PlanRow added(const QList<PlanRow> &fact, const QString &pick, qint64 micros);
// The example layout: nothing when the month has no solo or no duo.
std::optional<QList<PlanRow>> example(const QList<PlanRow> &fact);

} // namespace Planner

// The plan and the two texts, one for the whole run (never stored): they
// outlast the page, month switches and sign-outs, but not a change of club.
class PlannerState : public QObject {
    Q_OBJECT
public:
    static PlannerState &get();

    std::optional<QList<PlanRow>> plan;
    QString investment;
    QString costs;

    // Forgets everything when the club is not the one the plan was made for.
    void forClub(const QString &club);
    void clear();

private:
    QString _club;
};
