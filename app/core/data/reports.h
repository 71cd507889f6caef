#pragma once
// The reports section's data: a shift's report (GET /api/reports/shift, the
// running or last shift, or one by number), the shifts of a month (GET
// /api/reports/shifts?month=) and a month's profit and loss (GET
// /api/reports/month?period=). Nothing here writes. The pure rules the
// pages word their figures by (shares, changes, the pill, the chart's bars,
// the month steps, the tabs a person sees) live here too, away from widgets.

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

#include "core/club_time.h"
#include "core/data/products.h"
#include "core/data/shift_state.h"
#include "core/data/tasks.h"
#include "core/provider.h"
#include "core/session.h"

class JsonReader;

// The night shift's kind beside the day's (core/data/shift_state.h).
namespace ShiftKind {
inline const QString night = QStringLiteral("NIGHT");
} // namespace ShiftKind

// The tabs of the reports page, in the strip's order.
namespace ReportTab {
inline const QString period = QStringLiteral("period");
inline const QString overview = QStringLiteral("overview");
inline const QString bar = QStringLiteral("bar");
inline const QString pc = QStringLiteral("pc");
inline const QString month = QStringLiteral("month");
inline const QString money = QStringLiteral("money");
inline const QString bank = QStringLiteral("bank");
inline const QString spend = QStringLiteral("spend");
inline const QString shifts = QStringLiteral("shifts");
} // namespace ReportTab

struct ReportProduct {
    QString name;
    qint64 qty = 0;
    qint64 revenue = 0;
    qint64 cost = 0;
    bool own = false;
    QString type;
    bool noCost = false;
    bool fridge() const { return type == ProductType::fridge; }
    bool operator==(const ReportProduct &) const = default;
};

struct ReportExpense {
    QString label;
    qint64 amount = 0;
    bool operator==(const ReportExpense &) const = default;
};

struct ReportOp {
    QString label;
    QString reason;
    qint64 amount = 0;
    QDateTime at;
    QString by; // empty: nobody named
    bool cancelled = false;
    QString cancelReason;
    bool operator==(const ReportOp &) const = default;
};

struct ReportTodo {
    QString state;
    QString text;
    QString reason;
    QString by;
    bool operator==(const ReportTodo &) const = default;
};

// The shift a report is about.
struct ReportShift {
    QString kind;
    QString date; // YYYY-MM-DD
    QString cashier;
    QDateTime openedAt, closedAt;
    bool open = false;
    QString openedBy, closedBy;
    qint64 openingCash = 0;
    qint64 expectedCash = 0;
    std::optional<qint64> countedCash;
    qint64 diff = 0;
    QString comment;
    QList<ReportTodo> todo;
    bool operator==(const ReportShift &) const = default;
};

struct ShiftReport {
    std::optional<ReportShift> shift; // none before the club's first shift
    // summary
    qint64 bank = 0, pos = 0, freedom = 0;
    qint64 kaspiApp = 0, kaspiPc = 0;
    qint64 expensesTotal = 0, wagesCash = 0, ownerCash = 0;
    qint64 withdrawals = 0, collections = 0;
    qint64 barCount = 0, barTotal = 0, pcTotal = 0;

    qint64 income = 0;
    qint64 cashNet = 0;
    bool canProfit = false;
    QList<ReportExpense> expenses;
    QList<ReportProduct> products;
    double loungePct = 0;
    qint64 topupCount = 0, topupTotal = 0;
    QList<QPair<QString, qint64>> topupsByPc; // PC, amount as sent
    QList<ReportOp> ops;

    // Throws TypeError for a malformed answer.
    static ShiftReport fromJson(const QJsonValue &answer);
    bool operator==(const ShiftReport &) const = default;
};

// GET /api/reports/shift, or ?number=N for shift N; gone when no page shows it.
Provider<ShiftReport> &shiftReportProvider(std::optional<qint64> number = std::nullopt);

// One shift of a month's list.
struct ReportShiftRow {
    qint64 number = 0;
    QString date;
    QString kind;
    QString cashier; // empty: none
    bool open = false;
    qint64 diff = 0;
    qint64 income = 0, cash = 0, nonCash = 0, bar = 0;
    QString comment;
    bool operator==(const ReportShiftRow &) const = default;
};

struct MonthShifts {
    QList<ReportShiftRow> shifts; // in the server's order

    static MonthShifts fromJson(const QJsonValue &answer);
    bool operator==(const MonthShifts &) const = default;
};

// GET /api/reports/shifts?month=YYYY-MM.
Provider<MonthShifts> &shiftsReportProvider(const QString &month);

struct MonthFigures {
    qint64 revenue = 0, bar = 0, profit = 0, fixed = 0, barCost = 0, shiftExpenses = 0, shifts = 0;
    QList<QPair<QString, qint64>> cats; // category, amount; largest first
    qint64 cash = 0, bank = 0, pos = 0, freedom = 0, langame = 0;
    bool operator==(const MonthFigures &) const = default;
};

struct MonthDay {
    qint64 day = 0;
    qint64 revenue = 0;
    qint64 bar = 0;
    bool open = false;
    bool operator==(const MonthDay &) const = default;
};

struct MonthReport {
    MonthFigures month;
    qint64 beforeRevenue = 0, beforeProfit = 0;
    bool current = false;
    QString prev;
    qint64 dayNow = 0;
    QList<QPair<QString, qint64>> unpaid; // title, amount
    QList<MonthDay> byDay;

    qint64 unpaidSum() const;
    static MonthReport fromJson(const QJsonValue &answer);
    bool operator==(const MonthReport &) const = default;
};

// GET /api/reports/month?period=YYYY-MM.
Provider<MonthReport> &monthReportProvider(const QString &month);

// One calendar day of the bank's view, or the period's total.
struct BankDay {
    QString date; // YYYY-MM-DD; empty for the total
    qint64 app = 0, pc = 0, pos = 0, freedom = 0, noncash = 0, cash = 0;
    bool operator==(const BankDay &) const = default;
};

struct BankReport {
    QList<BankDay> days; // in the order to show
    BankDay total;

    static BankReport fromJson(const QJsonValue &answer);
    bool operator==(const BankReport &) const = default;
};

// GET /api/reports/bank?from=YYYY-MM-DD&to=YYYY-MM-DD, one per period.
Provider<BankReport> &bankReportProvider(const QDate &from, const QDate &to);

namespace Reports {

// The bank tab's periods, key and label in the chips' order.
QList<QPair<QString, QString>> bankPeriods();
// The days a period covers, ending with the club's today (UTC + 5 h).
QPair<QDate, QDate> bankRange(const QString &key, const QDateTime &now = clockNow());
// "пн" … "вс".
QString weekday(const QDate &day);

// The tabs the person sees, key and label in order; nobody signed in sees
// the four everyone sees.
QList<QPair<QString, QString>> tabs(const std::optional<Me> &me);
// The tab shown: the chosen one while the list holds it, else the overview.
QString currentTab(const QList<QPair<QString, QString>> &tabs, const QString &chosen);
// Whether the tab offers "Скачать PDF".
bool hasPdf(const QString &tab);

// "2026-03".
QString monthKey(const QDate &month);
// Forward stops at the club's month.
bool canStepForward(const QDate &month, const QDateTime &now = clockNow());
// "Отчёт История смен 05.03.2026.pdf".
QString pdfName(const QString &tabLabel, const QDate &localDate);

// The framed line over the shift tabs.
QString shiftLine(const std::optional<ReportShift> &shift);

// a × 100 ÷ b to the nearest whole number, halves away from zero; "0" for b 0.
QString pct(qint64 part, qint64 base);
// a ÷ b to the nearest whole number, halves away from zero; 0 for b 0.
qint64 roundDiv(qint64 a, qint64 b);

struct Split {
    qint64 fridgeRev = 0;
    qint64 fridgeCost = 0;
    int noCostCount = 0;
    qint64 fridgeNoCostRev = 0; // fridge goods without a purchase price
    // The fridge's profit and its margin count only goods with a purchase
    // price, as the money section does: a good without one is no 100 % profit.
    qint64 fridgeCostedRev() const { return fridgeRev - fridgeNoCostRev; }
    qint64 fridgeProfit() const { return fridgeCostedRev() - fridgeCost; }
    qint64 loungeRev = 0;
    qint64 loungeKnownRev = 0;
    qint64 loungeCost = 0;
    bool loungeKnown = false;
    bool operator==(const Split &) const = default;
};
Split split(const ShiftReport &report);
// The products' pieces, revenue, cost and the revenue of goods without a
// cost (own goods aside), for the bar's total line.
struct ProductTotals {
    qint64 qty = 0, revenue = 0, cost = 0, noCost = 0;
};
ProductTotals productTotals(const QList<ReportProduct> &products);
// A lounge product's cost as counted: its own, else its share by the club's
// percentage; nothing when it is not known.
std::optional<qint64> loungeCost(const ReportProduct &product, double loungePct);
// The profit part of a product line's note; empty without the right to see it.
QString profitPart(const ReportProduct &product, double loungePct, bool canProfit);

// "№42 · С1".
QString shiftName(qint64 number, const QString &kind);
// "2026-03-05" as "05.03.2026".
QString date(const QString &isoDate);

struct Tone {
    QString text;
    QColor color;
    bool operator==(const Tone &) const = default;
};
// The pill of a month list's shift.
Tone diffPill(const ReportShiftRow &row);
// The change against the previous month; grey label alone when there is
// nothing to compare with.
Tone delta(qint64 current, qint64 previous, const QString &label);
// "к 1–15 февраля" for the running month, else "к прошлому месяцу".
QString comparisonLabel(const MonthReport &report);

// The cashiers of a month, in order of first appearance, none left out.
QStringList cashiers(const QList<ReportShiftRow> &rows);
// "all" or a cashier's name.
inline const QString allCashiers = QStringLiteral("all");
QList<ReportShiftRow> filtered(const QList<ReportShiftRow> &rows, const QString &cashier);
struct HistoryFigures {
    int count = 0;
    qint64 average = 0;
    int withDiff = 0;
    QString withDiffPct;
    qint64 shortage = 0; // negative or 0
    bool operator==(const HistoryFigures &) const = default;
};
HistoryFigures historyFigures(const QList<ReportShiftRow> &shown);

// The day chart: a bar's height (1 … 121) and whether its day is labelled.
int dayBarHeight(qint64 revenue, qint64 dayMax);
qint64 dayMax(const QList<MonthDay> &days);
bool dayLabelled(qint64 day, int dayCount);

} // namespace Reports
