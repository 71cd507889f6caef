#pragma once
// The writes of the credits section: the credit form (new or edited), a
// payment from a wallet, cancelling a recorded payment, and closing a repaid
// credit. Each sheet makes its clientId when it opens and keeps it across
// failed attempts, so a repeat after a lost answer books the credit (with
// its money received) or the payment once. Every write re-reads the credits.

#include <QPointer>

#include <functional>
#include <optional>

#include "core/data/credits.h"
#include "widgets/sheet_form.h"

class Btn;
class QComboBox;
class QLabel;

// A drop-down of the five wallets in the credits' order, labelled, as wide
// as the form. A key outside the five stands as itself at the top until
// another is picked. onChange hears the picked key.
QWidget *walletPick(const QString &key, const QString &label, const QString &value,
                    std::function<void(const QString &)> onChange, QComboBox **box = nullptr);

// "＋ Кредит или рассрочка", the plus in words' stead where no font draws it.
QString newCreditTitle();

class CreditForm : public SheetForm {
    Q_OBJECT
public:
    // No credit: a new one. clubToday (the club's date) when not given.
    explicit CreditForm(const std::optional<Credit> &credit, QDate clubToday = QDate(), QWidget *parent = nullptr);
    const CreditDraft &draft() const { return _draft; }
    // The day the daily payments start from, as the picker would set it.
    void setFrom(QDate day);

    static QDate firstDay() { return QDate(2020, 1, 1); }
    static QDate lastDay() { return QDate(2035, 1, 1); }

private:
    QCoro::Task<> pickFrom();
    void showType();

    CreditDraft _draft;
    QWidget *_monthlyPart = nullptr;
    QWidget *_dailyPart = nullptr;
    Btn *_from = nullptr;
};

class CreditPaySheet : public SheetForm {
    Q_OBJECT
public:
    // context hears the toast once the payment is booked.
    CreditPaySheet(QWidget *context, const Credit &credit, QWidget *parent = nullptr);
    const CreditPayDraft &draft() const { return _draft; }

private:
    QCoro::Task<std::optional<Refusal>> send();

    QPointer<QWidget> _context;
    CreditPayDraft _draft;
};

class CreditCancelSheet : public SheetForm {
    Q_OBJECT
public:
    CreditCancelSheet(const Credit &credit, const CreditPayment &payment, QWidget *parent = nullptr);
    const CreditCancelDraft &draft() const { return _draft; }

private:
    CreditCancelDraft _draft;
};

// Open the sheets over context (none waits); close posts at once and tells
// a failure as a toast.
void editCredit(QWidget *context, const std::optional<Credit> &credit);
void payCredit(QWidget *context, const Credit &credit);
void cancelCreditPayment(QWidget *context, const Credit &credit, const CreditPayment &payment);
void closeCredit(QWidget *context, const Credit &credit);
