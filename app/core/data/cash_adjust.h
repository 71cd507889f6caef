#pragma once
// The cash desk's adjustments (POST /api/cash/adjust through the shift's
// writer): money given back to a guest, a spoiled product written off, bar
// goods exchanged, and what the owner took or treated. Per form a draft, a
// check whose refusal names the draft's field, the adjustment's fields
// (without the clientId, which the writer puts first) and the reminder to
// mirror the record in Langame.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/products.h"
#include "core/data/shift_state.h"
#include "core/refusal.h"
#include "core/server_files.h"

// amount / qty, halves away from zero; 0 for no quantity.
qint64 unitPrice(qint64 amount, qint64 qty);

// Sends an adjustment under the form's key; the shift re-reads itself.
QCoro::Task<AdjustResult> postAdjust(QString clientId, QJsonObject fields);

// ---- a refund in cash ----

struct RefundDraft {
    QString amount;
    QString guest;
    QString part = QStringLiteral("time"); // "time" or "bar"
    QString why;
};
// Fields: amount, why.
std::optional<Refusal> refundCheck(const RefundDraft &draft);
QJsonObject refundFields(const RefundDraft &draft);
std::optional<QString> refundHint(const RefundDraft &draft);

// ---- a spoiled product ----

// The reasons in order: each is the chip, its label and the request's `why`;
// the last one ("Другое") wants a comment.
const QStringList &defectReasons();

struct DefectDraft {
    std::optional<Product> product;
    int qty = 1;
    QString why = defectReasons().first();
    QString note;
    std::optional<PickedDoc> doc;
};
// Fields: product, note.
std::optional<Refusal> defectCheck(const DefectDraft &draft);
QJsonObject defectFields(const DefectDraft &draft);
std::optional<QString> defectHint(const DefectDraft &draft);

// ---- an exchange of bar goods ----

// The bar payment being exchanged, as the payment history shows it.
struct ExchangeRow {
    struct Line {
        QString name;
        qint64 qty = 0;
        qint64 amount = 0; // what the whole line was paid
    };
    QString time; // the payment's time as shown
    qint64 amount = 0;
    QString what;
    QList<Line> lines;
};

// One line of the payment as the form takes it back.
struct ReturnLine {
    QString name;
    int max = 0;       // the line's quantity
    qint64 unit = 0;   // the line's amount / quantity, halves away from zero
    qint64 amount = 0; // the line's amount
    int count = 0;     // given back

    static ReturnLine of(const ExchangeRow::Line &line);
    // What the units given back are worth. The whole line is worth what it
    // was paid: a rounded unit times the quantity can miss it by a tenge.
    qint64 credit() const;
};

struct ExchangeDraft {
    ExchangeRow row;
    QList<ReturnLine> back;
    PickedGoods picked;
    QString method = QStringLiteral("CASH");
    QString note;
};
// Fields: back, goods.
// What the lines taken back are worth together.
qint64 backSum(const QList<ReturnLine> &back);
std::optional<Refusal> exchangeCheck(const ExchangeDraft &draft);
QJsonObject exchangeFields(const ExchangeDraft &draft);
QString exchangeHint();

// ---- the owner's takings and treats ----

struct OwnerTake {
    bool treat = false;
    QString kind; // goods, cash or bonus
    std::optional<qint64> whoId;
    QString guest;
    QString note;
    QString amountText;
    QString pcText;
    QJsonArray items; // the picked goods, in picking order
};
// The rules in their order. Fields: guest, note, goods, amount.
std::optional<Refusal> ownerTakeCheck(const OwnerTake &take);
QJsonObject ownerTakeFields(const OwnerTake &take);
// The reminder shown after the record, when Langame needs a hand.
std::optional<QString> ownerTakeHint(bool treat, const QString &kind);

// Sends a form's adjustment: its fields are built from the draft at the call.
QCoro::Task<AdjustResult> postAdjust(QString clientId, const RefundDraft &draft);
QCoro::Task<AdjustResult> postAdjust(QString clientId, const DefectDraft &draft);
QCoro::Task<AdjustResult> postAdjust(QString clientId, const ExchangeDraft &draft);
QCoro::Task<AdjustResult> postAdjust(QString clientId, const OwnerTake &take);
