#pragma once
// Three small sheets that change a payment or a reminder after the fact:
// receipts added to a payment recorded without them, a month's document of
// a reminder (the supplier's bill or act), and a payment cancelled with a
// reason. None carries a clientId: each acts on a record that exists.

#include <QPointer>

#include "core/data/payment_writes.h"
#include "widgets/sheet_form.h"

class QVBoxLayout;

class PayReceiptSheet : public SheetForm {
    Q_OBJECT
public:
    // context hears the toast once the receipts are attached.
    PayReceiptSheet(QWidget *context, const ClubPayment &payment, QWidget *parent = nullptr);
    const ReceiptDraft &draft() const { return _draft; }

private:
    QCoro::Task<std::optional<Refusal>> send();
    void rebuild();
    void setFile(int index, std::optional<PickedDoc> doc);

    QPointer<QWidget> _context;
    ReceiptDraft _draft;
    QVBoxLayout *_files;
};

class PeriodDocSheet : public SheetForm {
    Q_OBJECT
public:
    PeriodDocSheet(QWidget *context, const Reminder &reminder, const QString &period, QWidget *parent = nullptr);
    const PeriodDocDraft &draft() const { return _draft; }

private:
    QCoro::Task<std::optional<Refusal>> send();

    QPointer<QWidget> _context;
    PeriodDocDraft _draft;
};

class PayCancelSheet : public SheetForm {
    Q_OBJECT
public:
    explicit PayCancelSheet(const ClubPayment &payment, QWidget *parent = nullptr);
    const PayCancelDraft &draft() const { return _draft; }

private:

    PayCancelDraft _draft;
};
