/*
 * Builds a cart of bar goods and posts it to an open bill. The products feed and the search both
 * end in rebuild, which refreshes the rows in place while the same products are listed and makes
 * them anew otherwise. A tap on a row calls step, which changes the cart at once and queues the
 * row update. save posts the cart; if the answer is an overflow, it hands over a retry that moves
 * the goods to a linked bill, and from then on the form posts to that bill.
 */
#include "screens/bills/bar_lines_form.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/bar_sale.h"
#include "core/formats.h"
#include "core/theme.h"
#include "screens/bills/tab_actions.h"
#include "widgets/clear_layout.h"
#include "widgets/form_fields.h"
#include "widgets/icons.h"
#include "widgets/text_style.h"

namespace {

QToolButton *roundButton(const QString &icon, const QString &key, const QString &tip)
{
    auto *b = new QToolButton;
    b->setObjectName(key);
    b->setIcon(kitIcon(icon, Tl::bronze));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFixedSize(Tl::smallButton, Tl::smallButton);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// One product: a tap anywhere on it adds a piece. Its count and figures
// change in place, so a tap never moves the list under the next one.
class ProductRow : public QAbstractButton {
public:
    // The row keeps the product's id and a callback, not the cart: a tap reports +1 or -1, and the
    // new count comes back later through setProduct. The constructor ends with that same call, so
    // a fresh row and an updated one look alike.
    ProductRow(const Product &p, int count, std::function<void(int)> step) : _id(p.id), _step(std::move(step))
    {
        setObjectName(QStringLiteral("tabProduct_%1").arg(p.id));
        setCursor(Qt::PointingHandCursor);
        _row = new QHBoxLayout(this);
        _row->setContentsMargins(Tl::Gap::tight, Tl::Gap::note, 0, Tl::Gap::note);
        _row->setSpacing(Tl::Gap::item);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        _name = textLabel(p.name, Tl::Text::label);
        // With the Ignored policy a long name does not ask for width of its own, so it is cut off
        // instead of pushing the buttons out of a list that has no horizontal scroll bar.
        _name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(_name);
        _figures = textLabel(QString(), Tl::Text::caption);
        _figures->setObjectName(QStringLiteral("tabStock_%1").arg(p.id));
        texts->addWidget(_figures);
        _row->addLayout(texts, 1);
        auto *plus = roundButton(QStringLiteral("add"), QStringLiteral("tabPlus_%1").arg(p.id), QStringLiteral("Больше"));
        // The plus button takes its own click, so the row's clicked signal does not fire as well
        // and one tap adds one piece.
        connect(plus, &QToolButton::clicked, this, [this] { _step(1); });
        _row->addWidget(plus);
        connect(this, &QAbstractButton::clicked, this, [this] { _step(1); });
        setProduct(p, count);
    }

    // A good with no stock still goes in (the shelf may be ahead of the
    // books), but the row says so before and after the tap.
    static QString stockNote(const Product &p)
    {
        return p.stock <= 0 ? QStringLiteral("нет в наличии") : QString::number(p.stock) + QStringLiteral(" шт");
    }

    // Brings the row in line with a product and its count. The minus button and the count label
    // are made and removed as a pair, so both pointers are set or both are null, and testing
    // either is enough.
    void setProduct(const Product &p, int count)
    {
        _name->setText(p.name);
        setTextStyle(_name, count > 0 ? Tl::Text::label.withColor(Tl::lightBronze) : Tl::Text::label);
        _figures->setText(money(p.price) + QStringLiteral(" · ") + stockNote(p));
        // With 3 in stock, a count of 3 stays muted and a count of 4 turns amber. With 0 in stock
        // the row is amber even before the first tap.
        const bool short_ = p.stock <= 0 || count > p.stock;
        setTextStyle(_figures, Tl::Text::caption.withColor(short_ ? Tl::amber : Tl::muted));
        if (count > 0 && !_minus) {
            _minus = roundButton(QStringLiteral("remove"), QStringLiteral("tabMinus_%1").arg(_id),
                                 QStringLiteral("Меньше"));
            connect(_minus, &QToolButton::clicked, this, [this] { _step(-1); });
            // Position 0 holds the texts and plus comes last, so inserting at 1 and then at 2
            // gives the order texts, minus, count, plus.
            _row->insertWidget(1, _minus);
            _qty = textLabel(QString(), Tl::Text::bodyBold, {.align = Qt::AlignCenter});
            _qty->setObjectName(QStringLiteral("tabQty_%1").arg(_id));
            _qty->setMinimumWidth(22);
            _row->insertWidget(2, _qty);
        } else if (count == 0 && _minus) {
            // The focus stays on the row rather than falling to whatever
            // comes next in the list.
            if (_minus->hasFocus())
                setFocus();
            // Hidden and unparented at once, so the row closes up now and a lookup by name no
            // longer finds them. The deletion itself waits for the event loop.
            for (QWidget *w : {static_cast<QWidget *>(_minus), static_cast<QWidget *>(_qty)}) {
                w->hide();
                w->setParent(nullptr);
                w->deleteLater();
            }
            _minus = nullptr;
            _qty = nullptr;
        }
        if (_qty)
            _qty->setText(QString::number(count));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The background is drawn just under the pointer. The enter and leave handlers ask for a
        // repaint because the result depends on underMouse.
        if (!underMouse())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Tl::graphite);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    const qint64 _id;
    const std::function<void(int)> _step;
    QHBoxLayout *_row;
    QLabel *_name;
    QLabel *_figures;
    QToolButton *_minus = nullptr;
    QLabel *_qty = nullptr;
};

} // namespace

// Two keys are made once per form: _clientId goes with the post to this bill, and _spillKey is
// passed to whoever handles an overflow. Keeping both for the form's lifetime lets a repeat be
// recognised as the same request.
BarLinesForm::BarLinesForm(const Tab &tab, TabActions *actions, QWidget *parent)
    : SheetForm(QStringLiteral("Бар в счёт · ") + pcName(tab), QStringLiteral("Выберите товары"), parent), _tab(tab),
      _actions(actions), _clientId(newClientId()), _spillKey(newClientId())
{
    setObjectName(QStringLiteral("barLinesForm"));
    setSubtitle(QStringLiteral("Цены — со склада. Товар Langame пробейте и в Langame"));
    setSubmitKey(QStringLiteral("barLinesSubmit"));

    _searchField = new FloatingField(QStringLiteral("Поиск товара"));
    _searchField->setObjectName(QStringLiteral("barSearch"));
    connect(_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        _search = text;
        rebuild();
    });
    addField(_searchField);

    _scroll = new QScrollArea;
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list = new QWidget;
    _list->setObjectName(QStringLiteral("barLinesList"));
    _listLayout = new QVBoxLayout(_list);
    _listLayout->setContentsMargins(0, 0, Tl::Gap::tight, 0);
    _listLayout->setSpacing(0);
    _scroll->setWidget(_list);
    _scroll->viewport()->setAutoFillBackground(false);
    _list->setAutoFillBackground(false);
    _scroll->setFixedHeight(Tl::pickListHeight);
    addField(_scroll);
    // An empty pick sends the cursor to the search.
    bindField(QStringLiteral("goods"), _searchField);

    setOnSubmit([this] { return save(); });
    // Prices follow the feed while the form is open.
    productsProvider().watch(this, [this] { syncProducts(); });
    // Fills the list from what the provider already holds; the watch above covers later changes.
    syncProducts();
}

QList<Product> BarLinesForm::shown(const QList<Product> &offered, const QString &search)
{
    // The search « Кол » becomes «кол» and matches «Кола». An empty needle matches everything, so
    // the opening list is simply the first kMaxRows products in the order offered.
    const QString needle = search.trimmed().toLower();
    QList<Product> out;
    for (const Product &p : offered) {
        if (!needle.isEmpty() && !p.name.toLower().contains(needle))
            continue;
        out << p;
        if (out.size() == kMaxRows)
            break;
    }
    return out;
}

void BarLinesForm::syncProducts()
{
    const auto &feed = productsProvider().value();
    // A feed that has not loaded gives an empty list, just like a feed with nothing on sale.
    // rebuild tells the two apart with hasValue before it says there are no goods.
    _offered = feed ? bar::offered(feed->products) : QList<Product>{};
    rebuild();
}

void BarLinesForm::step(qint64 id, int delta)
{
    // Only the sign of delta counts: a call moves the cart by one piece whatever the size of the
    // number.
    if (delta > 0)
        _cart.add(id);
    else
        _cart.take(id);
    // Updated after the click that called this has returned (the minus may go).
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    // The label reads the cart, not the rows, so it can change now while the rows wait for the
    // queued rebuild.
    syncSubmit();
}

void BarLinesForm::rebuild()
{
    // The ids decide between the two ways below. An empty result always takes the full way,
    // because the note about missing goods may have to appear or go even though the ids have not
    // changed.
    const QList<Product> shownNow = shown(_offered, _search);
    QList<qint64> ids;
    for (const Product &p : shownNow)
        ids << p.id;
    // The same rows: counts, prices and stock change in place and the list
    // stays where the reader left it.
    if (ids == _shownIds && !ids.isEmpty()) {
        // The rows are found by object name as plain buttons, since ProductRow has no Q_OBJECT
        // macro for findChild to check against. The static_cast holds as long as nothing else in
        // the list uses a "tabProduct_" name.
        for (const Product &p : shownNow)
            if (auto *row = _list->findChild<QAbstractButton *>(QStringLiteral("tabProduct_%1").arg(p.id)))
                static_cast<ProductRow *>(row)->setProduct(p, _cart.count(p.id));
        syncSubmit();
        return;
    }
    clearLayout(_listLayout);
    _shownIds.clear();
    if (_offered.isEmpty() && productsProvider().hasValue()) {
        auto *none = textLabel(QStringLiteral("Товаров нет — проверьте «Склад»"), Tl::Text::mutedBody,
                               {.wrap = true, .align = Qt::AlignCenter});
        none->setObjectName(QStringLiteral("barLinesEmpty"));
        _listLayout->addWidget(none);
    }
    const QPointer<BarLinesForm> self(this);
    for (const Product &p : shownNow) {
        const qint64 id = p.id;
        // The callback carries the id and a guarded pointer instead of a Product, so it stays
        // right when prices or stock change under the row.
        auto *row = new ProductRow(p, _cart.count(id), [self, id](int delta) {
            if (self)
                self->step(id, delta);
        });
        _listLayout->addWidget(row);
        row->show();
        _shownIds << id;
    }
    _listLayout->addStretch(1);
    syncSubmit();
}

void BarLinesForm::syncSubmit()
{
    // The sum uses _offered, the current feed, so a price change alters the label without a tap.
    // Calls come from step and from both ways out of rebuild.
    setSubmitLabel(_cart.isEmpty() ? QStringLiteral("Выберите товары")
                                   : QStringLiteral("Добавить в счёт · ") + moneyOrDash(_cart.priceSum(_offered)));
}

QCoro::Task<std::optional<Refusal>> BarLinesForm::save()
{
    // Both checks run before any post, so a refused cart leaves no trace on the bill and uses up
    // neither key.
    if (auto refused = tabItemsCheck(_cart))
        co_return refused;
    // A sum shown as «—» would make the bill one nobody can read back.
    if (auto refused = pickedSumCheck(_cart, _offered))
        co_return refused;
    const QPointer<BarLinesForm> self(this);
    // A copy, so that the first post and a retry on a linked bill send the same goods even if the
    // cart is tapped while a request is under way.
    const PickedGoods cart = _cart;
    // After a spill the goods belong on the linked bill: a repeat goes there
    // under the key of that first post.
    if (_spillTab) {
        // A non-empty answer is an overflow again, this time from the linked bill. It is returned
        // as a plain message and does not start another spill.
        if (const LineAnswer over = co_await postTabItems(*_spillTab, cart, _spillClientId))
            co_return over->message;
        co_return std::nullopt;
    }
    const LineAnswer over = co_await postTabItems(_tab.id, cart, _clientId);
    if (!over)
        co_return std::nullopt;
    // The overflow step needs a form on screen, so a form closed during the post just returns the
    // message. self is tested first because _overflow and _actions are members and may not be read
    // once the form is gone.
    if (!self || !self->isVisible() || (!_overflow && !_actions))
        co_return over->message;
    // Called with the id of the linked bill once there is one. It holds its own cart copy and
    // checks self, since the form may close before that happens.
    auto retry = [self, cart](QString newTabId) -> QCoro::Task<LineAnswer> {
        if (!self)
            co_return std::nullopt;
        // Remembered before the post: a failed post is repeated there.
        if (!self->_spillTab) {
            // Set together and only once: save reads _spillClientId whenever _spillTab is set. The
            // linked bill gets a fresh key because this is a different post from the one that
            // overflowed, and a second call of retry reuses it.
            self->_spillTab = newTabId;
            self->_spillClientId = newClientId();
        }
        co_return co_await postTabItems(newTabId, cart, self->_spillClientId);
    };
    // A handler given through setOverflow wins over the bill actions. The test above has made sure
    // that at least one of them exists.
    if (_overflow)
        co_return co_await _overflow(this, _tab, *over, _spillKey, retry);
    co_return co_await _actions->overflow(this, _tab, *over, _spillKey, retry);
}
