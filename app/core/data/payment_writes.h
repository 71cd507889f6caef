#pragma once
// The writes of the monthly payments section: paying a reminder's month or a
// one-off expense (split over the ways the back end offers, in full or in
// part, with receipts), and adding, changing or removing a reminder. Each is
// a draft as its sheet holds it, a pure check (the first broken rule), a pure
// body and a post that re-reads the payments once booked.

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/payments.h"
#include "core/refusal.h"
#include "core/server_files.h"

// ---- paying a month or a one-off expense ----

struct MonthPayDraft {
    std::optional<QString> reminderId; // none: a one-off expense
    QString name;      // the reminder's title (a one-off's is typed into title)
    qint64 usual = 0;  // the month's usual amount (0: none)
    qint64 already = 0; // paid in parts towards the period
    QList<QPair<QString, QString>> amounts; // way key → typed text, in the ways' order
    QString title;
    QString category = QStringLiteral("Прочее");
    QString comment;
    QString date;   // YYYY-MM-DD
    QString period; // YYYY-MM
    QStringList periods; // the choices offered
    bool full = true;
    bool touched = false; // the user set the paid-in-full box
    QList<PickedDoc> files;
    QString clientId; // one per opened sheet, kept across failures

    bool oneOff() const { return !reminderId.has_value(); }
    static constexpr int maxFiles = 3;
};

// The sheet's start for a reminder, or for a one-off without one.
MonthPayDraft monthPayStart(const Payments &payload, const std::optional<Reminder> &reminder);
// The months offered: two before the current one to one after, oldest
// first, with the period in front when it is none of them.
QStringList monthPayPeriods(const QString &currentMonth, const QString &period);
// The way's typed amount (0 for none or a refused figure).
qint64 monthPayAmount(const MonthPayDraft &draft, const QString &way);
// The ways with an amount above 0, in order.
QList<QPair<QString, qint64>> monthPayParts(const MonthPayDraft &draft);
qint64 monthPayTotal(const MonthPayDraft &draft);
// A way's figure is refused (its field shows a note): nothing is previewed.
bool monthPayRefused(const MonthPayDraft &draft);
bool monthPayAnyKaspi(const MonthPayDraft &draft);
bool monthPayAllCash(const MonthPayDraft &draft);
// What stays unpaid of the usual amount after this payment (0 without one).
qint64 monthPayRemainder(const MonthPayDraft &draft);
// The paid-in-full box follows the total until the user sets it.
void monthPayFollowTotal(MonthPayDraft &draft);
// The line under the amounts: "Итого …", "останется …", both or nothing
// (nothing while a figure is refused).
QString monthPaySummary(const MonthPayDraft &draft);
std::optional<Refusal> monthPayCheck(const MonthPayDraft &draft);
QJsonObject monthPayBody(const MonthPayDraft &draft);

struct MonthPayAnswer {
    bool closes = true;     // false: the month waits for a top-up
    bool noReceipt = false; // the payment still needs a receipt
};
// POST /api/payments/pay, then the payments are read again.
QCoro::Task<MonthPayAnswer> postMonthPay(MonthPayDraft draft);
QString monthPayToast(const MonthPayDraft &draft, const MonthPayAnswer &answer);

// ---- the reminder form ----

struct ReminderDraft {
    std::optional<QString> id; // the reminder changed; none for a new one
    QString title;
    QString from = QStringLiteral("1");
    QString day = QStringLiteral("5");
    QString amount;
    QString category = QStringLiteral("Аренда");
    bool variable = false;
    bool active = true;
    // One per opened form, kept across failures. An edit makes its own too:
    // a key fixed per reminder would have every later edit answered with
    // the first one's answer and dropped.
    QString clientId;

    bool isNew() const { return !id.has_value(); }
};
ReminderDraft reminderDraftOf(const std::optional<Reminder> &reminder);
std::optional<Refusal> reminderCheck(const ReminderDraft &draft);
QJsonObject reminderBody(const ReminderDraft &draft);
// POST /api/payments/reminders for a new one, PATCH …/<id> otherwise.
QCoro::Task<> postReminder(ReminderDraft draft);
// POST /api/payments/reminders/<id>/delete.
QCoro::Task<> postReminderDelete(QString id);

// ---- receipts, a month's document, cancelling a payment ----

struct ReceiptDraft {
    qint64 paymentId = 0;
    int room = 3; // files the payment can still take
    QList<PickedDoc> files;
};
ReceiptDraft receiptDraftOf(const ClubPayment &payment);
std::optional<Refusal> receiptCheck(const ReceiptDraft &draft);
QJsonObject receiptBody(const ReceiptDraft &draft);
// POST /api/payments/<id>/receipt, then the payments are read again.
QCoro::Task<> postReceipt(ReceiptDraft draft);
// "Чек прикреплён" for one file, "Чеки прикреплены" for more.
QString receiptToast(const ReceiptDraft &draft);

struct PeriodDocDraft {
    QString reminderId;
    QString period; // YYYY-MM
    std::optional<PickedDoc> file;
};
std::optional<Refusal> periodDocCheck(const PeriodDocDraft &draft);
QJsonObject periodDocBody(const PeriodDocDraft &draft);
// POST /api/payments/reminders/<id>/doc.
QCoro::Task<> postPeriodDoc(PeriodDocDraft draft);

struct PayCancelDraft {
    qint64 paymentId = 0;
    QString reason;
};
std::optional<Refusal> payCancelCheck(const PayCancelDraft &draft);
QJsonObject payCancelBody(const PayCancelDraft &draft);
// POST /api/payments/<id>/cancel.
QCoro::Task<> postPayCancel(PayCancelDraft draft);
