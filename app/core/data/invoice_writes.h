#pragma once
// The director's and the cashier's decisions on a supplier invoice: paying it
// from one wallet or split over up to four (receipts now or later), adding
// receipts to a payment, paying it from the shift's drawer and Kaspi,
// postponing it to a due day and cancelling it. Each is a draft as its sheet
// holds it, a pure check (the first broken rule), a pure body and a post.
// None carries a clientId: the invoice's state on the server guards a repeat.

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/data/invoices.h"
#include "core/refusal.h"
#include "core/server_files.h"

// The wallet keys the pay sheet itself knows; the rest come from payFrom.
namespace InvWallet {
inline const QString kaspi = QStringLiteral("kaspi");       // the default source
inline const QString clubcash = QStringLiteral("clubcash"); // the second default part
inline const QString outside = QStringLiteral("outside");   // money that is not the club's
} // namespace InvWallet

namespace InvPayMode {
inline const QString one = QStringLiteral("one");
inline const QString mix = QStringLiteral("mix");
} // namespace InvPayMode

namespace Inv {

inline constexpr int leastParts = 2;
inline constexpr int mostParts = 4;
inline constexpr int mostPayReceipts = 5; // picked in the pay sheet
inline constexpr int mostReceipts = 10;   // held by one payment

// ---- paying ----

struct PayPart {
    QString from;   // wallet key
    QString amount; // as typed
    bool operator==(const PayPart &) const = default;
};

struct PayDraft {
    QString from = InvWallet::kaspi;
    QString mode = InvPayMode::one;
    QList<PayPart> parts{{InvWallet::kaspi, {}}, {InvWallet::clubcash, {}}};
    bool later = false;        // the receipt comes afterwards
    QList<PickedDoc> receipts; // at most mostPayReceipts
    QString comment;
    QString clientId; // one per opened sheet: a repeat pays once
};

// A fresh pay sheet: one way, from Kaspi when it is offered, else from the
// first wallet offered.
PayDraft payStart(const QList<PayFromWallet> &payFrom);
// A wallet's label; a key nobody offers reads as itself.
QString walletLabel(const QList<PayFromWallet> &payFrom, const QString &key);
// The rows added up; nothing while a row's figure is refused.
std::optional<qint64> partsSum(const PayDraft &draft);
// «остаток сюда»: the first row without an amount, else the last row, takes
// what is missing. Returns the row changed; -1, changing nothing, while a
// row's figure is refused.
int takeRest(PayDraft &draft, qint64 amount);
// «ещё способ»: a row of the first offered wallet no row uses, else outside.
void addPart(PayDraft &draft, const QList<PayFromWallet> &payFrom);
// The line under the rows: "✓ Набрано ₸ 10 000" once they add up, else
// "Набрано … из … · осталось …" or "· лишнее …"; empty while a row's figure
// is refused.
QString partsLine(const PayDraft &draft, qint64 amount);
bool partsComplete(const PayDraft &draft, qint64 amount);
// Field keys: "receipt", "part<i>".
std::optional<Refusal> payCheck(const PayDraft &draft, qint64 amount);
QJsonObject payBody(const PayDraft &draft);
// The toast after a payment: n receipts sent (the first included), or the
// failure of an extra one.
QString paidToast(const Invoice &invoice, const PayDraft &draft, const std::optional<QString> &receiptFailure);

// POST /api/invoices/<id>/pay, then the receipts after the first one by one;
// the page is read again. Throws when the payment fails (nothing else was
// sent); a failed extra receipt does not undo it: the answer is the toast.
QCoro::Task<QString> payInvoice(Invoice invoice, PayDraft draft);

// ---- receipts ----

// How many more receipts the receipt sheet takes: 10 less those held, 1..5.
int receiptLimit(const Invoice &invoice);
QJsonObject receiptBody(const PickedDoc &doc);
// Uploads the list's documents one by one, each taken off the front once
// recorded; the first failure ends it and is thrown, leaving the rest.
QCoro::Task<> sendReceipts(QString id, std::shared_ptr<QList<PickedDoc>> list);
// The receipt sheet's send: every receipt, then the page is read again.
QCoro::Task<> addReceipts(QString id, std::shared_ptr<QList<PickedDoc>> list);

// ---- paying from the shift's cash ----

struct CashDraft {
    QString cash;  // from the drawer, as typed
    QString kaspi; // by Kaspi transfer, as typed
    std::optional<PickedDoc> photo;     // the cash handed over
    std::optional<PickedDoc> kaspiFile; // the transfer's receipt
    QString comment;
    QString clientId; // one per opened sheet: a repeat pays once
};
// The whole amount in cash.
CashDraft cashStart(const Invoice &invoice);
// The two amounts keep each other whole: the Kaspi part that typing cash
// leaves (none once cash covers the amount), and the cash that typing Kaspi
// leaves (within 0..amount).
std::optional<qint64> kaspiForCash(qint64 amount, qint64 cash);
qint64 cashForKaspi(qint64 amount, qint64 kaspi);
// Field keys: "cash", "kaspi", "photo", "kaspiFile". The drawer's cash is not
// compared: the back end decides.
std::optional<Refusal> cashCheck(const CashDraft &draft, qint64 amount);
// A document goes only with its part: a photo of cash picked before the
// whole sum moved to Kaspi stays in the sheet but is not sent.
QJsonObject cashBody(const CashDraft &draft);
// POST /api/invoices/<id>/cash; the page is read again.
QCoro::Task<> postCashPay(QString id, CashDraft draft);

// ---- postponing ----

struct LaterOffer {
    QString label;
    QDate date;
};
// "Через 3 дня", "Через неделю", "Через 2 недели", "Конец месяца".
QList<LaterOffer> laterOffers(QDate today);
QDate laterStart(QDate today);
// The last day the picker offers: the same calendar day a year on (29
// February rolls over to 1 March).
QDate laterLast(QDate today);
// POST /api/invoices/<id>/later with the due day; the page is read again.
QCoro::Task<> postLater(QString id, QDate due, QString comment);

// ---- cancelling ----

std::optional<Refusal> cancelCheck(const QString &reason);
QJsonObject cancelBody(const QString &reason);
// POST /api/invoices/<id>/cancel; the page is read again.
QCoro::Task<> postCancel(QString id, QString reason);

} // namespace Inv
