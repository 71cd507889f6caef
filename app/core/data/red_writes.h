#pragma once
// The red zone's writes besides the payment (red_pay.h): a debt put in by
// hand, a notice to the guest recorded, bills forgiven, a payment taken by
// mistake cancelled, Langame marks, the guest's phone and the owner's
// delete. Per write a draft, a pure check and body, and a post…().

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/redzone.h"
#include "core/refusal.h"

namespace Red {

// ---- a debt put in by hand (POST /api/redzone) ----

struct ManualDebt {
    QString name;
    QString phone = QStringLiteral("+7 ");
    QString amount;
    std::optional<QDate> day; // none: today
    QString comment;
    QString promise;
    // One per opened form: a repeat after a lost answer books the debt once.
    QString clientId;
};
// Fields: name, phone, amount.
std::optional<Refusal> manualCheck(const ManualDebt &debt);
QJsonObject manualBody(const ManualDebt &debt);
// Every run of white space one blank, none at the ends.
QString cleanName(const QString &name);
// The day at noon on this computer's clock, as UTC with milliseconds.
QString atOf(QDate day);
// The earliest day offered: 1 January three years back.
QDate earliestDay(QDate today);
QCoro::Task<> postManual(ManualDebt debt);

// ---- the guest told (POST /api/redzone/notify) ----

struct Notice {
    QList<Debt> bills;
    QString how = QStringLiteral("bill"); // "bill", "person" or "call"
    QString comment;
};
QJsonObject noticeBody(const Notice &notice);
QCoro::Task<> postNotice(Notice notice);

// ---- forgive, cancel a payment, Langame marks, phone, delete ----

// A reason the forgive and delete forms take: 3 characters after trimming.
bool reasonOk(const QString &reason);

// Field: reason.
std::optional<Refusal> forgiveCheck(const QString &reason);
QJsonObject forgiveBody(const QList<Debt> &bills, const QString &reason);
QCoro::Task<> postForgive(QList<Debt> bills, QString reason);

QCoro::Task<> postPaymentCancel(QString paymentId);

// The lines marked as written off in Langame, in the order ticked.
QJsonObject lgMarksBody(const QList<int> &off);
QCoro::Task<> postLgMarks(QString debtId, QList<int> off);

QCoro::Task<> postDebtPhone(QString debtId, QString phone);

// Field: reason.
std::optional<Refusal> removeCheck(const QString &reason);
QCoro::Task<> postDebtRemoval(QString debtId, QString reason);

} // namespace Red
