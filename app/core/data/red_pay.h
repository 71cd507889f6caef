#pragma once
// Taking money for one guest's red-zone bills: the payment form's draft as
// typed, its checks in order and the request body (POST /api/redzone/pay).
// A split is typed into one plain field per method and sent as typed: no
// method takes a part the cashier did not type.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/bill_answers.h"
#include "core/data/redzone.h"
#include "core/refusal.h"

namespace Red {

// The methods a split is typed over, in the order sent: all four, whatever
// the club has switched on.
const QList<QPair<QString, QString>> &payMethods();

struct PayDraft {
    QString amount;
    QString method = QStringLiteral("CASH"); // or "MIXED"
    QString given;                            // cash handed over
    QHash<QString, QString> parts;            // method → its split field's text
};

// The draft's figures as the form previews them (previewMoney): each 0
// without a figure, nothing while its field refuses the figure; the split's
// sum is nothing while any part is refused.
struct PayFigures {
    std::optional<qint64> amount = 0;
    std::optional<qint64> given = 0;
    std::optional<qint64> splitSum = 0;
};
PayFigures payFigures(const PayDraft &draft);

// The first rule the draft breaks, against what is left on the bills.
// Fields: amount, given, parts.
std::optional<Refusal> payCheck(const PayDraft &draft, qint64 left);
// The body for a draft that passed payCheck.
QJsonObject payBody(const QString &clientId, const QList<Debt> &bills, const PayDraft &draft);
// Sends it; throws on failure. Nothing when the answer says nothing (the
// payment is booked all the same).
QCoro::Task<std::optional<RedPayAnswer>> postPay(QString clientId, QList<Debt> bills, PayDraft draft);
// The toast after the answer.
QString payDoneText(const QString &guest, qint64 amount, qint64 leftAfter, qint64 change, bool several);

} // namespace Red
