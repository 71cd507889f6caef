#pragma once
// One cash operation of the running shift (deposit, expense, collection,
// correction, … as the server allows them): the amount and, where the
// operation needs it, what it was for.
//
// The sheet makes its clientId once when it opens; every attempt sends the
// same one until an attempt succeeds, so a save repeated after a lost answer
// cannot book twice.

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/shift_state.h"
#include "widgets/sheet_form.h"

class MoneyField;
class QLineEdit;

class OpSheet : public SheetForm {
    Q_OBJECT
public:
    // op: an entry of the shift's allowedOps. context is the page that
    // opened it (the success toast goes there).
    OpSheet(const AllowedOp &op, QWidget *context, QWidget *parent = nullptr);

    QString clientId() const { return _clientId; }
    bool reasonRequired() const { return _reasonRequired; }
    MoneyField *amountField() const { return _amount; }
    QLineEdit *reasonField() const { return _reason; }

    // The local checks in their order; the first that fails gives the text.
    static std::optional<QString> check(const QString &amountText, const QString &reason, bool reasonRequired);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<std::optional<QString>> save();

    AllowedOp _op;
    QPointer<QWidget> _context;
    bool _reasonRequired;
    QString _clientId;
    MoneyField *_amount;
    QLineEdit *_reason;
};

// Opens the sheet for an allowed operation over context's window and
// completes when it closes.
QCoro::Task<> showOpSheet(QWidget *context, AllowedOp op);
