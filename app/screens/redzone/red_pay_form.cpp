/*
 * Takes a payment for one bill or for several together. The typed figures live in the fields:
 * draft() gathers them with the method, redraw() previews them, and save() checks and posts them.
 * A change in any money field or a new method ends in redraw(), which is the one place that sets
 * the notes, the visible boxes and the button's label. The remainder _left is counted once, at
 * opening, and both the preview and the check measure against it. The outcome is told on the page
 * behind the form, held as _context.
 */
#include "screens/redzone/red_pay_form.h"

#include <QGridLayout>
#include <QPushButton>
#include <QLabel>
#include <QVBoxLayout>

#include "core/data/pay_method.h"
#include "core/data/redzone.h"
#include "core/formats.h"
#include "core/settings.h"
#include "core/theme.h"
#include "widgets/celebrate.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

namespace {

QWidget *column(const QList<QWidget *> &items) { return plainStack(items, Tl::Gap::note); }

} // namespace

// The list must not be empty: the single-bill subtitle here and save() both call first() on it.
RedPayForm::RedPayForm(const QList<Debt> &bills, QWidget *context, QWidget *parent)
    : SheetForm(QString(), QString(), parent), _bills(bills), _context(context), _clientId(newClientId()),
      _left(Red::leftOf(bills))
{
    setObjectName(QStringLiteral("redPayForm"));
    int unpaid = 0;
    // Counts bills that still owe, not the length of the list: two bills with 0 and 3 000 left
    // give one, and the form speaks of a single bill.
    for (const Debt &d : bills)
        unpaid += d.left > 0 ? 1 : 0;
    _several = unpaid > 1;
    const QString names = Red::namesOf(bills);
    // The base form was given an empty title because _several was not known yet. The submit label
    // starts empty too and gets its text from redraw().
    if (auto *title = findChild<QLabel *>(QStringLiteral("sheetTitle")))
        title->setText((_several ? QStringLiteral("Оплата всех счетов") : QStringLiteral("Оплата счёта")) + QStringLiteral(" · ") + names);
    if (_several) {
        setSubtitle(QStringLiteral("Счетов: %1 · всего осталось ").arg(bills.size()) + money(_left)
                    + QStringLiteral(" · сумма закрывает счета по очереди, начиная со старого"));
    } else {
        const Debt &first = bills.first();
        QString sub = QStringLiteral("Счёт ") + money(first.amount);
        if (first.paid > 0)
            sub += QStringLiteral(" · уже оплачено ") + money(first.paid);
        setSubtitle(sub + QStringLiteral(" · осталось ") + money(_left));
    }
    setSubmitKey(QStringLiteral("redPaySubmit"));
    setBusyText(QStringLiteral("Принимаю…"));

    _amount = new MoneyField({.hint = QStringLiteral("₸ 0"), .big = true, .autofocus = true,
                              .fieldKey = QStringLiteral("redPayAmount")});
    // Starts at the whole remainder, so paying in full needs no typing. The change signal is
    // connected further down, once the widgets redraw() touches exist.
    _amount->setText(MoneyField::group(QString::number(_left)));
    _amountNote = textLabel(QString(), Tl::Text::mutedNote, {.wrap = true});
    _amountNote->setObjectName(QStringLiteral("redPayNote"));
    addField(column({new FieldLabel(QStringLiteral("Сколько принёс")), _amount, _amountNote}));
    bindField(QStringLiteral("amount"), _amount);

    PickChips::Options options;
    for (const auto &[code, label] : methodsOn())
        options.append({code, label});
    // Added by hand after the methodsOn() list, so a split payment is on offer whatever that list
    // holds.
    options.append({PayMethod::mixed, payMethodLabel(PayMethod::mixed)});
    _methods = new PickChips(options, _method);
    _methods->setObjectName(QStringLiteral("redPayMethod"));
    addField(column({new FieldLabel(QStringLiteral("Как оплатил")), _methods}));

    _given = new MoneyField({.hint = QStringLiteral("Без сдачи"), .fieldKey = QStringLiteral("redPayGiven")});
    _givenNote = textLabel(QString(), Tl::Text::note, {.wrap = true});
    _givenNote->setObjectName(QStringLiteral("redPayChange"));
    _cashBox = column({new FieldLabel(QStringLiteral("Клиент дал наличными")), _given, _givenNote});
    addField(_cashBox);
    bindField(QStringLiteral("given"), _given);

    // One plain field per method, two to a row: each part is sent as typed.
    auto *parts = new QWidget;
    auto *grid = new QGridLayout(parts);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(Tl::Gap::item);
    grid->setVerticalSpacing(Tl::Gap::line);
    int at = 0;
    for (const auto &[code, label] : Red::payMethods()) {
        auto *field = new MoneyField({.hint = QStringLiteral("₸ 0"), .fieldKey = QStringLiteral("redPaySplit_") + code});
        _parts.insert(code, field);
        if (at == 0)
            bindField(QStringLiteral("parts"), field);
        connect(field, &MoneyField::changed, this, [this] { redraw(); });
        // Fills the grid row by row: the first field (0) lands in row 0, column 0, and the fourth
        // (3) in row 1, column 1.
        grid->addWidget(column({new FieldLabel(label), field}), at / 2, at % 2);
        ++at;
    }
    _splitNote = textLabel(QString(), Tl::Text::note, {.wrap = true});
    _splitNote->setObjectName(QStringLiteral("redPaySum"));
    _splitBox = column({parts, _splitNote});
    addField(_splitBox);

    connect(_amount, &MoneyField::changed, this, [this] { redraw(); });
    connect(_given, &MoneyField::changed, this, [this] { redraw(); });
    connect(_methods, &PickChips::picked, this, [this](const QVariant &v) { setMethod(v.toString()); });
    setOnSubmit([this] { return save(); });
    setOnDoubt([] { redzoneProvider().refresh(); });
    // Has to be last: it writes to the notes, both boxes and the submit button, so all of them
    // must exist.
    redraw();
}

void RedPayForm::setMethod(const QString &method)
{
    _method = method;
    _methods->setSelected(method);
    // Swaps the cash and split boxes for the new method. Figures typed in a box that gets hidden
    // stay there and show again when the method is picked back.
    redraw();
}

Red::PayDraft RedPayForm::draft() const
{
    Red::PayDraft d;
    d.amount = _amount->text();
    d.method = _method;
    d.given = _given->text();
    // The parts are taken whatever the method, as is the cash given above, so a hidden box still
    // puts its text into the draft.
    for (auto it = _parts.cbegin(); it != _parts.cend(); ++it)
        d.parts.insert(it.key(), it.value()->text());
    return d;
}

void RedPayForm::redraw()
{
    // A refused figure previews nothing: no rest, no change, no tally and no
    // amount on the button until it is whole.
    const Red::PayFigures in = Red::payFigures(draft());
    // With 10 000 left, 4 000 leaves 6 000 to pay, while 10 000 or more reads as paid in full.
    // This is a preview and refuses nothing; payCheck() does that at submit.
    if (!in.amount)
        _amountNote->clear();
    else if (*in.amount < _left)
        _amountNote->setText(QStringLiteral("После оплаты останется ") + money(_left - *in.amount));
    else
        _amountNote->setText(_several ? QStringLiteral("Все счета будут полностью оплачены")
                                      : QStringLiteral("Счёт будет полностью оплачен"));
    _cashBox->setVisible(_method == PayMethod::cash);
    _splitBox->setVisible(_method == PayMethod::mixed);
    // For an amount of 7 500, a given 10 000 shows 2 500 of change in green and 5 000 shows 2 500
    // missing in red. Exact cash, or none typed, shows nothing.
    if (!in.amount || !in.given) {
        _givenNote->clear();
    } else if (*in.given > *in.amount) {
        _givenNote->setText(QStringLiteral("Сдача: ") + money(*in.given - *in.amount));
        setTextStyle(_givenNote, Tl::Text::noteStrong.withColor(Tl::green));
    } else if (*in.given > 0 && *in.given < *in.amount) {
        _givenNote->setText(QStringLiteral("Не хватает ") + money(*in.amount - *in.given));
        setTextStyle(_givenNote, Tl::Text::noteStrong.withColor(Tl::red));
    } else {
        _givenNote->clear();
    }
    _givenNote->setVisible(!_givenNote->text().isEmpty());
    // Green means the parts meet the amount exactly: 4 000 and 3 000 against 7 500 stay muted at 7
    // 000, and going over is muted as well.
    if (in.amount && in.splitSum) {
        const qint64 s = *in.splitSum;
        _splitNote->setText(QStringLiteral("Набрано ") + money(s) + QStringLiteral(" из ") + money(*in.amount));
        setTextStyle(_splitNote, Tl::Text::note.withColor(s == *in.amount ? Tl::green : Tl::muted));
    } else {
        _splitNote->clear();
    }
    const QString label = in.amount ? QStringLiteral("Принять ") + money(*in.amount) : QStringLiteral("Принять");
    // While a payment is on its way the button keeps its busy text. Otherwise the label goes to
    // the button and, if it has one, to the BusyLabel inside it.
    if (!busy()) {
        submitButton()->setText(label);
        if (auto *inner = submitButton()->findChild<BusyLabel *>())
            inner->setText(label);
    }
}

QCoro::Task<std::optional<Refusal>> RedPayForm::save()
{
    const Red::PayDraft d = draft();
    // Runs before anything is sent, so a refused draft costs no request and leaves the clientId
    // alone.
    if (auto refused = Red::payCheck(d, _left))
        co_return refused;
    // The amount, guest and wording are copied out now, because the form may be gone when the
    // answer comes and the toast still needs them.
    const qint64 amount = Red::payFigures(d).amount.value_or(0);
    const QString guest = _bills.first().guest;
    const bool several = _several;
    const QPointer<RedPayForm> self(this);
    const QPointer<QWidget> context = _context;
    // Throws on failure: the form shows the text and keeps this clientId.
    const std::optional<RedPayAnswer> a = co_await Red::postPay(_clientId, _bills, d);
    // Reached only when the post did not throw, so the payment is booked even if the answer is
    // empty. A new id keeps the next payment from passing for a repeat of this one.
    if (self)
        _clientId = newClientId();
    if (!a) {
        // Booked, but the answer told nothing more.
        sayOn(context, guest + QStringLiteral(": принято ") + money(amount));
        co_return std::nullopt;
    }
    // Goes by the remainder in the answer, not by _left, which dates from the form's opening and
    // may be out of step with the bill by now.
    if (context && a->left <= 0)
        celebrate(context, QStringLiteral("Долг погашен · ") + guest);
    sayOn(context, Red::payDoneText(guest, amount, a->left, a->change, several));
    co_return std::nullopt;
}
