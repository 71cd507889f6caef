#pragma once
// The director's two decisions on a waiting invoice: the goods are accepted
// and the payment falls due by a day ("Оплатить позже"), or the invoice is
// cancelled with a reason ("Отменить квитанцию?"). Days count from the club's
// today (UTC + 5 h), whatever the computer's own zone.

#include <QDate>
#include <QList>
#include <QPointer>

#include "core/data/invoice_writes.h"
#include "widgets/sheet_form.h"

class Btn;
class Chip;
class FloatingField;

class InvoiceLaterForm : public SheetForm {
    Q_OBJECT
public:
    // today: the club's date the offers count from (none: now).
    InvoiceLaterForm(const Invoice &invoice, QWidget *context, QDate today = {}, QWidget *parent = nullptr);
    QDate today() const { return _today; }
    QDate chosen() const { return _chosen; }
    void choose(QDate day);
    // The offers whose chips show chosen, by index.
    QList<int> chosenOffers() const;

private:
    void sync();
    QCoro::Task<> pick();
    QCoro::Task<std::optional<Refusal>> save();

    Invoice _invoice;
    QPointer<QWidget> _context;
    QDate _today;
    QDate _chosen;
    QList<Inv::LaterOffer> _offers;
    QList<Chip *> _chips;
    Btn *_pick;
    FloatingField *_comment;
};

class InvoiceCancelForm : public SheetForm {
    Q_OBJECT
public:
    InvoiceCancelForm(const Invoice &invoice, QWidget *context, QWidget *parent = nullptr);

private:
    QCoro::Task<std::optional<Refusal>> save();

    Invoice _invoice;
    QPointer<QWidget> _context;
    FloatingField *_reason;
};
