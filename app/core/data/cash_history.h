#pragma once
// The running shift's payments as money review lists them (GET
// /api/cash/history), and the marks that say what a payment or a Langame
// cash-out really was (POST /api/cash/mark). The shift section's history
// tab shows them; the exchange sheet takes a bar sale from here.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/cash_adjust.h"
#include "core/data/employees.h"
#include "core/provider.h"
#include "core/refusal.h"

class JsonReader;

namespace PaySrc {
inline const QString all = QStringLiteral("all");
inline const QString admin = QStringLiteral("admin");
inline const QString pc = QStringLiteral("pc");
inline const QString phone = QStringLiteral("phone");
} // namespace PaySrc

// The payment filter's keys; the method keys are PayMethod's.
namespace PayFilter {
inline const QString all = QStringLiteral("all");
inline const QString none = QStringLiteral("none");
inline const QString owner = QStringLiteral("owner");
inline const QString treat = QStringLiteral("treat");
inline const QString debt = QStringLiteral("debt");
} // namespace PayFilter

namespace MarkType {
inline const QString sale = QStringLiteral("sale");
inline const QString comp = QStringLiteral("comp");
inline const QString owner = QStringLiteral("owner");
inline const QString later = QStringLiteral("later");
inline const QString paid = QStringLiteral("paid");
inline const QString method = QStringLiteral("method");
inline const QString treat = QStringLiteral("treat");
inline const QString expense = QStringLiteral("expense");
inline const QString other = QStringLiteral("other");
// The reason of a compensation that asks which PCs the guest moved between.
inline const QString pcBroken = QStringLiteral("pc_broken");
// The back end's mark of a payment moved to another method.
inline const QString methodChanged = QStringLiteral("Способ оплаты изменён");
} // namespace MarkType

namespace PayKind {
inline const QString bar = QStringLiteral("bar");
inline const QString debt = QStringLiteral("debt");
} // namespace PayKind

using Labels = QList<QPair<QString, QString>>; // key, label in display order

struct ShiftPay {
    struct Line {
        QString name;
        qint64 qty = 0;
        qint64 amount = 0;
        bool operator==(const Line &) const = default;
    };
    QString key;
    QJsonArray ids; // sent back unchanged with a mark
    QString time;
    QString what;
    QString where;
    QString src;
    QJsonValue pc; // a number or a text; Undefined when absent
    QString guest;
    QString who;
    qint64 amount = 0;
    QString pay;
    QString method;
    QString kind;
    std::optional<QString> nonMoney;
    bool out = false;
    std::optional<QString> outMark;
    QString mark;
    bool markable = false;
    bool beforeOpen = false;
    QList<Line> lines;

    bool hasPc() const { return !pc.isUndefined() && !pc.isNull(); }
    QString pcText() const;
    // Not money of the shift: marked so, or paid before it opened.
    bool uncounted() const { return nonMoney.has_value() || beforeOpen; }
    // A Langame cash-out nobody has said anything about yet.
    bool unmarkedOut() const { return out && !outMark; }
    // The place line under what was paid: where · ПК n · guest · who · before opening.
    QString placeLine() const;
    ExchangeRow exchangeRow() const;

    static ShiftPay fromJson(const JsonReader &json);
    bool operator==(const ShiftPay &) const = default;
};

struct ShiftTiles {
    qint64 count = 0;
    qint64 cash = 0;
    qint64 bank = 0;
    qint64 pos = 0;
    qint64 nonMoney = 0;
    qint64 unmarkedOuts = 0;
    bool operator==(const ShiftTiles &) const = default;
};

struct ShiftHistory {
    qint64 number = 0;
    ShiftTiles tiles;
    QList<ShiftPay> rows;
    Labels compReasons; // code, label

    // Throws TypeError for a malformed answer.
    static ShiftHistory fromJson(const QJsonValue &answer);
    bool operator==(const ShiftHistory &) const = default;
};

// GET /api/cash/history, read again on every read of the shift; disposed
// when no page shows it.
Provider<ShiftHistory> &shiftHistoryProvider();

namespace ShiftPays {

// The payment filter's tabs and the place chips, in display order.
const Labels &payFilters();
const Labels &places();
// Whether a row passes the payment filter, and the place filter.
bool payOk(const ShiftPay &row, const QString &filter);
bool placeOk(const ShiftPay &row, const QString &place);
QList<ShiftPay> shown(const QList<ShiftPay> &rows, const QString &filter, const QString &place);

// The buttons under a row.
struct Actions {
    bool mark = false;     // «Что это?»
    bool exchange = false; // «Обмен»
    bool refund = false;   // «Возврат»
    bool operator==(const Actions &) const = default;
};
Actions actions(const ShiftPay &row);
// The refund's part: "bar" for a bar sale, "time" otherwise.
QString refundPart(const ShiftPay &row);

} // namespace ShiftPays

// ---- marks ----

namespace Marks {

// The types of a payment, or of a Langame cash-out.
const Labels &types(bool out);
// The methods a payment may have really been paid by.
const Labels &methods();
// The first type of a payment: its nonMoney, else "method" when the back end
// says its method changed, else "sale".
QString typeOf(const ShiftPay &row);
// The type the sheet opens with: a cash-out's outMark or "owner".
QString initialType(const ShiftPay &row);
// The names of those who may have taken money: active owners and managers.
QStringList takers(const QList<Employee> &staff);
// The grey line under the fields.
QString explain(const QString &type);

} // namespace Marks

struct MarkDraft {
    ShiftPay row;
    QString type;
    std::optional<QString> reason;
    std::optional<QString> method;
    std::optional<QString> who;
    std::optional<QString> tabId; // an open bill chosen; sent as a number
    QString note;
    QString guest;
    QString phone;
    QString pcFrom;
    QString pcTo;
};

// The first broken rule: reason, method, a cash-out's note, a "paid" note,
// the guest (fields: reason, method, note, guest).
std::optional<Refusal> markCheck(const MarkDraft &draft);
// What goes to the back end: a reason only with a compensation and a method
// only with "method", so a choice left under an earlier type moves no money.
QJsonObject markBody(const MarkDraft &draft);
// POST /api/cash/mark; then the history and the bills are read again and
// the shift is re-read (awaited).
QCoro::Task<> postMark(MarkDraft draft);
