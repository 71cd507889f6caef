#pragma once
// The period reports everyone reads: bar, time, treats, purchases and
// expenses for a day, a week (Monday to Sunday) or a month of the club's
// calendar (GET /api/reports/period?kind=&from=&to=), with the rules of
// their spans, labels and steps.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include "core/club_time.h"
#include "core/provider.h"

namespace PeriodKind {
inline const QString bar = QStringLiteral("bar");
inline const QString time = QStringLiteral("time");
inline const QString treat = QStringLiteral("treat");
inline const QString purchase = QStringLiteral("purchase");
inline const QString expense = QStringLiteral("expense");
} // namespace PeriodKind

namespace PeriodSpan {
inline const QString day = QStringLiteral("day");
inline const QString week = QStringLiteral("week");
inline const QString month = QStringLiteral("month");
} // namespace PeriodSpan

struct PeriodBarRow {
    QString name;
    qint64 qty = 0, revenue = 0, profit = 0;
    bool operator==(const PeriodBarRow &) const = default;
};
struct PeriodDayRow {
    QString date;
    qint64 amount = 0;
    bool operator==(const PeriodDayRow &) const = default;
};
// Where a treat came from, as the back end names it: a plain treat's origin
// is the key below, every other one a text to show.
namespace TreatFrom {
inline const QString plain = QStringLiteral("Угостил гостя");
} // namespace TreatFrom

struct PeriodTreatRow {
    // from: where the treat came from; empty for a plain one (TreatFrom::plain).
    QString guest, date, reason, by, from;
    qint64 amount = 0;
    bool operator==(const PeriodTreatRow &) const = default;
};
struct PeriodPurchaseRow {
    QString supplier, date;
    qint64 amount = 0;
    bool paid = false;
    QList<QPair<QString, qint64>> items; // name, qty
    bool operator==(const PeriodPurchaseRow &) const = default;
};
struct PeriodExpenseRow {
    QString what, kind, date, who;
    qint64 amount = 0;
    bool operator==(const PeriodExpenseRow &) const = default;
};

// One report of a kind; only the kind's own fields are read.
struct PeriodReport {
    QString kind;
    qint64 total = 0;
    // bar
    qint64 qty = 0, shifts = 0, cost = 0, profit = 0;
    bool canProfit = false;
    QList<PeriodBarRow> barRows;
    // time
    QList<QPair<QString, qint64>> byMethod;
    QList<PeriodDayRow> dayRows;
    // treat
    qint64 count = 0;
    QList<PeriodTreatRow> treatRows;
    // purchase
    qint64 paid = 0, unpaid = 0;
    QList<QPair<QString, qint64>> bySupplier;
    QList<PeriodPurchaseRow> purchaseRows;
    // expense
    QList<QPair<QString, qint64>> byKind; // largest first
    QList<PeriodExpenseRow> expenseRows;

    // Throws TypeError for a malformed answer; any kind but the first four reads as expense.
    static PeriodReport fromJson(const QString &kind, const QJsonValue &answer);
    bool operator==(const PeriodReport &) const = default;
};

// GET /api/reports/period?kind=&from=&to=, one per kind and range.
Provider<PeriodReport> &periodReportProvider(const QString &kind, const QDate &from, const QDate &to);

namespace Reports {

struct PeriodKindInfo {
    QString key, title, subtitle, icon;
};
QList<PeriodKindInfo> periodKinds();
QString periodKindTitle(const QString &kind);
// day, week, month with "За день" …
QList<QPair<QString, QString>> periodSpans();
QString periodSpanLabel(const QString &span);

// The club's calendar day (UTC + 5 h) at an instant.
QDate clubToday(const QDateTime &now = clockNow());
// The first and last day of the span holding d.
QPair<QDate, QDate> spanOf(const QString &span, const QDate &d);
// The range asked: the span, cut at today.
QPair<QDate, QDate> periodAsked(const QString &span, const QDate &at, const QDate &today);
// "07.12 – 13.12.2026", "Декабрь 2026", "13.12.2026 · сегодня".
QString periodLabel(const QString &span, const QDate &start, const QDate &end, const QDate &today);
// The date one span back or forth.
QDate periodStep(const QString &span, const QDate &at, int delta);
// ▶ while the span ends before today.
bool periodCanStep(const QString &span, const QDate &at, const QDate &today);
// Blocks per row at a width: 3 from 900, 2 from 560, else 1.
int periodColumns(int width);
// "маржа 25%", or "—" without a total.
QString marginNote(qint64 profit, qint64 total);
// The expense kinds of a period report, key and label.
QList<QPair<QString, QString>> periodExpenseKinds();
QString periodExpenseLabel(const QString &kind); // empty outside the table
// The time report's methods, key and label.
QList<QPair<QString, QString>> periodMethods();

} // namespace Reports
