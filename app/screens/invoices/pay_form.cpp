/*
 * Builds the two sheets that settle a supplier invoice: one records the payment, the other adds
 * receipts to a payment already made. In the pay sheet the widgets write into _draft, and sync(),
 * rebuildParts() and syncParts() derive what is shown from it. Saving checks the draft and sends a
 * copy. The receipt sheet works on a shared list that shrinks as receipts are recorded, so a
 * failed send can be resumed with what is left. Both sheets are reached through openers registered
 * at program start.
 */
#include "screens/invoices/pay_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/data/invoices.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/theme.h"
#include "screens/invoices/form_parts.h"
#include "screens/invoices/invoice_card.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"
#include "widgets/write_run.h"

namespace {

// The value is never the point: initialising this constant runs the lambda before main's work
// needs the sheets, and that registers both openers. Callers can then open a sheet through
// InvoiceForms without including this file.
const bool invPayFormsOn = [] {
    InvoiceForms::set(InvoiceForms::pay, [](QWidget *context, const Invoice &invoice, const Invoices &payload) {
        openInvoiceForm(context, new InvoicePayForm(invoice, payload, context));
    });
    // The receipt sheet works from the invoice alone, so the payload is accepted only to fit the
    // common opener signature.
    InvoiceForms::set(InvoiceForms::receipt, [](QWidget *context, const Invoice &invoice, const Invoices &) {
        openInvoiceForm(context, new InvoiceReceiptForm(invoice, context));
    });
    return true;
}();

} // namespace

// ---- the pay sheet ----

InvoicePayForm::InvoicePayForm(const Invoice &invoice, const Invoices &payload, QWidget *context, QWidget *parent)
    : SheetForm(QStringLiteral("Оплатить ") + money(invoice.amount), QStringLiteral("Оплачено"), parent),
      _invoice(invoice), _payFrom(payload.payFrom), _context(invoicePage(context)), _draft(Inv::payStart(payload.payFrom))
{
    setObjectName(QStringLiteral("invPayForm"));
    // Made once per sheet, not per submit: a second try after a failure carries the same id as the
    // first.
    _draft.clientId = newClientId();
    setSubtitle(invoice.supplier + QStringLiteral(" · загрузил ") + invoice.createdBy + QLatin1Char(' ')
                + ddmmHhmm(invoice.created));
    setSubmitKey(QStringLiteral("invPaySubmit"));

    // invoiceItems() can return null, and then the sheet simply has no goods block; the file
    // button below is handled the same way.
    if (QWidget *items = invoiceItems(invoice, false, {}))
        addField(items);
    if (!invoice.comment.isEmpty())
        addField(textLabel(invoice.comment, Tl::Text::note.withColor(Tl::soft), {.wrap = true}));
    if (invoice.payPhone.isEmpty())
        addField(hintLabel(QStringLiteral("Номер для перевода у поставщика не записан."), QStringLiteral("invPayNoNum")));
    else
        addField(invoicePayNum(invoice));
    if (QWidget *file = invoiceFileBtn(invoice.fileId, QStringLiteral("Открыть квитанцию поставщика")))
        addField(file);

    // The list widget edits _draft.receipts directly through this pointer, so its changed signal
    // has no data to copy and only refreshes what depends on it.
    _receipts = new InvoiceReceiptList(&_draft.receipts, Inv::mostPayReceipts);
    connect(_receipts, &InvoiceReceiptList::changed, this, [this] {
        clearError();
        sync();
    });
    addField(_receipts, QStringLiteral("receipt"));

    _later = new WrapCheck;
    _later->setObjectName(QStringLiteral("invPayLater"));
    // Ticking this hides the receipts but does not drop them from the draft; unticking brings the
    // same ones back.
    connect(_later, &QCheckBox::toggled, this, [this](bool on) {
        _draft.later = on;
        clearError();
        sync();
    });
    addField(_later);

    _mode = new PickChips({{InvPayMode::one, QStringLiteral("Одним способом")}, {InvPayMode::mix, QStringLiteral("Смешанная")}},
                          _draft.mode);
    _mode->setObjectName(QStringLiteral("invPayMode"));
    connect(_mode, &PickChips::picked, this, [this](const QVariant &v) {
        // Both the one way and the rows stay: switching back restores them.
        _draft.mode = v.toString();
        _mode->setSelected(v);
        clearError();
        sync();
    });
    addField(labelledField(QStringLiteral("Откуда оплатили"), _mode));

    _one = new QWidget;
    auto *one = plainColumn(_one, Tl::Gap::tight);
    _from = walletBox(QStringLiteral("invPayFrom"), _draft.from);
    // activated fires only on the user's own choice, so filling the box or setting its index from
    // code never writes back into the draft.
    connect(_from, &QComboBox::activated, this, [this](int i) {
        _draft.from = _from->itemData(i).toString();
        sync();
    });
    // The label above the mode chips names it already.
    _from->setAccessibleName(QStringLiteral("Откуда оплатили"));
    one->addWidget(_from);
    _fromNote = hintLabel(QStringLiteral("не из денег клуба — Orvo Bank не трогаем"), QStringLiteral("invPayOutside"));
    one->addWidget(_fromNote);
    addField(_one);

    _mix = new QWidget;
    _mix->setObjectName(QStringLiteral("invParts"));
    auto *mix = plainColumn(_mix, Tl::Gap::item);
    // The rows have a grid of their own so that rebuildParts() can clear it without touching the
    // sum line, the buttons or the note below it.
    auto *rowsBox = new QWidget;
    _rows = new QGridLayout(rowsBox);
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setHorizontalSpacing(Tl::Gap::item);
    _rows->setVerticalSpacing(Tl::Gap::item);
    // Halves: on a phone the sum keeps room for six figures.
    _rows->setColumnStretch(0, 1);
    _rows->setColumnStretch(1, 1);
    mix->addWidget(rowsBox);
    _partsLine = textLabel(QString(), Tl::Text::note, {.wrap = true});
    _partsLine->setObjectName(QStringLiteral("invPartsLine"));
    mix->addWidget(_partsLine);
    auto *buttons = new QWidget;
    auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::tight, WrapLayout::Align::Start, buttons);
    wrap->setContentsMargins(0, 0, 0, 0);
    // takeRest() changes only the draft; the grid has to be rebuilt for the sum fields to show the
    // new amounts.
    _rest = new Btn(QStringLiteral("остаток сюда"), [this] {
        Inv::takeRest(_draft, _invoice.amount);
        clearError();
        rebuildParts();
    }, {.icon = QStringLiteral("south")});
    _rest->setObjectName(QStringLiteral("invPartRest"));
    wrap->addWidget(_rest);
    _add = new Btn(QStringLiteral("ещё способ"), [this] {
        Inv::addPart(_draft, _payFrom);
        clearError();
        rebuildParts();
    }, {.icon = QStringLiteral("add")});
    _add->setObjectName(QStringLiteral("invPartAdd"));
    wrap->addWidget(_add);
    mix->addWidget(buttons);
    _outsideNote = hintLabel(QStringLiteral("«") + Inv::walletLabel(_payFrom, InvWallet::outside)
                                 + QStringLiteral("» — не из денег клуба, Orvo Bank эту часть не трогает"),
                             QStringLiteral("invPartsOutside"));
    _outsideNote->setWordWrap(true);
    mix->addWidget(_outsideNote);
    addField(_mix);
    // Must come after the sum line, both buttons and the outside note exist, because it ends in
    // syncParts(), which sets all of them.
    rebuildParts();

    _comment = new FloatingField(QStringLiteral("Комментарий"));
    _comment->setObjectName(QStringLiteral("invPayComment"));
    _comment->setPlaceholderText(QStringLiteral("Необязательно"));
    connect(_comment, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.comment = t; });
    addField(_comment);

    // The first full pass over visibility and labels; it touches both mode blocks, the tick box
    // and the receipts, so it can run only once they are all built.
    sync();
    setOnSubmit([this] { return save(); });
    // Asked after a lost answer: the list behind shows what was booked.
    setOnDoubt([] { invoicesProvider().refresh(); });
}

// Makes a wallet chooser whose items show the label and carry the key. The chosen key is always
// selectable, even when it is not among the offered wallets.
QComboBox *InvoicePayForm::walletBox(const QString &key, const QString &chosen)
{
    auto *box = new QComboBox;
    box->setObjectName(key);
    // Long labels are cut with an ellipsis, never widening the sheet.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(6);
    for (const PayFromWallet &w : _payFrom)
        box->addItem(w.label, w.key);
    // Without this extra item a key missing from the list would give index -1 and a blank box,
    // while the draft still held that key.
    if (box->findData(chosen) < 0)
        box->addItem(Inv::walletLabel(_payFrom, chosen), chosen);
    box->setCurrentIndex(box->findData(chosen));
    return box;
}

// Redraws the split payment from the draft: row 0 holds the headings and part i sits in row i + 1.
// Handlers, object names and field keys all carry the part's index, so adding or removing a part
// needs a full rebuild. With parts A, B and C, removing B moves C from index 2 to 1, and its old
// handlers would point past the end.
void InvoicePayForm::rebuildParts()
{
    clearLayout(_rows);
    // The remove buttons exist only above the minimum number of parts, so at the minimum the grid
    // has two columns.
    const bool removable = _draft.parts.size() > Inv::leastParts;
    _rows->addWidget(new FieldLabel(QStringLiteral("Откуда")), 0, 0);
    _rows->addWidget(new FieldLabel(QStringLiteral("Сумма")), 0, 1);
    for (int i = 0; i < _draft.parts.size(); ++i) {
        auto *box = walletBox(QStringLiteral("invPart_%1").arg(i), _draft.parts.at(i).from);
        connect(box, &QComboBox::activated, this, [this, box, i](int at) {
            // Guards against a signal from a row whose part has since been removed from the draft.
            if (i >= _draft.parts.size())
                return;
            // The row keeps its amount.
            _draft.parts[i].from = box->itemData(at).toString();
            clearError();
            syncParts();
        });
        _rows->addWidget(box, i + 1, 0);
        auto *sum = new MoneyField({.hint = QStringLiteral("Сумма"), .fieldKey = QStringLiteral("invPartSum_%1").arg(i)});
        // The text is set before the handler is connected, so filling the field from the draft is
        // not taken for an edit by the user.
        sum->setText(MoneyField::group(_draft.parts.at(i).amount));
        connect(sum, &MoneyField::changed, this, [this, i](const QString &t) {
            if (i >= _draft.parts.size())
                return;
            _draft.parts[i].amount = t;
            clearError();
            // Only the derived line and buttons are refreshed here. A rebuild would replace the
            // very field the user is typing in.
            syncParts();
        });
        _rows->addWidget(sum, i + 1, 1);
        // Gives each sum field the key "part0", "part1" and so on, so that a refusal can be tied
        // to the row it concerns.
        bindField(QStringLiteral("part%1").arg(i), sum);
        if (removable) {
            auto *remove = new Btn(QStringLiteral("✕"), [this, i] {
                // The minimum is tested again at the press, since the button was created for the
                // number of parts at that time.
                if (i >= _draft.parts.size() || _draft.parts.size() <= Inv::leastParts)
                    return;
                _draft.parts.removeAt(i);
                clearError();
                rebuildParts();
            }, {.text = true, .color = Tl::muted});
            remove->setObjectName(QStringLiteral("invPartRemove_%1").arg(i));
            remove->setToolTip(QStringLiteral("Убрать"));
            remove->setAccessibleName(QStringLiteral("Убрать"));
            _rows->addWidget(remove, i + 1, 2);
        }
    }
    syncParts();
}

// Refreshes everything that depends on the parts without replacing any row, which makes it fit to
// run on each keystroke.
void InvoicePayForm::syncParts()
{
    const qint64 amount = _invoice.amount;
    const bool whole = Inv::partsComplete(_draft, amount);
    _partsLine->setText(Inv::partsLine(_draft, amount));
    setTextStyle(_partsLine, Tl::Text::note.withColor(whole ? Tl::green : Tl::muted));
    // Nothing is filled in over a refused figure.
    const auto sum = Inv::partsSum(_draft);
    // The button shows only while something is left to fill. For an invoice of 10 000, a parts sum
    // of 9 000 shows it; 10 000 or more hides it, and so does having no valid sum.
    _rest->setVisible(sum && *sum < amount);
    _add->setVisible(_draft.parts.size() < Inv::mostParts);
    // One part paid from outside the club's money is enough to show the note.
    bool outside = false;
    for (const Inv::PayPart &p : _draft.parts)
        outside = outside || p.from == InvWallet::outside;
    _outsideNote->setVisible(outside);
}

// Brings the sheet in line with the draft. Handlers change _draft first and call this afterwards;
// it never changes the draft itself.
void InvoicePayForm::sync()
{
    _receipts->setVisible(!_draft.later);
    _later->setText(_draft.receipts.isEmpty() ? QStringLiteral("Чек добавлю позже — оплатил, а чек ещё в обработке")
                                              : QStringLiteral("Чеки добавлю позже (выбранные не отправятся)"));
    // The two texts differ in length, so the wrapping box may need another height after the
    // change.
    _later->updateGeometry();
    const bool mix = _draft.mode == InvPayMode::mix;
    _one->setVisible(!mix);
    _mix->setVisible(mix);
    // This note sits inside the one-wallet block, so in the split mode it is hidden with its
    // parent whatever is set here.
    _fromNote->setVisible(_draft.from == InvWallet::outside);
    syncParts();
}

QCoro::Task<std::optional<Refusal>> InvoicePayForm::save()
{
    _draft.comment = _comment->text();
    // The draft is checked against the invoice amount before anything is sent; a refusal goes back
    // to the form and leaves the draft as it is.
    if (auto refused = Inv::payCheck(_draft, _invoice.amount))
        co_return refused;
    // Local copies carry the payment across the await, so that finishing it does not depend on the
    // sheet still being open.
    const QPointer<QWidget> context = _context;
    const Invoice invoice = _invoice;
    const Inv::PayDraft draft = _draft;
    // Throws when the payment fails: nothing else went, every input stays.
    const QString outcome = co_await Inv::payInvoice(invoice, draft);
    sayOn(context, outcome);
    co_return std::nullopt;
}

// ---- the receipt sheet ----

InvoiceReceiptForm::InvoiceReceiptForm(const Invoice &invoice, QWidget *context, QWidget *parent)
    : SheetForm(QStringLiteral("Чек оплаты · ") + money(invoice.amount), QStringLiteral("Добавить чек"), parent),
      _invoice(invoice), _context(invoicePage(context)), _limit(Inv::receiptLimit(invoice)),
      _list(std::make_shared<QList<PickedDoc>>())
{
    setObjectName(QStringLiteral("invReceiptForm"));
    setSubmitKey(QStringLiteral("invReceiptSubmit"));
    // An invoice without payment data gives an empty record here, so the subtitle can be built
    // without a separate branch.
    const InvoicePaid paid = invoice.paid.value_or(InvoicePaid{});
    QString subtitle = invoice.supplier + QStringLiteral(" · оплачено ") + ddmmHhmm(paid.at) + QStringLiteral(" · ")
                       + Inv::paidHow(paid);
    if (const qsizetype existing = Inv::receiptsOf(invoice.paid).size(); existing >= 1)
        subtitle += QStringLiteral(" · чеков уже: %1").arg(existing);
    setSubtitle(subtitle);
    // The widget edits the same list object that a send empties, which is why rebuild() is enough
    // to bring it up to date after a partial failure.
    _receipts = new InvoiceReceiptList(_list.get(), _limit);
    connect(_receipts, &InvoiceReceiptList::changed, this, [this] {
        clearError();
        sync();
    });
    addField(_receipts, QStringLiteral("receipt"));
    sync();
    setOnSubmit([this] { return save(); });
}

// The count appears in the button only from two receipts on: none or one gives the plain singular
// label, three gives "Добавить чеки · 3".
void InvoiceReceiptForm::sync()
{
    const qsizetype n = _list->size();
    setSubmitLabel(n < 2 ? QStringLiteral("Добавить чек") : QStringLiteral("Добавить чеки · %1").arg(n));
}

QCoro::Task<std::optional<Refusal>> InvoiceReceiptForm::save()
{
    if (_list->isEmpty())
        co_return Refusal(QStringLiteral("Выберите чек"), QStringLiteral("receipt"));
    // Counted before sending, because recorded receipts leave the list on the way and its later
    // size would no longer tell how many were added.
    const qsizetype n = _list->size();
    const QPointer<InvoiceReceiptForm> self(this);
    const QPointer<QWidget> context = _context;
    // Holding a share of the list keeps it alive for the whole send, even if the sheet that owns
    // the other share is closed.
    const std::shared_ptr<QList<PickedDoc>> list = _list;
    const QString id = _invoice.id;
    std::optional<QString> failure;
    // The failure is caught here, unlike in the pay sheet, because the view must first be redrawn:
    // some receipts may already be recorded and gone from the list.
    try {
        co_await Inv::addReceipts(id, list);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (failure) {
        // Those recorded have left the list: the next submit sends the rest.
        if (self) {
            self->_receipts->rebuild();
            self->sync();
        }
        co_return Refusal(*failure);
    }
    sayOn(context, n == 1 ? QStringLiteral("Чек добавлен") : QStringLiteral("Чеки добавлены: %1").arg(n));
    co_return std::nullopt;
}
