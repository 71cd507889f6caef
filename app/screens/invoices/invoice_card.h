#pragma once
// One supplier invoice on the invoices page ("inv_<id>"): the head, the
// status chip with the supplier's phone, the transfer number, the goods
// lines with their Langame marks, what was decided, the documents and the
// buttons of whoever may act on it. The parts the payment forms reuse (the
// transfer line, a file button, the goods lines) are free functions here.

#include <QWidget>

#include <functional>

#include "core/data/invoices.h"
#include "widgets/tl_card.h"

// The forms a card's buttons open (pay, later, cancel, add a receipt, pay
// from the cash). Registered by the forms when they stand; until then the
// buttons stand and do nothing.
namespace InvoiceForms {
using Open = std::function<void(QWidget *context, const Invoice &invoice, const Invoices &payload)>;
void set(const QString &kind, Open open);
void open(const QString &kind, QWidget *context, const Invoice &invoice, const Invoices &payload);
inline const QString pay = QStringLiteral("pay");
inline const QString later = QStringLiteral("later");
inline const QString cancel = QStringLiteral("cancel");
inline const QString receipt = QStringLiteral("receipt");
inline const QString cash = QStringLiteral("cash");
} // namespace InvoiceForms

// "💸 Номер для перевода: …" with «скопировать»; nothing without a number.
QWidget *invoicePayNum(const Invoice &invoice);
// A text button opening a stored file; nothing without an id.
QWidget *invoiceFileBtn(std::optional<qint64> fileId, const QString &label);
// The goods lines: name, Langame state (with marks and an arrival to
// follow), quantity; nothing without lines. after runs once a line is marked.
QWidget *invoiceItems(const Invoice &invoice, bool marks, std::function<void()> after);

class InvoiceCard : public TlCard {
    Q_OBJECT
public:
    // seen runs «Понятно» for the invoice.
    InvoiceCard(const Invoice &invoice, const Invoices &payload, std::function<void(const Invoice &)> seen,
                QWidget *parent = nullptr);
    QColor outline() const { return _outline; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor _outline; // invalid: the neutral outline
};
