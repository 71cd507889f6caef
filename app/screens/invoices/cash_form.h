#pragma once
// The cashier pays a supplier at the desk ("Оплатить из кассы"): a cash part
// out of the running shift's drawer and a Kaspi part by transfer, which keep
// each other whole, each with its proof. The back end books the cash as an
// expense of the shift and the Kaspi part off Kaspi ИП.

#include <QPointer>

#include "core/data/invoice_writes.h"
#include "widgets/sheet_form.h"

class DocField;
class FloatingField;
class MoneyField;

class InvoiceCashForm : public SheetForm {
    Q_OBJECT
public:
    InvoiceCashForm(const Invoice &invoice, const Invoices &payload, QWidget *context, QWidget *parent = nullptr);
    const Inv::CashDraft &draft() const { return _draft; }

private:
    void cashTyped(const QString &text);
    void kaspiTyped(const QString &text);
    void sync();
    QCoro::Task<std::optional<Refusal>> save();

    Invoice _invoice;
    QPointer<QWidget> _context;
    Inv::CashDraft _draft;

    MoneyField *_cash;
    MoneyField *_kaspi;
    DocField *_photo;
    DocField *_kaspiFile;
    FloatingField *_comment;
};
