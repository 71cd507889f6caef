#pragma once
// The director's payment of a supplier invoice ("Оплатить <сумма>"): from
// one wallet or split over two to four, with up to five receipts now (the
// first rides in the payment, the rest follow one by one) or later; and the
// receipt sheet that adds receipts to a payment afterwards ("Чек оплаты").
// Each carries one clientId per opened sheet; a failure keeps every input.

#include <QPointer>

#include <memory>

#include "core/data/invoice_writes.h"
#include "widgets/sheet_form.h"

class Btn;
class FloatingField;
class InvoiceReceiptList;
class PickChips;
class QComboBox;
class QGridLayout;
class QLabel;
class WrapCheck;

class InvoicePayForm : public SheetForm {
    Q_OBJECT
public:
    InvoicePayForm(const Invoice &invoice, const Invoices &payload, QWidget *context, QWidget *parent = nullptr);
    const Inv::PayDraft &draft() const { return _draft; }

private:
    void sync();
    void syncParts();
    void rebuildParts();
    QComboBox *walletBox(const QString &key, const QString &chosen);
    QCoro::Task<std::optional<Refusal>> save();

    Invoice _invoice;
    QList<PayFromWallet> _payFrom;
    QPointer<QWidget> _context;
    Inv::PayDraft _draft;

    InvoiceReceiptList *_receipts;
    WrapCheck *_later;
    PickChips *_mode;
    QWidget *_one;
    QComboBox *_from;
    QLabel *_fromNote;
    QWidget *_mix;
    QGridLayout *_rows;
    QLabel *_partsLine;
    Btn *_rest;
    Btn *_add;
    QLabel *_outsideNote;
    FloatingField *_comment;
};

class InvoiceReceiptForm : public SheetForm {
    Q_OBJECT
public:
    InvoiceReceiptForm(const Invoice &invoice, QWidget *context, QWidget *parent = nullptr);
    int limit() const { return _limit; }
    // The receipts picked and not yet recorded.
    const QList<PickedDoc> &picked() const { return *_list; }

private:
    void sync();
    QCoro::Task<std::optional<Refusal>> save();

    Invoice _invoice;
    QPointer<QWidget> _context;
    int _limit;
    // Shared with a send under way: each recorded receipt leaves it.
    std::shared_ptr<QList<PickedDoc>> _list;
    InvoiceReceiptList *_receipts;
};
