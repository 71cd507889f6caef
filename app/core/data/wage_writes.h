#pragma once
// The writes on wages and advances: paying a closed shift's bill, a wage
// added by hand, the cash-to-Kaspi correction, an advance given, written off,
// released from a wage, switched and cancelled. Each is a draft as its sheet
// holds it, a pure check (the first broken rule), a pure body and a post.
// Each post builds its body from the draft and, once booked, re-reads what
// it changed (the wages, or the advances with the shift).

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/wages.h"
#include "core/refusal.h"
#include "core/server_files.h"

// The ways a wage or an advance is handed over.
namespace WagePay {
inline const QString drawer = QStringLiteral("DRAWER"); // from the open shift's drawer
inline const QString cash = QStringLiteral("CASH");     // cash not from a drawer
inline const QString bank = QStringLiteral("BANK");     // Kaspi
} // namespace WagePay

namespace AdvanceHow {
inline const QString wage = QStringLiteral("WAGE");
inline const QString returned = QStringLiteral("RETURNED");
} // namespace AdvanceHow

// An amount typed with kopecks ("12 500,50") is refused rather than read as
// its digits run together; "12.500" is twelve thousand five hundred.
std::optional<Refusal> wholeTengeRefusal(const QString &text, const QString &field = {});
// The typed amount, 0 without a figure or while the figure is refused
// (previewMoney): a refused figure is never read as its digits.
qint64 amountOf(const QString &text);

// Two forms only: "1 человек", "2 человека", "5 человека".
QString peopleText(qint64 n);

// ---- paying a bill ----

struct WagePayDraft {
    qint64 shiftId = 0;
    QString method; // WagePay::*
    QDate day;      // club day the money was handed over
    std::optional<QString> wallet;
    QList<PickedDoc> docs;
    QString clientId = {}; // one per opened sheet: a repeat after a lost answer pays once
};
// The method a pay sheet starts with: the drawer while a shift is open.
QString wagePayStart(const Wages &payload);
// The days the picker offers: from the shift's opening day (or 60 days before
// the chosen one) to the club's today.
struct DayRange {
    QDate min;
    QDate max;
};
DayRange wageDayRange(const WageBill &bill, QDate chosen, QDate clubToday);
std::optional<Refusal> wagePayCheck(const WagePayDraft &draft);
QJsonObject wagePayBody(const WagePayDraft &draft);
QCoro::Task<> postWagePay(WagePayDraft draft);
// The toast after a payment.
QString wagePaidToast(const WageBill &bill, const QString &method);

// ---- a wage added by hand ----

struct WageManualDraft {
    std::optional<qint64> shiftId;
    std::optional<qint64> employeeId;
    QString role = QStringLiteral("cashier");
    QString amount;
    QString clientId = {}; // one per opened sheet
};
// Staff offered for a manual wage: active ones first, each group in order.
QList<WageStaff> manualStaff(const QList<WageStaff> &staff);
// The places a manual wage line can be for, in the order the sheet lists
// them: (key, label).
const QList<QPair<QString, QString>> &manualRoles();
// Who a manual wage on one shift can be for: the active people who worked
// it, each once, with the place they held (their usual place, "cashier"
// when neither is one of manualRoles()); a shift whose team is not told
// offers the active staff.
QList<WageStaff> manualStaffFor(const Wages &payload, qint64 shiftId);
std::optional<Refusal> wageManualCheck(const WageManualDraft &draft);
QJsonObject wageManualBody(const WageManualDraft &draft);
QCoro::Task<> postWageManual(WageManualDraft draft);

// ---- the cash-to-Kaspi correction ----

struct WageFixDraft {
    qint64 shiftId = 0;
    QString at; // the payment's time as sent
    std::optional<QString> wallet;
    QString reason = QStringLiteral("нажал «наличными» по ошибке — платил Kaspi");
};
std::optional<Refusal> wageFixCheck(const WageFixDraft &draft);
QJsonObject wageFixBody(const WageFixDraft &draft);
QCoro::Task<> postWageFix(WageFixDraft draft);

// ---- advances ----

// An advance withheld in a wage line goes back to the debts.
QCoro::Task<> postAdvanceRelease(qint64 wageId);
QString releaseToast(const Wage &wage);

struct AdvanceDraft {
    std::optional<qint64> employeeId;
    QString amount;
    QString method;
    QString note;
    QString clientId = {}; // one per opened sheet
};
QString advanceStart(const Advances &payload);
std::optional<Refusal> advanceCheck(const AdvanceDraft &draft);
QJsonObject advanceBody(const AdvanceDraft &draft);
QCoro::Task<> postAdvance(AdvanceDraft draft);

struct HoldDraft {
    qint64 employeeId = 0;
    qint64 left = 0;
    QList<AdvanceWage> wages;
    QString how;
    std::optional<qint64> wageId;
    QString amount;
    QString note;
    QString clientId = {}; // one per opened sheet: a repeat writes off once
};
// The sheet's start: the first wage line when there is one, else money returned.
HoldDraft holdStart(const OpenAdvance &entry);
// The most that may be written off for the draft's choice.
qint64 holdMax(const HoldDraft &draft);
// A choice made: how and the line, the amount reset to the most.
void holdChoose(HoldDraft &draft, const QString &how, std::optional<qint64> wageId = std::nullopt);
std::optional<Refusal> holdCheck(const HoldDraft &draft);
QJsonObject holdBody(const HoldDraft &draft);
// The debt left, when the answer says.
QCoro::Task<std::optional<qint64>> postAdvanceHold(HoldDraft draft);
QString holdToast(qint64 amount, std::optional<qint64> left);

QCoro::Task<> postAdvanceAuto(qint64 employeeId, bool on);

struct AdvanceCancelDraft {
    qint64 id = 0;
    QString reason;
    QString clientId = {}; // one per opened sheet: a repeat gets the first answer
};
std::optional<Refusal> advanceCancelCheck(const AdvanceCancelDraft &draft);
QCoro::Task<> postAdvanceCancel(AdvanceCancelDraft draft);

// What follows a wage write: the wages again and the shift (its cash may
// have moved), not waited for.
void reloadWages();
// What follows an advance write: the advances, the wages and the shift.
void reloadAdvanceData();
