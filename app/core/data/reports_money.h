#pragma once
// The director's money beyond the till, for the reports' finance tabs:
// money in, out and left by channel over a period (GET /api/reports/money),
// the money the director took outside the shift's desk ("owner-outs": GET,
// POST /api/reports/owner-outs and POST …/<id>/cancel) and a month's
// expenses with their receipts (GET /api/reports/spend?period=). The pure
// rules the tabs word their figures by live here too.

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/club_time.h"
#include "core/provider.h"
#include "core/refusal.h"

// The channels the finance tabs name; OUTSIDE is money that came from
// outside the club's channels.
namespace ReportChannel {
inline const QString cash = QStringLiteral("CASH");
inline const QString bank = QStringLiteral("BANK");
inline const QString pos = QStringLiteral("POS");
inline const QString freedom = QStringLiteral("FREEDOM");
inline const QString outside = QStringLiteral("OUTSIDE");
} // namespace ReportChannel

// The spending kinds of the money report's "what".
namespace MoneyKind {
inline const QString monthly = QStringLiteral("monthly");
inline const QString invoices = QStringLiteral("invoices");
inline const QString wages = QStringLiteral("wages");
inline const QString expenses = QStringLiteral("expenses");
inline const QString fromCash = QStringLiteral("fromCash");
inline const QString refunds = QStringLiteral("refunds");
inline const QString owner = QStringLiteral("owner");
} // namespace MoneyKind

// A period the money tab asks for: from is a date YYYY-MM-DD or "all".
struct MoneyRange {
    QString from;
    QString to;
    QString label;
    bool operator==(const MoneyRange &) const = default;
};

using ChannelAmounts = QList<QPair<QString, qint64>>; // channel, amount; in the answer's order

struct MoneyReport {
    QString from, to;
    ChannelAmounts inc, out;
    QList<QPair<QString, ChannelAmounts>> what; // kind, its channels; the kinds in the tab's order
    qint64 stockCost = 0, noCost = 0, stockSale = 0, deposits = 0;
    qint64 redTotal = 0, redCount = 0;
    qint64 tabsTotal = 0, tabsCount = 0;
    qint64 laterTotal = 0, laterCount = 0;

    qint64 incOf(const QString &channel) const;
    qint64 outOf(const QString &channel) const;
    qint64 incTotal() const;
    qint64 outTotal() const;
    ChannelAmounts spentOf(const QString &kind) const;

    // Throws TypeError for a malformed answer. text: the answer as it came,
    // for the order of the channels inside each kind (the parsed object
    // sorts its keys); without it the sorted order stands.
    static MoneyReport fromJson(const QJsonValue &answer, const QByteArray &text = {});
    bool operator==(const MoneyReport &) const = default;
};

// GET /api/reports/money?<query>, one per period; gone when no tab shows it.
Provider<MoneyReport> &moneyReportProvider(const QString &query);

// One owner-out as listed.
struct OwnerOut {
    QString id; // a number or a text on the wire; only shown and put into paths
    QString date; // YYYY-MM-DD
    QString note;
    qint64 amount = 0;
    QString methodLabel;
    QString by;
    bool cancelled = false;
    bool operator==(const OwnerOut &) const = default;
};

struct OwnerOuts {
    QList<OwnerOut> rows; // in the server's order
    static OwnerOuts fromJson(const QJsonValue &answer);
    bool operator==(const OwnerOuts &) const = default;
};

// GET /api/reports/owner-outs?from=&to= (the dates as the report gave them).
QCoro::Task<OwnerOuts> loadOwnerOuts(QString from, QString to);

// The owner-out form as typed.
struct OwnerOutDraft {
    QString amount; // as typed, "12 500"
    QString method = ReportChannel::cash;
    QDate date;
    QString note;
    QString clientId; // one per opened form, renewed after a success
};
// "Укажите сумму" (field amount), then "Напишите, на что или куда" (field note).
std::optional<Refusal> ownerOutCheck(const OwnerOutDraft &draft);
QJsonObject ownerOutBody(const OwnerOutDraft &draft);
// POST /api/reports/owner-outs.
// Completes with the amount the back end booked (its answer's, which a
// replayed answer keeps); nothing when the booked answer does not say.
QCoro::Task<std::optional<qint64>> postOwnerOut(OwnerOutDraft draft);
// POST /api/reports/owner-outs/<id>/cancel, the id kept inside one segment.
QCoro::Task<> postOwnerOutCancel(QString id);
QString ownerOutCancelPath(const QString &id);

// One expense of a month.
struct SpendRecord {
    qint64 amount = 0;
    std::optional<QString> method;
    std::optional<QString> kind;
    QString date; // YYYY-MM-DD
    QString what;
    QString who;
    QList<qint64> files;
    QString methodKey() const { return method.value_or(QStringLiteral("null")); }
    QString kindKey() const { return kind.value_or(QStringLiteral("null")); }
    bool operator==(const SpendRecord &) const = default;
};

struct SpendReport {
    QList<SpendRecord> rows; // in the order to show
    static SpendReport fromJson(const QJsonValue &answer);
    bool operator==(const SpendReport &) const = default;
};

// GET /api/reports/spend?period=YYYY-MM.
Provider<SpendReport> &spendReportProvider(const QString &month);

namespace Reports {

// A channel's one label (payMethodLabel): "Наличные", "Kaspi", "POS-терминал",
// "Freedom", "Оплата извне"; nothing for any other key.
std::optional<QString> channelLabel(const QString &key);
// The label, or the key itself.
QString channelName(const QString &key);

// The money tab's periods, key and label in the chips' order.
QList<QPair<QString, QString>> moneyPeriods();
// A period by its key (any other counts as "month"), ending with the club's today.
MoneyRange moneyRange(const QString &key, const QDateTime &now = clockNow());
// "from=…&to=…", each value percent-encoded.
QString rangeQuery(const QString &from, const QString &to);
// "этот месяц · с 01.03.2025"; the label alone for a one-day period.
QString moneyCaption(const MoneyRange &range, const MoneyReport &report);
// The channels above 0 of a kind: "наличные ₸ 12 000 · kaspi ₸ 3 000".
QString spentNote(const ChannelAmounts &channels);
qint64 sum(const ChannelAmounts &amounts);

// The spending kinds of the expenses tab, key and label in order.
QList<QPair<QString, QString>> spendKinds();
// The label of a kind, or nothing outside the table.
std::optional<QString> spendKindLabel(const QString &key);
enum class SpendField { Method, Kind };
// The sums by a field's value, keyed in order of first appearance; a record
// without the field counts under "null".
ChannelAmounts spendBy(const QList<SpendRecord> &rows, SpendField field);
qint64 spendTotal(const QList<SpendRecord> &rows);
// Every record for "all", else those of the kind, in order.
QList<SpendRecord> spendShown(const QList<SpendRecord> &rows, const QString &filter);
inline const QString allKinds = QStringLiteral("all");

} // namespace Reports
