#pragma once
// The full receipt of a closed bill, opened from its history line, and the
// ways back for a bill closed by mistake: a treat reopened as it was, a bill
// marked paid reopened with what the guest really paid kept as a part
// payment. The server says who may (canUntreat, canUnpay).

#include <QPointer>

#include <optional>

#include "core/data/bill_writes.h"
#include "core/data/bills.h"
#include "widgets/sheet_form.h"

class MoneyField;
class PickChips;
class TabActions;

class ReceiptSheet : public SheetForm {
    Q_OBJECT
public:
    // actions: the page's, which outlive the receipt (the unpay sheet opens
    // through them once the receipt has closed).
    ReceiptSheet(const Tab &tab, TabActions *actions, QWidget *parent = nullptr);

private:
    QCoro::Task<> untreat();
    void unpay();

    Tab _tab;
    QPointer<TabActions> _actions;
};

class UnpaySheet : public SheetForm {
    Q_OBJECT
public:
    // context: the page the toast goes to.
    UnpaySheet(const Tab &tab, QWidget *context, QWidget *parent = nullptr);
    QString method() const { return _unpay.method; }

private:
    QCoro::Task<std::optional<Refusal>> save();

    Tab _tab;
    QPointer<QWidget> _context;
    Unpay _unpay;
    MoneyField *_amount;
};
