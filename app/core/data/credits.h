#pragma once
// The club's credits and instalments (GET /api/credits): what is left over
// all of them, whether Orvo Bank accounting has started, and per credit its
// terms, today's state and its payments. The back end computes every figure;
// the credits section shows them. The writes of that section live here too:
// the credit form (create, edit), a payment from a wallet, cancelling a
// payment and closing a repaid credit. Each write re-reads the credits.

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

class JsonReader;

// How a credit is repaid.
namespace CreditType {
inline const QString monthly = QStringLiteral("monthly");     // the club pays once a month itself
inline const QString daily = QStringLiteral("daily");         // the bank debits a fixed amount every day
inline const QString dailyPay = QStringLiteral("daily_pay");  // the club pays every day; a missed day costs two
} // namespace CreditType

// The club's wallets a credit is paid from or its money goes to.
namespace CreditWallet {
inline const QString kaspi = QStringLiteral("kaspi");
inline const QString clubcash = QStringLiteral("clubcash");
inline const QString freedom = QStringLiteral("freedom");
inline const QString bed = QStringLiteral("bed");
inline const QString personal = QStringLiteral("personal");
} // namespace CreditWallet

struct CreditPayment {
    QString id;
    QDateTime at; // club time
    qint64 amount = 0;
    QString wallet;
    QString by;
    std::optional<QString> cancelReason; // set once cancelled

    bool cancelled() const { return cancelReason.has_value(); }
    static CreditPayment fromJson(const JsonReader &json);
    bool operator==(const CreditPayment &) const = default;
};

// Today's state of a credit, as the back end sees it.
struct CreditStatus {
    qint64 toPay = 0;
    bool paidToday = false;
    bool missed = false;   // the day before was not paid
    QDateTime bankAt;      // the bank's coming debit, club time
    qint64 bankWillTake = 0;
    qint64 daily = 0;
    bool operator==(const CreditStatus &) const = default;
};

struct Credit {
    QString id;
    QString name;
    QString type;
    qint64 total = 0;
    qint64 paid = 0;
    double pct = 0; // shown as sent
    qint64 left = 0;
    qint64 monthly = 0;
    std::optional<qint64> day;
    qint64 daily = 0;
    QString from; // YYYY-MM-DD
    std::optional<qint64> hour;
    QDateTime end; // club time; null when not sent
    QString wallet;
    QString note;
    qint64 manual = 0;
    bool closed = false;
    qint64 autoCount = 0;
    qint64 autoTotal = 0;
    std::optional<CreditStatus> status;
    QList<CreditPayment> payments;

    // Payments that stand (not cancelled).
    int livePayments() const;
    static Credit fromJson(const JsonReader &json);
    bool operator==(const Credit &) const = default;
};

struct Credits {
    QList<Credit> credits; // in display order
    qint64 debts = 0;
    bool bankStarted = false;

    // Throws TypeError for a malformed answer.
    static Credits fromJson(const QJsonValue &answer);
    bool operator==(const Credits &) const = default;
};

// GET /api/credits; no poll: read when the section opens and after each write.
Provider<Credits> &creditsProvider();

// The wallets in the order the credits section lists them, with their labels.
const QList<QPair<QString, QString>> &creditWallets();
// A wallet's label; a key missing or outside the list reads "Kaspi ИП".
QString creditWalletLabel(const QString &key);
// "2025-03-01" as "01.03.2025": the parts reversed, joined by dots.
QString creditDay(const QString &ymd);
// An amount as a money field starts with it: empty for 0, else "150 000".
QString creditFieldText(qint64 amount);
// The club's today (now + 5 h).
QDate creditClubToday(const QDateTime &now = clockNow());

// "/api/credits/<id>" and "/api/credits/<id>/<verb>", the id kept in one segment.
QString creditPath(const QString &id, const QString &verb = {});

// ---- the credit form ----

struct CreditDraft {
    std::optional<QString> id; // the credit edited; none for a new one
    QString name;
    QString type = CreditType::monthly;
    QString total;
    QString monthly;
    QString day;
    QString daily;
    QDate from;
    QString wallet = CreditWallet::kaspi;
    QString hour = QStringLiteral("9");
    QString note;
    QString got;
    QString gotWallet = CreditWallet::kaspi;
    QString clientId; // one per opened form, kept across failures

    bool isNew() const { return !id.has_value(); }
    // Paid or debited every day.
    bool everyDay() const { return type == CreditType::daily || type == CreditType::dailyPay; }
};
// The form's start for a credit, or for a new one (from: the club's today).
CreditDraft creditDraftOf(const std::optional<Credit> &credit, QDate clubToday);
// The first broken rule: name, total, day (monthly), daily and hour (daily types).
std::optional<Refusal> creditCheck(const CreditDraft &draft);
QJsonObject creditBody(const CreditDraft &draft);
// POST /api/credits for a new credit, PATCH /api/credits/<id> otherwise.
QCoro::Task<> postCredit(CreditDraft draft);

// ---- a payment ----

struct CreditPayDraft {
    QString creditId;
    qint64 left = 0;
    QString amount;
    QString wallet;
    QString clientId; // one per opened sheet, kept across failures
};
// What the payment sheet offers: today's amount when the back end names
// one, else the instalment, never more than is left.
qint64 creditPayOffer(const Credit &credit);
CreditPayDraft creditPayStart(const Credit &credit);
std::optional<Refusal> creditPayCheck(const CreditPayDraft &draft);
QJsonObject creditPayBody(const CreditPayDraft &draft);
// "Платёж записан", with " — кредит выплачен полностью" when all that was left is paid.
QString creditPaidToast(const CreditPayDraft &draft);
QCoro::Task<> postCreditPay(CreditPayDraft draft);

// ---- cancelling a payment, closing ----

struct CreditCancelDraft {
    QString creditId;
    QString paymentId;
    QString reason;
};
std::optional<Refusal> creditCancelCheck(const CreditCancelDraft &draft);
QJsonObject creditCancelBody(const CreditCancelDraft &draft);
QCoro::Task<> postCreditCancel(CreditCancelDraft draft);
// POST /api/credits/<id>/close under a clientId kept per credit until booked.
QCoro::Task<> postCreditClose(QString id);
