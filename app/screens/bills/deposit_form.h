#pragma once
// Money a guest hands over for an open bill before it is closed: a deposit
// top-up (purchases are taken from it) or a part payment of a plain bill
// ("Оплатил часть": the bill stays open, the money is held until it is
// paid). One request, told apart by `part`. The club's deposit limits are
// for opening a deposit only: a top-up of any sum is taken.

#include "core/data/bill_writes.h"
#include "core/data/bills.h"
#include "widgets/sheet_form.h"

class MoneyField;
class PickChips;
class QVBoxLayout;

class DepositForm : public SheetForm {
    Q_OBJECT
public:
    DepositForm(Tab tab, bool part, QWidget *parent = nullptr);

    QString clientId() const { return _deposit.clientId; }
    QString method() const { return _deposit.method; }

private:
    QCoro::Task<std::optional<Refusal>> save();
    void syncChips();

    Tab _tab;
    TabDeposit _deposit;
    MoneyField *_amount;
    QVBoxLayout *_chipsLayout = nullptr;
};
