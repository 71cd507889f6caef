#pragma once
// Cancelling a cash operation of the running shift: the question with the
// operation's name and amount, and the reason. The operation stays in the
// journal, struck through; the shift is read again once the back end agreed.

#include <QPointer>

#include <qcoro/qcorotask.h>

#include "core/data/shift_state.h"
#include "widgets/sheet_form.h"

class FloatingField;

class CancelOpSheet : public SheetForm {
    Q_OBJECT
public:
    explicit CancelOpSheet(const CashOp &op, QWidget *parent = nullptr);

    static QString titleFor(const CashOp &op);
    FloatingField *reasonField() const { return _reason; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<std::optional<QString>> save();

    qint64 _id;
    FloatingField *_reason;
};

// Asks and cancels; true when the operation was cancelled. A failure stays
// in the sheet with the reason as typed.
QCoro::Task<bool> cancelCashOp(QWidget *context, CashOp op);
