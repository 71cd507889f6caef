/*
 * Builds the form that swaps goods from a receipt for others and sends the exchange. The steppers
 * write the returned counts into _lines, and the product picker works on _picked; each change runs
 * showSums(), which works out the difference again. The sign of that difference drives the rest:
 * who pays, whether the payment chips show, and which method save() puts in the draft. save() runs
 * two checks before it posts under the current _clientId.
 */
#include "screens/cash/exchange_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <climits>

#include "core/data/cash_history.h"
#include "core/data/pay_method.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "core/shift.h"
#include "widgets/goods_parts.h"
#include "screens/cash/adjust_send.h"
#include "screens/cash/product_picker.h"
#include "widgets/form_fields.h"
#include "widgets/page_blocks.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/stepper.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"

// One key per line, in the lines' order, so the constructor can use the same index for both.
// Repeated names are numbered from the second on: Cola, Cola, Tea give backPlus_Cola,
// backPlus_Cola#2, backPlus_Tea.
QStringList ExchangeSheet::plusKeys(const QList<ReturnLine> &lines)
{
    QStringList keys;
    QHash<QString, int> seen;
    for (const ReturnLine &line : lines) {
        // A name not met before starts at 0 in the hash, so its first line gets 1 and no suffix.
        const int n = ++seen[line.name];
        QString key = QStringLiteral("backPlus_") + line.name;
        if (n > 1)
            key += QStringLiteral("#%1").arg(n);
        keys << key;
    }
    return keys;
}

ExchangeSheet::ExchangeSheet(ExchangeRow row, QList<Product> products, QWidget *context, QWidget *parent)
    : SheetForm(QStringLiteral("Обмен товара"), QStringLiteral("Провести обмен"), parent), _row(std::move(row)),
      _products(std::move(products)), _context(context), _clientId(newClientId())
{
    setObjectName(QStringLiteral("exchangeSheet"));
    setSubtitle(QStringLiteral("Чек ") + _row.time + QStringLiteral(" · ") + money(_row.amount)
                + QStringLiteral(" · ") + _row.what);

    // Reads _row, since the row parameter has been moved from by now.
    for (const ExchangeRow::Line &line : _row.lines)
        _lines << ReturnLine::of(line);

    addField(new FieldLabel(QStringLiteral("Что вернули")));
    auto *back = new QWidget;
    back->setObjectName(QStringLiteral("exReturned"));
    auto *backRows = plainColumn(back);
    bindField(QStringLiteral("back"), back);
    const QStringList plus = plusKeys(_lines);
    for (int i = 0; i < _lines.size(); ++i) {
        const ReturnLine &line = _lines[i];
        auto *rowBox = new QWidget;
        auto *h = new QHBoxLayout(rowBox);
        // The picker keeps room at the right; its steppers line up with these.
        h->setContentsMargins(0, Tl::Gap::hair, Tl::Gap::tight, Tl::Gap::hair);
        h->setSpacing(Tl::Gap::item);
        auto *name = textLabel(line.name + QStringLiteral(" · ") + money(line.unit) + QStringLiteral(" · было ")
                                   + QString::number(line.max),
                               Tl::Text::label, {.wrap = true});
        // An explicit minimum replaces the label's own, so a long word in a name cannot widen the
        // row and push the stepper out.
        name->setMinimumWidth(60);
        h->addWidget(name, 1);
        // Keyed by position: two lines may carry one name.
        auto *step = new Stepper(0, {.minusKey = QStringLiteral("backMinus_%1").arg(i), .plusKey = plus[i],
                                     .min = 0, .max = line.max});
        // The index is captured, not a reference to the line. It stays right as long as _lines is
        // neither reordered nor resized after the rows are built.
        connect(step, &Stepper::stepped, this, [this, i](int value) {
            _lines[i].count = value;
            showSums();
        });
        h->addWidget(step);
        backRows->addWidget(rowBox);
    }
    addField(back);

    addField(new FieldLabel(QStringLiteral("Что берут взамен")));
    QLineEdit *search = goodsSearch(QStringLiteral("exSearch"), false);
    addField(search, QStringLiteral("goods"));
    // The picker gets the address of the sheet's own _picked, which takeSum() and save() read, so
    // its changed signal needs to carry no data: showSums() just reads again.
    _picker = new ProductPicker(_products, &_picked);
    connect(search, &QLineEdit::textChanged, _picker, [this](const QString &text) { _picker->setSearch(text.trimmed()); });
    connect(_picker, &ProductPicker::changed, this, &ExchangeSheet::showSums);
    addField(_picker);

    auto *sums = new QWidget;
    auto *sumsCol = plainColumn(sums);
    _back = new KV(QStringLiteral("Вернули"), money(qint64(0)), {}, Tl::text);
    _back->setObjectName(QStringLiteral("exBack"));
    _take = new KV(QStringLiteral("Взяли взамен"), money(qint64(0)), {}, Tl::text);
    _take->setObjectName(QStringLiteral("exTake"));
    sumsCol->addWidget(_back);
    sumsCol->addWidget(_take);
    // An empty place for the difference line, which showSums() builds anew on each call.
    _diffSlot = new QVBoxLayout;
    _diffSlot->setContentsMargins(0, 0, 0, 0);
    sumsCol->addLayout(_diffSlot);
    addField(sums);

    PickChips::Options methods;
    for (const QString &key : {PayMethod::cash, PayMethod::bank, PayMethod::pos, PayMethod::freedom})
        methods << qMakePair(QVariant(key), payMethodLabel(key, PayLabel::Chip));
    _methods = new PickChips(methods, _method);
    _methods->setObjectName(QStringLiteral("exMethod"));
    connect(_methods, &PickChips::picked, this, [this](const QVariant &v) { _method = v.toString(); });
    addField(_methods);

    _note = new HintField(QStringLiteral("Комментарий"), QStringLiteral("Например: перепутал вкус"),
                          QStringLiteral("exNote"));
    addField(_note);
    addField(hintLabel(QStringLiteral("Не забудьте провести обмен и в Langame (возврат + продажа) — иначе остатки "
                                     "там разойдутся.")));

    // Has to follow the creation of the chips as well as the sums, because it also shows or hides
    // the chips.
    showSums();
    setOnSubmit([this] { return save(); });
    // Asked after a lost answer: the journal behind shows what was booked.
    setOnDoubt([] {
        shiftProvider().refresh();
        shiftHistoryProvider().refresh();
    });
}

std::optional<qint64> ExchangeSheet::takeSum() const { return _picked.priceSum(_products); }

// The leading :: picks the free function; inside the class the plain name would find this method,
// which takes no arguments.
qint64 ExchangeSheet::backSum() const { return ::backSum(_lines); }

// Taken minus returned: 1500 taken against 1000 returned gives 500 for the guest to pay, and 700
// against 1000 gives -300 to hand back. None when the sum of the taken goods is unknown.
std::optional<qint64> ExchangeSheet::difference() const
{
    const std::optional<qint64> take = takeSum();
    return take ? exactSum(*take, -backSum()) : std::nullopt;
}

// If a card method was picked at a difference of 500 and more returns turn it into -200, this
// gives cash. _method itself is kept, so the pick counts again once the difference is above zero.
QString ExchangeSheet::method() const
{
    // Nothing to pay: the chips are hidden, and whatever was picked on them
    // before the sums turned no longer says how money moves.
    return difference().value_or(0) > 0 ? _method : PayMethod::cash;
}

void ExchangeSheet::showSums()
{
    _back->setValue(money(backSum()));
    _take->setValue(moneyOrDash(takeSum()));
    const std::optional<qint64> held = difference();
    // An unknown difference counts as 0 for the sign tests, so neither branch below runs and the
    // chips stay hidden. It still differs from a real zero: held picks another title and a dash
    // instead of a sum.
    const qint64 diff = held.value_or(0);
    QString title = held ? QStringLiteral("Без доплаты") : QStringLiteral("Доплата");
    QColor tone = Tl::text;
    if (diff > 0) {
        title = QStringLiteral("Гость доплачивает");
    } else if (diff < 0) {
        title = QStringLiteral("Вернуть гостю наличными");
        tone = Tl::red;
    }
    // The title and the tone are given to the line when it is built, so the old line is taken out
    // and a new one made. There is no old line on the first call.
    if (_diff) {
        _diffSlot->removeWidget(_diff);
        delete _diff;
    }
    // The sum is shown without its sign because the title tells the direction: -300 becomes 300
    // under the title about returning cash.
    _diff = new KV(title, held ? money(diff < 0 ? -diff : diff) : QStringLiteral("—"), {}, tone);
    _diff->setObjectName(QStringLiteral("exDiff"));
    _diff->setAccessibleName(title);
    _diffSlot->addWidget(_diff);
    _methods->setVisible(diff > 0);
}

QCoro::Task<std::optional<Refusal>> ExchangeSheet::save()
{
    ExchangeDraft draft;
    draft.row = _row;
    draft.back = _lines;
    draft.picked = _picked;
    // Uses method(), not _method, so a pick left on the hidden chips does not reach the request.
    draft.method = method();
    draft.note = _note->text();
    if (auto refused = exchangeCheck(draft))
        co_return refused;
    // A second check on the picked goods' sum, made against the loaded products; a refusal here
    // also ends the save before anything is sent.
    if (auto refused = pickedSumCheck(_picked, _products))
        co_return refused;
    // Guards against the sheet being destroyed during the send; the posting works on its own
    // copies of the id and the draft.
    const QPointer<ExchangeSheet> self(this);
    // Throws on failure: the form shows it and keeps this clientId.
    const auto posting = [clientId = _clientId, draft] { return postAdjust(clientId, draft); };
    co_await sendAdjust(_context, posting, exchangeHint());
    // Only a finished send gets here, so a retry after a failure goes out under the old id and the
    // next exchange under a new one.
    if (self)
        _clientId = newClientId();
    co_return std::nullopt;
}

// The row is taken by value so that it lives in the coroutine while the products load; the
// caller's own copy may be gone by then.
QCoro::Task<> showExchange(QWidget *context, ExchangeRow row)
{
    const QPointer<QWidget> page(context);
    auto products = co_await productsForForm(context);
    if (!products || !page)
        co_return;
    co_await showSheet(page, new ExchangeSheet(std::move(row), std::move(*products), page));
}
