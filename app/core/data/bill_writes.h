#pragma once
// The writes on a guest bill's money and lines: opening a bill, deposits and
// part payments, PC time, bar goods, taking lines out, write-offs, closing a
// treat, paying, and the ways back for a closed bill. Per write: the draft as
// the form holds it (with its clientId where the server takes one), a pure
// check giving the first broken rule, a pure body and a post…() that returns
// once the server booked it. A post throws what the client throws; a refusal
// that the form answers with a question of its own (DUP_TAB, OVER_DEPOSIT) is
// part of the typed answer instead.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/bill_answers.h"
#include "core/data/bills.h"
#include "core/data/products.h"
#include "core/refusal.h"

// An id as the server sent it: a whole number goes back as a number.
QJsonValue idValue(const QString &id);
QJsonArray idList(const QStringList &ids);

// ---- opening a bill (POST /api/tabs) ----

struct NewTabDraft {
    bool deposit = false;
    QString guest;
    QString phone = QStringLiteral("+7 ");
    QString pc;
    QString amount;
    QString reason;
    QString kind = QStringLiteral("green"); // "green" (guest's money) or "white" (a treat)
    QString method = QStringLiteral("CASH");
    bool freeOld = false;
    // The open bill at the typed PC.
    std::optional<Tab> busy;
    qint64 depositMin = 0;
    qint64 depositMax = 0;
    // One per opened form: a repeat and the dupOk resend open one bill.
    QString clientId;
};

// Fields: guest, phone, pc, freeOld, amount, reason.
std::optional<Refusal> newTabCheck(const NewTabDraft &draft);
QJsonObject newTabBody(const NewTabDraft &draft, bool dupOk);
// "Депозит от ₸ 1 000 до ₸ 50 000"; empty without bounds.
QString depositLimits(qint64 min, qint64 max);
// The name as sent: trimmed, every run of blanks one blank.
QString normalGuest(const QString &name);

struct NewTabAnswer {
    // The phone has an open bill already (DUP_TAB): the server's words;
    // nothing was opened.
    std::optional<QString> duplicate;
};
QCoro::Task<NewTabAnswer> postNewTab(NewTabDraft draft, bool dupOk);

// ---- money in before the bill closes (POST …/deposit) ----

// A deposit top-up, or a part payment of a plain bill (part).
struct TabDeposit {
    QString amount;
    QString method = QStringLiteral("CASH");
    bool part = false;
    QString clientId;
};
// Field: amount.
std::optional<Refusal> tabDepositCheck(const TabDeposit &deposit);
QJsonObject tabDepositBody(const TabDeposit &deposit);
QCoro::Task<> postTabDeposit(QString tabId, TabDeposit deposit);

// ---- new lines: PC time (…/time) and bar goods (…/items) ----

// A deposit or treat that no longer covers a new line (OVER_DEPOSIT): the
// line was not booked.
struct OverDeposit {
    QString message;
    bool treat = false;
    bool operator==(const OverDeposit &) const = default;
};
// Nothing when the line was booked.
using LineAnswer = std::optional<OverDeposit>;

struct TabTime {
    bool topup = false;
    QString name;   // the package's name; a top-up has none
    QString amount;
    QString label;  // the line as the bill shows it
};
// Fields: amount, name.
std::optional<Refusal> tabTimeCheck(const TabTime &time);
// The same line goes out under the form's key, or under the spill's own key
// to the linked bill a spill opened.
QJsonObject tabTimeBody(const TabTime &time, const QString &clientId);
QCoro::Task<LineAnswer> postTabTime(QString tabId, TabTime time, QString clientId);

// Field: goods.
std::optional<Refusal> tabItemsCheck(const PickedGoods &cart);
QJsonObject tabItemsBody(const PickedGoods &cart, const QString &clientId);
QCoro::Task<LineAnswer> postTabItems(QString tabId, PickedGoods cart, QString clientId);

// Opens a linked bill for the guest of a bill that no longer covers a line
// (POST …/spill); the key is one per form, so a repeat reaches the same new
// bill. Returns the new bill's id.
QCoro::Task<QString> postSpill(QString tabId, QString spillKey);

// ---- lines out (…/remove) ----

struct LineRemoval {
    std::optional<BarLine> item; // some pieces of a bar line
    std::optional<TimeLine> time; // or a time line
    int count = 1;
    QString clientId;
};
QJsonObject lineRemovalBody(const LineRemoval &removal);
QCoro::Task<> postLineRemoval(QString tabId, LineRemoval removal);

// ---- deposits and treats: write-off and close ----

// What a deposit or treat holds against what the guest took.
struct PrepayFigures {
    bool treat = false;
    qint64 total = 0;
    qint64 woSum = 0;
    qint64 toWriteOff = 0; // total less what was written off already
    qint64 prepay = 0;     // the deposit, or the treat's amount without one
    qint64 left = 0;       // prepay less total
    bool isShort() const { return left < 0; }
};
PrepayFigures prepayFigures(const Tab &tab);

std::optional<Refusal> writeoffCheck(const PrepayFigures &figures);
// POST …/writeoff: what was written off and what is left; nothing when the
// answer did not say.
struct WriteoffAnswer {
    qint64 amount = 0;
    qint64 left = 0;
    static std::optional<WriteoffAnswer> fromJson(const QJsonValue &answer);
};
QCoro::Task<std::optional<WriteoffAnswer>> postWriteoff(QString tabId, QString clientId);

// A treat closed when the guest leaves; keep leaves its rest in the club.
struct TreatClose {
    QString comment;
    bool keep = false;
};
QJsonObject treatCloseBody(const TreatClose &close);
QCoro::Task<> postTreatClose(QString tabId, TreatClose close);

// ---- paying (…/pay) ----

// The split fields, in the order they are shown and sent.
const QStringList &splitKeys();

struct PayFigures {
    int bills = 1;
    bool depositBill = false;
    qint64 total = 0;
    qint64 deposits = 0;
    qint64 cover = 0; // paid from deposits
    qint64 due = 0;   // what the guest pays now
    qint64 rest = 0;  // deposit money left over
    bool group() const { return bills > 1; }
    bool operator==(const PayFigures &) const = default;
};
PayFigures payFigures(const Tab &tab, const QList<Tab> &mates);

// The cashier's choices.
struct PayChoice {
    QString method = QStringLiteral("CASH");
    QString received;     // "Гость дал наличными"
    QStringList split{QString(), QString(), QString(), QString()}; // splitKeys() order
    bool keepDeposit = false;
    // One per opened form: a repeat after a lost answer pays once.
    QString clientId;

    qint64 receivedAmount() const { return parseOr0(received); }
    qint64 typed() const;
    // 0 for no figure and for a refused one (previewMoney).
    static qint64 parseOr0(const QString &text);
};

// Fields: received, split.
std::optional<Refusal> payCheck(const PayFigures &f, const PayChoice &c);
QJsonObject payBody(const PayFigures &f, const PayChoice &c);
// The change a split gives in cash: what was typed above its parts as the
// body books them, once they cover what is due; 0 otherwise.
qint64 splitChange(const PayFigures &f, const PayChoice &c);
QCoro::Task<PayAnswer> postPay(QString tabId, PayFigures f, PayChoice c);

// ---- closed bills back to open ----

// What the guest really paid for a bill marked paid by mistake.
struct Unpay {
    QString amount;
    QString method = QStringLiteral("CASH");
};
// Field: amount.
std::optional<Refusal> unpayCheck(const Unpay &unpay, qint64 total);
QJsonObject unpayBody(const Unpay &unpay);
// Returns once the bill is open again; the shift's money is re-read before,
// and a failed re-read changes nothing.
QCoro::Task<> postUnpay(QString tabId, Unpay unpay);
QCoro::Task<> postUntreat(QString tabId);
