#pragma once
// Closes a bill by taking the money for it: the bill alone, or with its
// linked mates in one payment by the paying guest. Deposits on any of them
// are spent first; the rest is paid by one method or split over several;
// cash shows the change; a deposit left over goes back to the guest or
// stays in the club. The server books; the form checks the sums and sends
// the choices, to the paying bill only.
//
// The sums are fixed when the form opens. The payment carries one clientId
// per opened form: a repeat after a lost answer gets the first answer.

#include "core/data/bill_answers.h"
#include "core/data/bill_writes.h"
#include "core/data/bills.h"
#include "widgets/sheet_form.h"

class MoneyField;
class PickChips;
class QLabel;

QString payTitle(const Tab &tab, const QList<Tab> &mates);
QString paySubmitLabel(const PayFigures &f, bool keepDeposit);
// The toast from the server's answer.
QString payToast(const Tab &tab, const PayFigures &f, const PayAnswer &answer);

class PayForm : public SheetForm {
    Q_OBJECT
public:
    PayForm(Tab tab, QList<Tab> mates, QWidget *parent = nullptr);

    const PayFigures &figures() const { return _f; }
    const PayChoice &choice() const { return _c; }

private:
    QCoro::Task<std::optional<Refusal>> save();
    void sync();

    Tab _tab;
    QList<Tab> _mates;
    PayFigures _f;
    PayChoice _c;
    QWidget *_methodPart = nullptr;
    PickChips *_methods = nullptr;
    QWidget *_cashPart = nullptr;
    QLabel *_change = nullptr;
    QWidget *_splitPart = nullptr;
    QLabel *_typed = nullptr;
    PickChips *_restChips = nullptr;
};
