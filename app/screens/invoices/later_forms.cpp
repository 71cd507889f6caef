/*
 * Two sheets that decide on an invoice: one postpones the payment to a chosen day, the other
 * cancels the invoice with a reason. Both are registered with InvoiceForms at start-up, which is
 * how a card's buttons reach them without knowing these classes. Each collects its input and hands
 * save() to the sheet as the submit action; save() returns a refusal, or an empty value when the
 * write went through. In the postponing sheet every change of day goes through choose() and
 * sync(), so the chips and the date button agree.
 */
#include "screens/invoices/later_forms.h"

#include <QPointer>

#include "core/formats.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "screens/invoices/form_parts.h"
#include "screens/invoices/invoice_card.h"
#include "screens/invoices/invoices_screen.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/text_style.h"
#include "widgets/time_pickers.h"
#include "widgets/wrap_layout.h"
#include "widgets/write_run.h"

namespace {

// Runs while statics are initialised. The payload is left unnamed because these two forms need
// only the invoice.
const bool invLaterFormsOn = [] {
    InvoiceForms::set(InvoiceForms::later, [](QWidget *context, const Invoice &invoice, const Invoices &) {
        openInvoiceForm(context, new InvoiceLaterForm(invoice, context));
    });
    InvoiceForms::set(InvoiceForms::cancel, [](QWidget *context, const Invoice &invoice, const Invoices &) {
        openInvoiceForm(context, new InvoiceCancelForm(invoice, context));
    });
    return true;
}();

QString invDueText(QDate day) { return Inv::dmy(Inv::ymd(day)); }

} // namespace

// ---- later ----

InvoiceLaterForm::InvoiceLaterForm(const Invoice &invoice, QWidget *context, QDate today, QWidget *parent)
    : SheetForm(QStringLiteral("Оплатить позже · ") + money(invoice.amount), QStringLiteral("Товар принят — оплачу позже"),
                parent),
      _invoice(invoice), _context(invoicePage(context)), _today(today.isValid() ? today : Inv::clubToday()),
      _chosen(Inv::laterStart(_today)), _offers(Inv::laterOffers(_today))
{
    // The first chosen day and the offers are both worked out from _today, so the class must
    // declare _today before them. A valid day passed in replaces the club's own.
    setObjectName(QStringLiteral("invLaterForm"));
    setSubtitle(invoice.supplier + QStringLiteral(" · товар принят, оплата будет позже"));
    setSubmitKey(QStringLiteral("invLaterSubmit"));

    // Shown for reading only: no marks and nothing to run afterwards. An invoice without goods
    // lines adds no field.
    if (QWidget *items = invoiceItems(invoice, false, {}))
        addField(items);

    // Chips of their own rather than single-choice ones: two offers falling
    // on one day both show chosen.
    auto *offers = new QWidget;
    offers->setObjectName(QStringLiteral("invLaterOffers"));
    auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::item, WrapLayout::Align::Start, offers);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < _offers.size(); ++i) {
        auto *chip = new Chip(_offers.at(i).label, Chip::Kind::Choice);
        chip->setObjectName(QStringLiteral("invLaterOffer_%1").arg(i));
        const QDate day = _offers.at(i).date;
        // The day is captured by value, so the chip does not depend on its place in _offers.
        connect(chip, &QAbstractButton::clicked, this, [this, day] { choose(day); });
        wrap->addWidget(chip);
        _chips << chip;
    }
    addField(offers);

    // The text is empty here and comes from sync() at the end of the constructor.
    _pick = new Btn(QString(), [this] { runReported(pick(), QStringLiteral("invoice due day")); },
                    {.icon = QStringLiteral("calendar_today")});
    _pick->setObjectName(QStringLiteral("invLaterPick"));
    addField(_pick);

    _comment = new FloatingField(QStringLiteral("Комментарий"));
    _comment->setObjectName(QStringLiteral("invLaterComment"));
    _comment->setPlaceholderText(QStringLiteral("Например: договорились оплатить в конце месяца"));
    _comment->setMaxLength(200);
    addField(_comment);

    addField(hintLabel(QStringLiteral("Кассир сразу вносит приход в Langame. Оплата будет висеть в «Оплатить позже», "
                                      "пока вы не загрузите чек."),
                       QStringLiteral("invLaterNote")));
    // Needs the chips and the date button, so it comes after both are made.
    sync();
    setOnSubmit([this] { return save(); });
}

void InvoiceLaterForm::choose(QDate day)
{
    // An invalid day leaves the previous choice standing.
    if (!day.isValid())
        return;
    _chosen = day;
    sync();
}

// The indexes of the offers that fall on the chosen day. If the first and third offers share a
// day, choosing either gives 0 and 2; a day picked in the calendar that no offer has gives an
// empty list, and no chip is lit.
QList<int> InvoiceLaterForm::chosenOffers() const
{
    QList<int> out;
    for (int i = 0; i < _offers.size(); ++i)
        if (Inv::ymd(_offers.at(i).date) == Inv::ymd(_chosen))
            out << i;
    return out;
}

void InvoiceLaterForm::sync()
{
    const QList<int> on = chosenOffers();
    for (int i = 0; i < _chips.size(); ++i)
        _chips.at(i)->setSelected(on.contains(i));
    _pick->setText(QStringLiteral("Оплатить до ") + invDueText(_chosen));
    // The new date may be wider or narrower than the last, so the layout is asked to measure the
    // button again.
    _pick->updateGeometry();
}

QCoro::Task<> InvoiceLaterForm::pick()
{
    // The calendar runs from today to the last day allowed for postponing, counted from the same
    // _today as the offers.
    const DateBounds bounds{_today, Inv::laterLast(_today)};
    return pickDateInto(this, QStringLiteral("Оплатить до"), _chosen, bounds, [this](QDate d) { choose(d); });
}

QCoro::Task<std::optional<Refusal>> InvoiceLaterForm::save()
{
    // Everything needed after the wait is copied first, because the form may be gone by then;
    // nothing past co_await touches its members.
    const QPointer<QWidget> context = _context;
    const QString id = _invoice.id;
    const QDate due = _chosen;
    const QString comment = _comment->text();
    co_await Inv::postLater(id, due, comment);
    // Reached only when the post did not throw, so a failed write neither announces success nor
    // changes the tab.
    sayOn(context, QStringLiteral("Товар принят · оплатить до ") + invDueText(due));
    // The form may have been opened from another page, or the page may have closed; the cast then
    // gives null and no tab is switched.
    if (auto *page = qobject_cast<InvoicesScreen *>(context.data()))
        page->selectTab(InvStatus::later);
    co_return std::nullopt;
}

// ---- cancel ----

InvoiceCancelForm::InvoiceCancelForm(const Invoice &invoice, QWidget *context, QWidget *parent)
    : SheetForm(QStringLiteral("Отменить квитанцию?"), QStringLiteral("Отменить квитанцию"), parent), _invoice(invoice),
      _context(invoicePage(context))
{
    setObjectName(QStringLiteral("invCancelForm"));
    setSubtitle(invoice.supplier + QStringLiteral(" · ") + money(invoice.amount));
    setSubmitKey(QStringLiteral("invCancelSubmit"));
    setDanger(true);
    _reason = new FloatingField(QStringLiteral("Причина *"));
    _reason->setObjectName(QStringLiteral("invReason"));
    _reason->setPlaceholderText(QStringLiteral("Например: не наш поставщик, сумма неверная"));
    _reason->setMaxLength(200);
    // Editing the reason takes away the error of the last attempt.
    connect(_reason, &QLineEdit::textChanged, this, [this] { clearError(); });
    addField(_reason, QStringLiteral("reason"));
    addField(hintLabel(QStringLiteral("Квитанция не удаляется — останется в «Отменено», кассир увидит причину."),
                       QStringLiteral("invCancelNote")));
    setOnSubmit([this] { return save(); });
}

QCoro::Task<std::optional<Refusal>> InvoiceCancelForm::save()
{
    const QString reason = _reason->text();
    // The reason is checked here first, and a refused one returns to the sheet without a request
    // being sent.
    if (auto refused = Inv::cancelCheck(reason))
        co_return refused;
    const QString id = _invoice.id;
    co_await Inv::postCancel(id, reason);
    co_return std::nullopt;
}
