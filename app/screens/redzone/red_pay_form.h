#pragma once
// Money for one or several unpaid bills of one guest: how much the guest
// brought, how (one method, or split over the four in a plain field each,
// sent as typed), and for cash what was handed over. The back end books it into the running shift and spends it on
// the listed bills oldest first.
//
// The form makes its clientId once when it opens; every attempt sends the
// same one, so a repeat after a lost answer cannot book twice.

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

#include <QHash>

#include "core/data/pay_method.h"
#include "core/data/red_pay.h"
#include "widgets/sheet_form.h"

class MoneyField;
class PickChips;
class QLabel;

class RedPayForm : public SheetForm {
    Q_OBJECT
public:
    // context: the page that opened it (the toast and the celebration go there).
    RedPayForm(const QList<Debt> &bills, QWidget *context, QWidget *parent = nullptr);

    QString clientId() const { return _clientId; }
    qint64 left() const { return _left; }
    QString method() const { return _method; }
    void setMethod(const QString &method);
    MoneyField *amountField() const { return _amount; }
    MoneyField *givenField() const { return _given; }
    // The split's field of a method (key "redPaySplit_<code>").
    MoneyField *partField(const QString &code) const { return _parts.value(code); }
    Red::PayDraft draft() const;

private:
    QCoro::Task<std::optional<Refusal>> save();
    void redraw();

    QList<Debt> _bills;
    QPointer<QWidget> _context;
    QString _clientId;
    qint64 _left = 0;
    bool _several = false;
    QString _method = PayMethod::cash;
    MoneyField *_amount;
    QLabel *_amountNote;
    PickChips *_methods;
    QWidget *_cashBox;
    MoneyField *_given;
    QLabel *_givenNote;
    QWidget *_splitBox;
    QHash<QString, MoneyField *> _parts;
    QLabel *_splitNote;
};
