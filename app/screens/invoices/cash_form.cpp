/*
 * Builds the sheet that settles an invoice from the till and registers it under
 * InvoiceForms::cash, so a card can open it by kind. All input gathers in _draft: typing in one
 * sum field rewrites the other, and sync then shows the proof field for each part that is not
 * zero. Submitting runs save, which checks the draft against the invoice amount, posts it and
 * reports on the page.
 */
#include "screens/invoices/cash_form.h"

#include <QHBoxLayout>

#include "core/data/wage_writes.h"
#include "core/figures.h"
#include "core/formats.h"
#include "core/theme.h"
#include "screens/invoices/form_parts.h"
#include "screens/invoices/invoice_card.h"
#include "widgets/doc_field.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

namespace {

// The value itself does not matter: its initialiser runs at start-up and puts the opener into the
// table that InvoiceForms::open reads.
const bool invCashFormOn = [] {
    InvoiceForms::set(InvoiceForms::cash, [](QWidget *context, const Invoice &invoice, const Invoices &payload) {
        openInvoiceForm(context, new InvoiceCashForm(invoice, payload, context));
    });
    return true;
}();

QString invShownSum(qint64 n) { return MoneyField::group(QString::number(n)); }

} // namespace

InvoiceCashForm::InvoiceCashForm(const Invoice &invoice, const Invoices &payload, QWidget *context, QWidget *parent)
    : SheetForm(QStringLiteral("Оплатить из кассы · ") + money(invoice.amount),
                QStringLiteral("Оплачено ") + money(invoice.amount), parent),
      _invoice(invoice), _context(invoicePage(context)), _draft(Inv::cashStart(invoice))
{
    setObjectName(QStringLiteral("invCashForm"));
    // The id is made once per sheet, so every submit from this sheet carries the same one.
    _draft.clientId = newClientId();
    setSubtitle(invoice.supplier + QStringLiteral(" · в кассе сейчас ") + money(payload.inCash));
    setSubmitKey(QStringLiteral("invCashSubmit"));

    // Passing false leaves out the arrival marks, and an invoice without goods returns null and
    // adds no field.
    if (QWidget *items = invoiceItems(invoice, false, {}))
        addField(items);

    auto *sums = new QWidget;
    auto *row = plainRow(sums, Tl::Gap::line);
    _cash = new MoneyField({.fieldKey = QStringLiteral("invCashSum")});
    // The starting sum is set before the signal is connected, so cashTyped cannot run while _kaspi
    // and the document fields are still unset.
    _cash->setText(MoneyField::group(_draft.cash));
    connect(_cash, &MoneyField::changed, this, &InvoiceCashForm::cashTyped);
    row->addWidget(labelledField(QStringLiteral("Наличными из кассы"), _cash), 1);
    _kaspi = new MoneyField({.fieldKey = QStringLiteral("invCashKaspi")});
    connect(_kaspi, &MoneyField::changed, this, &InvoiceCashForm::kaspiTyped);
    row->addWidget(labelledField(QStringLiteral("Kaspi"), _kaspi), 1);
    addField(sums);
    // The two sums share one row that was added without a key, so each is bound to its own key
    // here.
    bindField(QStringLiteral("cash"), _cash);
    bindField(QStringLiteral("kaspi"), _kaspi);

    // A field hidden when its part fell to 0 keeps its document.
    _photo = new DocField(QStringLiteral("📷 Наличные выданы поставщику *"), QStringLiteral("invCashPhoto"));
    connect(_photo, &DocField::changed, this, [this] {
        _draft.photo = _photo->doc();
        clearError();
    });
    addField(_photo, QStringLiteral("photo"));
    _kaspiFile = new DocField(QStringLiteral("📎 Чек Kaspi * — скрин перевода"), QStringLiteral("invCashKaspiFile"));
    connect(_kaspiFile, &DocField::changed, this, [this] {
        _draft.kaspiFile = _kaspiFile->doc();
        clearError();
    });
    addField(_kaspiFile, QStringLiteral("kaspiFile"));

    _comment = new FloatingField(QStringLiteral("Кому отдали / комментарий"));
    _comment->setObjectName(QStringLiteral("invCashComment"));
    _comment->setPlaceholderText(QStringLiteral("Например: водителю Ерлану, под накладную"));
    _comment->setMaxLength(200);
    connect(_comment, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.comment = t; });
    addField(_comment);

    addField(hintLabel(QStringLiteral("Наличные спишутся из кассы смены как расход, Kaspi — с Kaspi ИП. "
                                      "Директору загружать чек не нужно."),
                       QStringLiteral("invCashNote")));
    sync();
    setOnSubmit([this] { return save(); });
}

// The Kaspi part is emptied in two cases: the typed text is not a figure, or kaspiForCash finds no
// matching part. Draft and field are changed together so that what is posted is what is shown.
void InvoiceCashForm::cashTyped(const QString &text)
{
    _draft.cash = text;
    // A refused figure fills nothing in: the other part waits for a whole one.
    const auto cash = previewMoney(text);
    const auto kaspi = cash ? Inv::kaspiForCash(_invoice.amount, *cash) : std::nullopt;
    _draft.kaspi = kaspi ? invShownSum(*kaspi) : QString();
    _kaspi->setText(_draft.kaspi);
    clearError();
    sync();
}

// The mirror of cashTyped, except that cashForKaspi always gives a figure, so only unreadable text
// empties the cash part.
void InvoiceCashForm::kaspiTyped(const QString &text)
{
    _draft.kaspi = text;
    const auto kaspi = previewMoney(text);
    _draft.cash = kaspi ? invShownSum(Inv::cashForKaspi(_invoice.amount, *kaspi)) : QString();
    _cash->setText(_draft.cash);
    clearError();
    sync();
}

// Changes visibility only. Each proof field shows from an amount of 1 upwards, and the documents
// in _draft are left alone.
void InvoiceCashForm::sync()
{
    _photo->setVisible(amountOf(_draft.cash) >= 1);
    _kaspiFile->setVisible(amountOf(_draft.kaspi) >= 1);
}

QCoro::Task<std::optional<Refusal>> InvoiceCashForm::save()
{
    _draft.comment = _comment->text();
    if (auto refused = Inv::cashCheck(_draft, _invoice.amount))
        co_return refused;
    // What is needed after the wait is copied to locals first, and no member is touched after
    // co_await, so the rest can run even if the sheet has been closed. The page is held by a
    // QPointer, which turns null if the page is destroyed.
    const QPointer<QWidget> context = _context;
    const QString id = _invoice.id;
    const QString done = QStringLiteral("Оплачено: ") + _invoice.supplier;
    const Inv::CashDraft draft = _draft;
    co_await Inv::postCashPay(id, draft);
    sayOn(context, done);
    co_return std::nullopt;
}
