#pragma once
// What the invoice decision sheets share: the list of payment receipts a
// sheet collects, and opening a sheet over the invoices page (not over the
// card that asked: a card is made anew whenever the list is read again).

#include <QList>
#include <QWidget>

#include "core/server_files.h"

class QVBoxLayout;

// The receipts a sheet will send: one document field per picked receipt
// ("Чек <n>", clearing it drops the receipt, picking again replaces it),
// and, while fewer than the limit are picked, one more field that adds
// ("invPayFile<n>", n = receipts picked). The list belongs to the sheet.
class InvoiceReceiptList : public QWidget {
    Q_OBJECT
public:
    InvoiceReceiptList(QList<PickedDoc> *list, int limit, QWidget *parent = nullptr);
    int limit() const { return _limit; }
    // Shows the list as it is now (after a send took some off it).
    void rebuild();

Q_SIGNALS:
    // A receipt was added, replaced or removed.
    void changed();

private:
    void edited();

    QList<PickedDoc> *_list;
    int _limit;
    QVBoxLayout *_column;
};

// The invoices page a card stands on, or the widget itself.
QWidget *invoicePage(QWidget *context);
// Opens form as a sheet over the page of context.
void openInvoiceForm(QWidget *context, QWidget *form);
