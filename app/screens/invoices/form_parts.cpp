/*
 * Provides the editable receipt list for invoice sheets and the way a sheet is opened over its
 * page. InvoiceReceiptList edits a list it does not own: a field writes its change there, then
 * edited rebuilds all fields and emits changed. The list must therefore outlive the widget.
 */
#include "screens/invoices/form_parts.h"

#include <QPointer>
#include <QVBoxLayout>

#include "core/run_reported.h"
#include "core/theme.h"
#include "screens/invoices/invoices_screen.h"
#include "widgets/clear_layout.h"
#include "widgets/doc_field.h"
#include "widgets/write_run.h"

InvoiceReceiptList::InvoiceReceiptList(QList<PickedDoc> *list, int limit, QWidget *parent)
    : QWidget(parent), _list(list), _limit(limit), _column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("invReceipts"));
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(Tl::Gap::item);
    rebuild();
}

// Each field keeps the index it was built with, so any change of the list needs new fields.
// Dropping the first of three receipts turns the old second and third into "Чек 1" and "Чек 2".
void InvoiceReceiptList::rebuild()
{
    clearLayout(_column);
    for (int i = 0; i < _list->size(); ++i) {
        auto *field = new DocField(QStringLiteral("Чек %1").arg(i + 1), QStringLiteral("invPayDoc%1").arg(i));
        // Set before the signal is connected, so filling a field does not count as an edit.
        field->setDoc(_list->at(i));
        connect(field, &DocField::changed, this, [this, field, i] {
            if (i >= _list->size())
                return;
            if (const auto doc = field->doc())
                (*_list)[i] = *doc;
            else
                _list->removeAt(i);
            edited();
        });
        _column->addWidget(field);
    }
    const int n = int(_list->size());
    if (n < _limit) {
        const QString label = n == 0 ? QStringLiteral("📎 Чек оплаты * — скрин перевода или фото")
                                     : QStringLiteral("📎 Ещё чек (%1 из %2)").arg(n).arg(_limit);
        auto *add = new DocField(label, QStringLiteral("invPayFile%1").arg(n));
        connect(add, &DocField::changed, this, [this, add] {
            // The limit is checked again when a document arrives, so the list cannot grow past it.
            if (const auto doc = add->doc(); doc && _list->size() < _limit) {
                _list->append(*doc);
                edited();
            }
        });
        _column->addWidget(add);
    }
}

void InvoiceReceiptList::edited()
{
    // The field that told leaves the tree now and is freed after its signal.
    rebuild();
    Q_EMIT changed();
}

namespace {

QCoro::Task<> invShowForm(QPointer<QWidget> page, QWidget *form)
{
    co_await runForm(page, form);
}

} // namespace

// Walks up from context itself. If no invoices screen is found it returns context, which may be
// null.
QWidget *invoicePage(QWidget *context)
{
    for (QWidget *w = context; w; w = w->parentWidget())
        if (qobject_cast<InvoicesScreen *>(w))
            return w;
    return context;
}

void openInvoiceForm(QWidget *context, QWidget *form)
{
    QWidget *page = invoicePage(context);
    // Without a page nobody would take the form over, so it is deleted here.
    if (!page) {
        delete form;
        return;
    }
    // The form reloads and reports its own outcome.
    runReported(invShowForm(page, form), QStringLiteral("invoice form"));
}
