#pragma once
// Money given back to a guest in cash from the drawer: how much, to whom,
// for time or for the bar, and why (the director reads it in the report).
// The shift section opens it empty; a payment of the shift's history opens
// it filled in.
//
// One clientId per opened form, renewed only after a success.

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

#include "widgets/sheet_form.h"

class MoneyField;
class PickChips;
class QLineEdit;

struct RefundPrefill {
    std::optional<qint64> amount;
    QString guest;
    QString part = QStringLiteral("time"); // "time" or "bar"
};

class RefundSheet : public SheetForm {
    Q_OBJECT
public:
    RefundSheet(const RefundPrefill &prefill, QWidget *context, QWidget *parent = nullptr);

    // The amount field's first text: the grouped digits of a positive
    // amount, nothing otherwise.
    static QString prefillText(std::optional<qint64> amount);

    QString clientId() const { return _clientId; }
    QString part() const { return _part; }
    MoneyField *amountField() const { return _amount; }

private:
    QCoro::Task<std::optional<Refusal>> save();

    QPointer<QWidget> _context;
    QString _clientId;
    QString _part;
    MoneyField *_amount;
    QLineEdit *_guest;
    PickChips *_parts;
    QLineEdit *_why;
};

// Opens the form at once over context's page; completes when it closes.
QCoro::Task<> showRefund(QWidget *context, RefundPrefill prefill = {});
