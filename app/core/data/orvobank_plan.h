#pragma once
// What the director plans with on the Orvo Bank page, read from its state
// (GET /api/orvobank): the banks' fees and settlement days with the
// untouchable reserve, and their save; the analyst's figures of what can be
// taken and the plan of setting money aside; the pay summary of each shift
// and the marks of payments set aside in it. Only the Orvo Bank section
// reads these.
//
// Amounts left out or sent as something else than a number read as 0; the
// shares a shift sets aside may carry a fraction, so they stay real numbers.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/refusal.h"

// ---- The banks' fees and the reserve ----

// The channels of the fee sheet, in its order: POS, BANK, FREEDOM.
namespace ObFeeChannel {
const QStringList &codes();
// "POS-терминал", "Kaspi (QR, с ПК и телефона)", "Freedom".
QString label(const QString &code);
} // namespace ObFeeChannel

struct ObFee {
    double pct = 0;  // the bank's fee, per cent
    qint64 days = 0; // the bank credits after so many days; 0: the same day
    bool operator==(const ObFee &) const = default;
};

struct ObSettings {
    QMap<QString, ObFee> fees; // channel code → its fee
    qint64 reserve = 0;
    ObFee fee(const QString &code) const { return fees.value(code); }
    // A missing channel or a value that is no number reads as 0.
    static ObSettings read(const QJsonValue &settings);
    bool operator==(const ObSettings &) const = default;
};

// The fee sheet as typed: texts by channel code.
struct ObFeesDraft {
    QMap<QString, QString> pct;
    QMap<QString, QString> days;
    QString reserve;
    // The fields as the sheet opens: commas for points, empty for 0.
    static ObFeesDraft of(const ObSettings &settings);
    bool operator==(const ObFeesDraft &) const = default;
};

// "1,5" of 1.5; empty for 0.
QString obFeeText(double value);
// "150 000" of 150 000 (the money text without its sign); empty for 0 or less.
QString obReserveText(qint64 reserve);
// The first broken rule, channel by channel (POS, BANK, FREEDOM), the fee
// before the days: "Комиссия <label> — от 0 до 20 %" (field "pct_<code>"),
// "Дни <label> — целое число от 0 до 10" (field "days_<code>").
std::optional<Refusal> obFeesCheck(const ObFeesDraft &draft);
// {POS: {pct, days}, BANK: …, FREEDOM: …, reserve} of a draft that passed.
QJsonObject obFeesBody(const ObFeesDraft &draft);
// PUT /api/orvobank/settings, then the page reads again.
QCoro::Task<> putObFees(ObFeesDraft draft);

// ---- The analyst ----

struct ObSafeShortage {
    QDateTime at;
    qint64 gap = 0;
    QString title;
    bool operator==(const ObSafeShortage &) const = default;
};

struct ObSafe {
    qint64 amount = 0;
    qint64 reserve = 0;
    qint64 savings = 0;
    QDateTime minAt;
    std::optional<ObSafeShortage> shortage;
    QStringList unknown;
    qint64 shifts = 0;
    static ObSafe read(const QJsonValue &safe);
    bool operator==(const ObSafe &) const = default;
};

struct ObPlanRow {
    QString title;
    QDateTime due;
    bool overdue = false;
    qint64 amount = 0;
    qint64 have = 0;
    qint64 days = 0;
    qint64 today = 0;
    qint64 put = 0;
    bool operator==(const ObPlanRow &) const = default;
};
QList<ObPlanRow> obReadPlan(const QJsonValue &plan);

// "так, чтобы хватило … Самый тонкий день — 07.03."
QString obSafeExplain(const ObSafe &safe);
// "⚠ Уже сейчас, без изъятий: 07.03 не хватит ₸ 5 000 на «Аренда». …"
QString obShortageText(const ObSafeShortage &shortage);
// "У 6 ежемесячных платежей нет суммы (a, b, c, d…) — аналитик их не учитывает."
QString obUnknownText(const QStringList &unknown);
// "Отложить за сутки ≈ ₸ 5 000" or "✓ На сегодня всё отложено".
QString obPlanHead(const QList<ObPlanRow> &plan);
// "проср. · Аренда" or "до 07.03 · Аренда".
QString obPlanTitle(const ObPlanRow &row);
// "нужно ₸ 9 000 · в конверте ₸ 1 000 · 5 дн. · сегодня отложено ₸ 300".
QString obPlanNote(const ObPlanRow &row);
// How many plan rows stand: the first 5 until expanded.
int obPlanShown(int count, bool expanded);
constexpr int kObPlanFirst = 5;

// ---- The pay summary ----

namespace ObPayGroup {
inline const QString shift = QStringLiteral("shift");
inline const QString month = QStringLiteral("month");
} // namespace ObPayGroup

struct ObPayRow {
    QString group;
    QString title;
    QString sub;
    double per = 0;
    std::optional<double> mark;
    bool overdue = false;
    QDateTime due;
    double autoSet = 0; // what 1С set aside by itself
    bool isMonth() const { return group == ObPayGroup::month; }
    bool operator==(const ObPayRow &) const = default;
};

struct ObLater {
    QString title;
    QDateTime due;
    bool operator==(const ObLater &) const = default;
};

struct ObPaySummary {
    qint64 total = 0;
    qint64 income = 0;
    qint64 n = 0;
    qint64 left = 0;
    qint64 unknown = 0;
    QList<ObPayRow> rows;
    QList<ObLater> later;
    static ObPaySummary read(const QJsonValue &summary);
    bool operator==(const ObPaySummary &) const = default;
};

// The shown lines: shift rows, then month rows, numbered 1, 2, 3 … across both.
struct ObPayLine {
    int number = 0;
    ObPayRow row;
    bool operator==(const ObPayLine &) const = default;
};
QList<ObPayLine> obPayLines(const ObPaySummary &summary);
// "1. смена", "3. проср.", "4. до 07.03".
QString obPayLeft(const ObPayLine &line);
// A month row's mark line and its tone: amber "⚠ отложил … из …", green
// "✓ отложил … в эту смену", grey "1С отложил …"; empty when none applies.
enum class ObTone { Grey, Green, Amber, Red };
struct ObToned {
    QString text;
    ObTone tone = ObTone::Grey;
};
ObToned obMarkLine(const ObPayRow &row);
// The check's mark: none, amber (less than per) or green.
std::optional<ObTone> obCheckTone(const ObPayRow &row);
// What the check sends: the whole part of per, or nothing (the mark goes).
std::optional<qint64> obCheckSends(const ObPayRow &row);
// "платёж" for 1, "платежа" for 2 to 4, "платежей" otherwise.
QString obPaymentsWord(qint64 count);
// "средний приход смены ₸ 61 000" ("—" without closed shifts).
QString obIncomeLine(const ObPaySummary &s);
// "остаётся ≈ …" (green) or "не хватает ≈ …" (red); empty without closed shifts.
ObToned obLeftLine(const ObPaySummary &s);
// "в эту смену отмечено отложенным … из …"; empty while no month row is marked.
QString obMarkedLine(const ObPaySummary &s);
// "Дальше — 5 платежей (следующий — Аренда к 07.03): …"; empty without any.
QString obLaterLine(const ObPaySummary &s);
QString obClosingText(const ObPaySummary &s);

// {title, amount} with amount null to remove the mark.
QJsonObject obMarkBody(const QString &title, std::optional<qint64> amount);
// POST /api/orvobank/pay-summary/mark; the answer is not read.
QCoro::Task<> postObMark(QString title, std::optional<qint64> amount);
