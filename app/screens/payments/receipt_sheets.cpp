/*
 * Three small forms that add to or change what is already recorded: attaching receipts to a
 * payment, uploading a document for a reminder's month, and cancelling a payment with a reason.
 * Each collects the input in its own _draft and passes it through a check when submitted. The two
 * upload sheets post only if the check gives no refusal, then show a toast on the context widget.
 * The cancel sheet leaves both steps to checkedPost().
 */
#include "screens/payments/receipt_sheets.h"

#include <QVBoxLayout>

#include "core/formats.h"
#include "core/theme.h"
#include "widgets/clear_layout.h"
#include "widgets/doc_field.h"
#include "widgets/form_fields.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

namespace {

// The receipt and cancel sheets share this line as their subtitle, so the user sees which payment
// is meant in the same form.
QString paymentLine(const ClubPayment &p)
{
    return p.title + QStringLiteral(" · ") + money(p.amount) + QStringLiteral(" · ") + payFullDate(p.date);
}

} // namespace

// ---- receipts ----

PayReceiptSheet::PayReceiptSheet(QWidget *context, const ClubPayment &payment, QWidget *parent)
    : SheetForm(QStringLiteral("Чек оплаты"), QStringLiteral("Прикрепить"), parent), _context(context),
      _draft(receiptDraftOf(payment))
{
    setObjectName(QStringLiteral("receiptSheet"));
    setSubmitKey(QStringLiteral("receiptSubmit"));
    setSubtitle(paymentLine(payment));
    // The file fields get a box of their own, so rebuild() can clear them all without touching the
    // rest of the sheet.
    auto *box = new QWidget;
    _files = plainColumn(box, Tl::Gap::item);
    addField(box, QStringLiteral("files"));
    rebuild();
    setOnSubmit([this] { return send(); });
}

// Draws the file fields anew from _draft.files, which holds the files between redraws.
void PayReceiptSheet::rebuild()
{
    clearLayout(_files);
    for (int i = 0; i < _draft.files.size(); ++i) {
        auto *field = new DocField(QStringLiteral("Файл %1").arg(i + 1), QStringLiteral("receiptFile_%1").arg(i + 1));
        field->setDoc(_draft.files.at(i));
        // Connected after setDoc(), so showing a stored file does not count as an edit of it.
        connect(field, &DocField::changed, this, [this, field, i] { setFile(i, field->doc()); });
        _files->addWidget(field);
    }
    // With room for 3 and 1 file chosen, left is 2 and the label offers two more. At 0 the add
    // field is not made.
    const int left = _draft.room - int(_draft.files.size());
    if (left > 0) {
        auto *add = new DocField(QStringLiteral("Фото чека или скрин перевода — можно ещё %1").arg(left),
                                 QStringLiteral("receiptAdd"));
        connect(add, &DocField::changed, this, [this, add] { setFile(int(_draft.files.size()), add->doc()); });
        _files->addWidget(add);
    }
    updateGeometry();
}

void PayReceiptSheet::setFile(int index, std::optional<PickedDoc> doc)
{
    if (index >= _draft.files.size()) {
        // The room is tested here as well as in rebuild(), because the old add field stays alive
        // until the queued redraw runs and could report again. An empty document past the end
        // changes nothing.
        if (doc && _draft.files.size() < _draft.room)
            _draft.files << *doc;
    } else if (doc) {
        _draft.files[index] = *doc;
    } else {
        // Later files move up one place, and the redraw gives them their new numbers.
        _draft.files.removeAt(index);
    }
    // The field that told us is rebuilt after its own signal has returned.
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

QCoro::Task<std::optional<Refusal>> PayReceiptSheet::send()
{
    if (auto refused = receiptCheck(_draft))
        co_return refused;
    // Only these local copies are used after the wait, so the toast can be shown even if the sheet
    // has been deleted meanwhile.
    const QPointer<QWidget> context = _context;
    const ReceiptDraft draft = _draft;
    co_await postReceipt(draft);
    if (context)
        sayOn(context, receiptToast(draft));
    co_return std::nullopt;
}

// ---- a month's document ----

PeriodDocSheet::PeriodDocSheet(QWidget *context, const Reminder &reminder, const QString &period, QWidget *parent)
    : SheetForm(QStringLiteral("Счёт на оплату"), QStringLiteral("Загрузить"), parent), _context(context)
{
    setObjectName(QStringLiteral("periodDocSheet"));
    setSubmitKey(QStringLiteral("docSubmit"));
    // The reminder and the month are fixed on opening; the user chooses only the file.
    _draft.reminderId = reminder.id;
    _draft.period = period;
    setSubtitle(reminder.title + QStringLiteral(" · за ") + monthName(period).toLower());
    auto *field = new DocField(QStringLiteral("Документ — PDF или фото *"), QStringLiteral("docFile"));
    // One file means one field and no redraw. Clearing the field empties the draft's file too, and
    // periodDocCheck() judges the result on submit.
    connect(field, &DocField::changed, this, [this, field] { _draft.file = field->doc(); });
    addField(field, QStringLiteral("file"));
    addField(hintLabel(QStringLiteral("Счёт, акт или квитанция от поставщика. Будет виден в списке и при оплате.")));
    setOnSubmit([this] { return send(); });
}

QCoro::Task<std::optional<Refusal>> PeriodDocSheet::send()
{
    if (auto refused = periodDocCheck(_draft))
        co_return refused;
    // The guarded pointer is copied before the wait, so the toast afterwards needs no member of
    // the sheet.
    const QPointer<QWidget> context = _context;
    co_await postPeriodDoc(_draft);
    if (context)
        sayOn(context, QStringLiteral("Счёт загружен"));
    co_return std::nullopt;
}

// ---- cancelling ----

PayCancelSheet::PayCancelSheet(const ClubPayment &payment, QWidget *parent)
    : SheetForm(QStringLiteral("Отменить оплату?"), QStringLiteral("Отменить оплату"), parent)
{
    setObjectName(QStringLiteral("payCancelSheet"));
    setSubmitKey(QStringLiteral("payCancelSubmit"));
    setDanger(true);
    _draft.paymentId = payment.id;
    setSubtitle(paymentLine(payment));
    auto *reason = new FloatingField(QStringLiteral("Причина *"));
    reason->setObjectName(QStringLiteral("payReason"));
    reason->setPlaceholderText(QStringLiteral("Например: ошибка в сумме, внесли дважды"));
    connect(reason, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.reason = t; });
    addField(reason, QStringLiteral("reason"));
    QString note = QStringLiteral("Запись останется в истории с пометкой «отменена».");
    // Only a payment tied to a reminder can return to the list to pay, so a one-off gets the note
    // without this sentence.
    if (payment.reminderId)
        note += QStringLiteral(" Платёж снова появится в «Нужно оплатить».");
    addField(hintLabel(note, QStringLiteral("payCancelNote")));
    // The lambda runs at submit time, so it passes the draft with the reason as typed by then.
    setOnSubmit([this] { return checkedPost(_draft, payCancelCheck, postPayCancel); });
}

