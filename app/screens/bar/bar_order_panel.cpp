/*
 * Builds the order's widgets once and then keeps them in step with the shared cart. An edit goes
 * from a widget into the cart, and the cart's changed() brings it back through refresh(), which
 * updates the lines, the total, the notes and the split editor before the submit button. Whether
 * the guest field or the payment chips exist is settled in the constructor. A submit runs as a
 * coroutine that may outlive the panel, so afterwards it touches the panel only through a guarded
 * pointer.
 */
#include "screens/bar/bar_order_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/bar_sale.h"
#include "core/data/pay_method.h"
#include "core/formats.h"
#include "core/settings.h"
#include "core/theme.h"
#include "screens/bar/bar_cart.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/form_fields.h"
#include "widgets/money_text.h"
#include "widgets/small_views.h"
#include "widgets/split_pay.h"
#include "widgets/stepper.h"
#include "widgets/text_style.h"

OrderPanel::OrderPanel(BarCart *cart, Submit submit, QWidget *parent)
    : QWidget(parent), _cart(cart), _onSubmit(std::move(submit))
{
    setObjectName(QStringLiteral("orderPanel"));
    auto *col = plainColumn(this, Tl::Gap::line);

    auto *head = new QHBoxLayout;
    _title = textLabel(cart->lounge() ? QStringLiteral("Запись лаунжа") : QStringLiteral("Заказ"), Tl::Text::title);
    head->addWidget(_title, 1);
    BtnLook textLook;
    textLook.text = true;
    textLook.color = Tl::muted;
    _clear = new Btn(QStringLiteral("Очистить"), [this] {
        if (!_cart)
            return;
        _cart->clear();
        Q_EMIT emptied();
    }, textLook);
    _clear->setObjectName(QStringLiteral("cartClear"));
    head->addWidget(_clear);
    col->addLayout(head);

    _lines = new QWidget;
    _lines->setObjectName(QStringLiteral("cartLines"));
    _linesLayout = plainColumn(_lines, Tl::Gap::item);
    col->addWidget(_lines);

    col->addWidget(hRule());
    auto *sum = new QHBoxLayout;
    sum->addWidget(textLabel(QStringLiteral("Итого"), Tl::Text::bodyStrong), 1);
    _total = new MoneyText(money(qint64(0)), Tl::Text::figure);
    _total->setObjectName(QStringLiteral("orderTotal"));
    sum->addWidget(_total);
    col->addLayout(sum);
    // A total past what money can be is «—»: nothing is paid until lines go.
    _tooMuch = textLabel(QString(), Tl::Text::label.withColor(Tl::red), {.wrap = true});
    _tooMuch->setObjectName(QStringLiteral("orderTooMuch"));
    _tooMuch->hide();
    col->addWidget(_tooMuch);

    if (cart->lounge()) {
        _guest = new FloatingField(QStringLiteral("Кому: гость или ПК (необязательно)"));
        _guest->setObjectName(QStringLiteral("barGuest"));
        // textEdited() fires for typing only, so the setText() in refresh() does not come back
        // here as an edit.
        connect(_guest, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (_cart)
                _cart->setGuest(text);
        });
        col->addWidget(_guest);
        col->addWidget(textLabel(QStringLiteral("Оплату пробивает кассир — здесь только запись, что гость взял."),
                                 Tl::Text::mutedNote, {.wrap = true}));
    } else {
        const MethodList methods = methodsOn();
        PickChips::Options options;
        for (const auto &[code, label] : methods)
            options << qMakePair(QVariant(code), label);
        if (methods.size() > 1)
            options << qMakePair(QVariant(PayMethod::mixed), payMethodLabel(PayMethod::mixed));
        _chips = new PickChips(options, cart->method());
        for (const auto &option : std::as_const(options))
            if (QWidget *chip = _chips->chip(option.first))
                chip->setObjectName(QStringLiteral("pay_") + option.first.toString());
        connect(_chips, &PickChips::picked, this, [this](const QVariant &value) {
            if (_cart)
                _cart->setMethod(value.toString());
        });
        col->addWidget(_chips);
        _splitHolder = new QWidget;
        _splitLayout = new QVBoxLayout(_splitHolder);
        _splitLayout->setContentsMargins(0, 0, 0, 0);
        col->addWidget(_splitHolder);
    }

    BtnLook filled;
    filled.primary = true;
    _submit = new Btn(QString(), [this] { runSubmit(); }, filled);
    _submit->setObjectName(QStringLiteral("barSubmit"));
    col->addWidget(_submit);
    col->addStretch(1);

    connect(cart, &BarCart::changed, this, &OrderPanel::refresh);
    // The connection covers later changes; this first run shows a cart that may already hold
    // goods, as when the panel opens in a sheet. It also replaces the button's first handler by
    // one that depends on the cart.
    refresh();
}

void OrderPanel::rebuildLines()
{
    // What the lines show is summed up as text, so a change elsewhere, such as a typed guest,
    // leaves them alone. Two pieces of product 7, Tea at 150, give "7:2;Tea150"; the name and
    // price are in it so that a renamed or repriced product redraws too.
    QString signature;
    for (const auto &[id, qty] : _cart->cart().lines())
        signature += QStringLiteral("%1:%2;").arg(id).arg(qty);
    for (const Product &p : _cart->offered())
        if (_cart->cart().count(p.id) > 0)
            signature += p.name + QString::number(p.price);
    // An empty cart gives an empty signature, equal to the one the panel starts with, so the count
    // test is what gets the hint built the first time.
    if (signature == _linesShown && _linesLayout->count() > 0)
        return;
    _linesShown = signature;
    // Later: the stepper whose press changed the cart is still in its signal.
    clearLayout(_linesLayout);
    if (_cart->cart().isEmpty()) {
        auto *note = textLabel(QStringLiteral("Нажмите на товар, чтобы добавить"), Tl::Text::mutedNote,
                               {.wrap = true});
        note->setObjectName(QStringLiteral("cartEmpty"));
        _linesLayout->addWidget(note);
        return;
    }
    for (const auto &[id, qty] : _cart->cart().lines()) {
        // These stand in when the cart holds an id that the offer does not list.
        QString name = QStringLiteral("?");
        qint64 price = 0;
        for (const Product &p : _cart->offered())
            if (p.id == id) {
                name = p.name;
                price = p.price;
            }
        auto *line = new QWidget;
        line->setObjectName(QStringLiteral("cartLine_%1").arg(id));
        auto *row = plainRow(line, Tl::Gap::item);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto *nameLabel = textLabel(name, Tl::Text::label);
        // The ignored width lets a long name be cut instead of widening the panel; the tooltip
        // keeps it whole.
        nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        nameLabel->setToolTip(name);
        texts->addWidget(nameLabel);
        texts->addWidget(textLabel(money(price), Tl::Text::mutedCaption));
        row->addLayout(texts, 1);
        auto *step = new Stepper(qty, {.minusKey = QStringLiteral("cartMinus_%1").arg(id),
                                       .plusKey = QStringLiteral("cartPlus_%1").arg(id),
                                       .bold = true});
        step->minusButton()->setToolTip(QStringLiteral("Меньше"));
        step->plusButton()->setToolTip(QStringLiteral("Больше"));
        const qint64 pid = id;
        connect(step, &Stepper::stepped, this, [this, pid](int, int delta) {
            if (!_cart)
                return;
            // Only the step goes to the cart, which owns the quantity. add() emits changed(), so
            // the lines, this stepper's included, are rebuilt before it returns, and the cart is
            // tested afresh below.
            _cart->add(pid, delta);
            if (_cart && _cart->cart().isEmpty())
                Q_EMIT emptied();
        });
        row->addWidget(step);
        _linesLayout->addWidget(line);
    }
}

void OrderPanel::refresh()
{
    if (!_cart)
        return;
    const BarCart &c = *_cart;
    const std::optional<qint64> total = c.total();
    rebuildLines();
    _clear->setVisible(!c.cart().isEmpty());
    _total->setText(moneyOrDash(total));
    const std::optional<Refusal> tooMuch = pickedSumCheck(c.cart(), c.offered());
    _tooMuch->setText(tooMuch ? tooMuch->text : QString());
    _tooMuch->setVisible(tooMuch.has_value());
    // setText() moves the cursor to the end, so it runs only when the text came from elsewhere and
    // not from typing in this field.
    if (_guest && _guest->text() != c.guest())
        _guest->setText(c.guest());
    if (_chips) {
        _chips->setSelected(c.method());
        // The split editor exists only while the method is mixed and there is a total. It is
        // replaced when the cart's parts differ from its own, for example after an edit in another
        // panel. After its own edit they match, so it is not deleted while still inside its
        // signal.
        const bool mixed = c.method() == PayMethod::mixed;
        // Without a total there is nothing to split; the parts stay in the cart.
        if (!mixed || !total) {
            delete _splitPay;
            _splitPay = nullptr;
        } else if (!_splitPay || _splitPay->parts() != c.split()) {
            delete _splitPay;
            _splitPay = new SplitPay(*total, methodsOn(), c.split());
            _splitPay->setObjectName(QStringLiteral("barSplit"));
            _splitLayout->addWidget(_splitPay);
            connect(_splitPay, &SplitPay::changed, this, [this] {
                if (_cart && _splitPay)
                    _cart->setSplit(_splitPay->parts());
                // A refused figure may leave the parts as they were.
                if (_cart)
                    refreshSubmit();
            });
        } else if (_splitPay->total() != *total) {
            _splitPay->setTotal(*total);
            // The editor may have moved the rest onto an untouched method.
            if (_splitPay->parts() != c.split()) {
                // setSplit() emits changed() and so re-enters refresh(), which now finds the same
                // parts and total and updates the submit button; going on from here would only do
                // that again.
                _cart->setSplit(_splitPay->parts());
                return;
            }
        }
    }
    refreshSubmit();
}

void OrderPanel::refreshSubmit()
{
    const BarCart &c = *_cart;
    const std::optional<qint64> total = c.total();
    const QString verb = c.lounge() ? QStringLiteral("Записать ") : QStringLiteral("Оплатить ");
    _submit->setText(c.busy() ? (c.lounge() ? QStringLiteral("Записываю…") : QStringLiteral("Провожу…"))
                              : verb + moneyOrDash(total));
    // A split field with a note under it pays nothing until it is mended.
    const bool ok = bar::canSubmit(c.cart(), c.busy(), c.lounge(), c.method(), c.split(), total)
                    && !(_splitPay && _splitPay->refused());
    // The handler is swapped rather than tested on a press: it is there only while the cart can be
    // submitted and the split editor refuses nothing.
    _submit->setOnPressed(ok ? std::function<void()>([this] { runSubmit(); }) : std::function<void()>());
    _submit->update();
}

QCoro::Task<> OrderPanel::runSubmit()
{
    const QPointer<OrderPanel> self(this);
    // The copy lives in the coroutine's frame, so the callable survives even if the panel is
    // deleted while the submit is awaited.
    const Submit submit = _onSubmit;
    if (submit)
        co_await submit();
    if (self)
        Q_EMIT submitted();
}
