/*
 * Shows the shift's payments as tiles, filters and a list of rows, and opens the sheets that act
 * on one payment. AsyncView calls build() for the body and setData() for a later history, which
 * updates the tiles in place and rebuilds the list if its rows or compensation reasons changed. A
 * filter change goes straight to rebuildList(), which works from the history kept in _shown. A
 * row's button calls back with an action name and its payment, and the view opens the matching
 * sheet through guarded().
 */
#include "screens/cash/shift_history.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/data/pay_method.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/theme.h"
#include "screens/cash/exchange_sheet.h"
#include "screens/cash/mark_sheet.h"
#include "screens/cash/refund_sheet.h"
#include "core/run_reported.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/form_fields.h"
#include "widgets/lazy_grid.h"
#include "widgets/page_tabs.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tiles.h"
#include "widgets/tone_box.h"
#include "widgets/toast.h"
#include "widgets/write_run.h"

namespace {

// A fixed width makes the descriptions start at the same place in each row, whatever the time text
// measures.
constexpr int kTimeWidth = 44;

// The row's small outlined action: bronze text on a dark outline.
Btn *mini(const QString &label, const QString &key, std::function<void()> run)
{
    BtnLook look;
    look.clear = true;
    look.color = Tl::bronze;
    auto *b = new Btn(label, std::move(run), look);
    b->setObjectName(key);
    return b;
}

// A sheet's failure that escaped it goes to a toast, never the event loop.
// The view holds one such sheet at a time: they load before they open, and a
// double press would open two (and could book two).
QCoro::Task<> guardedSheet(QPointer<QWidget> context, Press press, std::function<QCoro::Task<>()> sheet)
{
    // The text outlives the catch block so that the toast is shown after it. The context is a
    // QPointer because the page may be gone by the time the sheet fails.
    std::optional<QString> failed;
    try {
        // The function and the press are parameters taken by value, so they live in the
        // coroutine's frame until the sheet is done. Taken by reference, the captured row could be
        // gone while the sheet still runs.
        co_await sheet();
    } catch (const std::exception &e) {
        failed = errorText(e);
    }
    if (failed && context)
        toast(context, *failed);
}

void guarded(QWidget *context, std::function<QCoro::Task<>()> sheet)
{
    // The three openers share this one key on the same view, so an open mark sheet also holds back
    // a refund or an exchange.
    Press press(context, QStringLiteral("sheet"));
    if (press)
        runReported(guardedSheet(context, std::move(press), std::move(sheet)), QStringLiteral("смена: лист"));
}

} // namespace

// ---- one row ----

QColor ShiftPayRow::amountColor(const ShiftPay &row)
{
    // The sign is tested first: an uncounted -500 is red, an uncounted 500 is muted.
    if (row.amount < 0)
        return Tl::red;
    return row.uncounted() ? Tl::muted : Tl::text;
}

bool ShiftPayRow::struck(const ShiftPay &row)
{
    // Only positive amounts are struck out; an uncounted -500 stays plain and keeps its red.
    return row.uncounted() && row.amount > 0;
}

QColor ShiftPayRow::markColor(const ShiftPay &row)
{
    return row.unmarkedOut() ? Tl::amber : Tl::bronze;
}

// Lays the payment out as time, description and amount, with the middle column taking the spare
// width. The labels are filled once here, so a changed payment needs a new row. onAction is copied
// into each button together with the payment, because both arguments may be gone when the button
// is pressed.
ShiftPayRow::ShiftPayRow(const ShiftPay &row, std::function<void(const QString &, const ShiftPay &)> onAction,
                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pay_") + row.key);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, Tl::Gap::row, 0, Tl::Gap::row);
    line->setSpacing(Tl::Gap::line);

    QLabel *time = textLabel(row.time, Tl::Text::mutedCaption, {.align = Qt::AlignLeft | Qt::AlignTop});
    time->setFixedWidth(kTimeWidth);
    line->addWidget(time, 0, Qt::AlignTop);

    auto *middle = new QVBoxLayout;
    middle->setSpacing(Tl::Gap::tight);
    QLabel *what = textLabel(row.what, Tl::Text::bodyStrong.withColor(row.uncounted() ? Tl::muted : Tl::text),
                             {.wrap = true});
    what->setObjectName(QStringLiteral("payWhat"));
    middle->addWidget(what);
    const QString place = row.placeLine();
    if (!place.isEmpty())
        middle->addWidget(textLabel(place, Tl::Text::mutedCaption, {.wrap = true}));
    if (!row.mark.isEmpty()) {
        QLabel *mark = textLabel(row.mark, Tl::Text::noteStrong.withColor(markColor(row)), {.wrap = true});
        mark->setObjectName(QStringLiteral("payMark"));
        middle->addWidget(mark);
    }
    const ShiftPays::Actions a = ShiftPays::actions(row);
    // This gate comes before the separate permissions: a payment of -2000 that is not markable
    // gets no button line, whatever actions() allows, while a markable one does. The same goes for
    // a positive amount that is not money.
    if (row.markable || (row.amount > 0 && !row.nonMoney)) {
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(Tl::Gap::item);
        if (a.mark)
            buttons->addWidget(mini(QStringLiteral("Что это?"), QStringLiteral("payMarkBtn"),
                                    [onAction, row] { onAction(QStringLiteral("mark"), row); }));
        if (a.exchange)
            buttons->addWidget(mini(QStringLiteral("Обмен"), QStringLiteral("payExchange"),
                                    [onAction, row] { onAction(QStringLiteral("exchange"), row); }));
        if (a.refund)
            buttons->addWidget(mini(QStringLiteral("Возврат"), QStringLiteral("payRefund"),
                                    [onAction, row] { onAction(QStringLiteral("refund"), row); }));
        buttons->addStretch(1);
        middle->addSpacing(Tl::Gap::tight);
        middle->addLayout(buttons);
    }
    line->addLayout(middle, 1);

    auto *right = new QVBoxLayout;
    right->setSpacing(Tl::Gap::tight);
    QLabel *amount = textLabel(money(row.amount), Tl::Text::bodyBold.withColor(amountColor(row)),
                               {.align = Qt::AlignRight | Qt::AlignVCenter});
    amount->setObjectName(QStringLiteral("payAmount"));
    if (struck(row)) {
        // font() gives back a constant reference, so the strike-out is set on a copy and the copy
        // is put back.
        QFont f = amount->font();
        f.setStrikeOut(true);
        amount->setFont(f);
    }
    right->addWidget(amount);
    right->addWidget(textLabel(row.pay, Tl::Text::mutedCaption,
                               {.align = Qt::AlignRight | Qt::AlignVCenter}));
    right->addStretch(1);
    line->addLayout(right);
}

void ShiftPayRow::paintEvent(QPaintEvent *)
{
    // Rows stand apart by a faint line above each.
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), Tl::ruleWidth), Tl::alpha(Tl::outline, 160));
}

// ---- the view ----

ShiftHistoryView::ShiftHistoryView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("shiftHistory"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The first callback makes the body, the second writes a newer history into the body that
    // already stands, so the filters and the scroll content are not made anew for each read.
    _view = AsyncView::make<ShiftHistory>(
        &shiftHistoryProvider(), [this](const ShiftHistory &h) { return build(h); },
        [this](QWidget *, const ShiftHistory &h) { setData(h); });
    _view->setLook(AsyncView::Look::Block);
    _view->setErrorKey(QStringLiteral("historyError"));
    layout->addWidget(_view);
}

QWidget *ShiftHistoryView::build(const ShiftHistory &history)
{
    auto *body = new QWidget;
    auto *col = plainColumn(body, Tl::Gap::block);

    // Without this, tiles of an earlier body would stay at the front of the list and setData()
    // would write the values to them.
    _tiles.clear();
    auto *grid = new MoneyGrid;
    grid->setObjectName(QStringLiteral("historyTiles"));
    // Tiles start at 0 and get their numbers from setData(), which goes by position: the order of
    // the calls below must match its values array.
    const auto tile = [&](const QString &label, const QString &hint, const QString &key, bool count = false) {
        MoneyStatOptions o;
        o.hint = hint;
        o.count = count;
        auto *t = new MoneyStat(label, 0, o);
        t->setObjectName(key);
        grid->addTile(t);
        _tiles << t;
    };
    tile(QStringLiteral("Оплат"), QStringLiteral("за смену"), QStringLiteral("tileCount"), true);
    tile(payMethodLabel(PayMethod::cash), {}, QStringLiteral("tileCash"));
    tile(payMethodLabel(PayMethod::bank), {}, QStringLiteral("tileBank"));
    tile(payMethodLabel(PayMethod::pos, PayLabel::Chip), {}, QStringLiteral("tilePos"));
    tile(QStringLiteral("Не деньги"), QStringLiteral("компенсации, директор, в долг"), QStringLiteral("tileNonMoney"));
    col->addWidget(grid);

    auto *amber = new ToneBox(Tl::amber);
    amber->setObjectName(QStringLiteral("unmarkedOuts"));
    _amberText = textLabel(QString(), Tl::Text::label.withColor(Tl::amber), {.wrap = true});
    amber->column()->addWidget(_amberText);
    _amber = amber;
    col->addWidget(amber);

    // The tabs and the place chips start from the stored keys, so a choice made before the body
    // existed is already selected.
    _filters = new PageTabs(ShiftPays::payFilters(), _filter, true);
    _filters->setObjectName(QStringLiteral("payFilter"));
    connect(_filters, &PageTabs::changed, this, &ShiftHistoryView::setFilter);
    col->addWidget(_filters);

    PickChips::Options places;
    for (const auto &[key, label] : ShiftPays::places())
        places.append({key, label});
    _places = new PickChips(places, _place);
    _places->setObjectName(QStringLiteral("payPlace"));
    connect(_places, &PickChips::picked, this, [this](const QVariant &v) { setPlace(v.toString()); });
    col->addWidget(_places);

    _card = new InfoCard(QStringLiteral("Оплаты смены №%1").arg(history.number));
    _card->setObjectName(QStringLiteral("historyCard"));
    _none = textLabel(QStringLiteral("Ничего не найдено"), Tl::Text::mutedBody,
                      {.wrap = true, .align = Qt::AlignCenter});
    _none->setObjectName(QStringLiteral("historyNone"));
    _card->addWidget(_none);
    _grid = new LazyGrid(1, 0, 0);
    _grid->setObjectName(QStringLiteral("historyRows"));
    _card->addWidget(_grid);
    col->addWidget(_card);

    // setData() and rebuildList() return at once while _body is null, so it must be set before the
    // call below.
    _body = body;
    setData(history);
    return body;
}

void ShiftHistoryView::setData(const ShiftHistory &history)
{
    if (!_body)
        return;
    // Compared before _shown is replaced, otherwise the new history would be compared with itself.
    // With no earlier history the list counts as changed.
    const bool rowsChanged = !_shown || _shown->rows != history.rows || _shown->compReasons != history.compReasons;
    _shown = history;
    const ShiftTiles &t = history.tiles;
    // Same order as the tiles in build(): the first value is the number of payments, the second
    // the cash sum, and the last the sum that is not money.
    const qint64 values[] = {t.count, t.cash, t.bank, t.pos, t.nonMoney};
    for (int i = 0; i < _tiles.size(); ++i)
        _tiles[i]->setValue(values[i]);
    // The text is written even at 0, but the box is then hidden.
    _amber->setVisible(t.unmarkedOuts > 0);
    _amberText->setText(QStringLiteral("Изъятий на кассе Langame без отметки: %1 — нажмите «Что это?», на что взяли")
                            .arg(t.unmarkedOuts));
    _card->setTitle(QStringLiteral("Оплаты смены №%1").arg(history.number));
    if (rowsChanged)
        rebuildList();
}

QList<ShiftPay> ShiftHistoryView::shownRows() const
{
    return _shown ? ShiftPays::shown(_shown->rows, _filter, _place) : QList<ShiftPay>{};
}

void ShiftHistoryView::setFilter(const QString &key)
{
    // Setting the tabs below may report the change back here; the equal key ends that round. It
    // also spares a rebuild when the same filter is picked again.
    if (key == _filter)
        return;
    _filter = key;
    // Null until the first build; until then the key is only remembered.
    if (_filters)
        _filters->setSelected(key);
    rebuildList();
}

void ShiftHistoryView::setPlace(const QString &key)
{
    if (key == _place)
        return;
    _place = key;
    if (_places)
        _places->setSelected(key);
    rebuildList();
}

void ShiftHistoryView::rebuildList()
{
    if (!_body || !_shown)
        return;
    const QList<ShiftPay> rows = shownRows();
    _none->setVisible(rows.isEmpty());
    _grid->setVisible(!rows.isEmpty());
    // Rows hold this callback, so it watches the view through a QPointer and does nothing once the
    // view is gone.
    const QPointer<ShiftHistoryView> self(this);
    const auto act = [self](const QString &action, const ShiftPay &row) {
        if (!self)
            return;
        if (action == QLatin1String("mark"))
            self->openMark(row);
        else if (action == QLatin1String("exchange"))
            self->openExchange(row);
        else
            self->openRefund(row);
    };
    // The factory owns a copy of the filtered rows, so an index keeps its payment even if _shown
    // is replaced before a card is made.
    _grid->setCards(int(rows.size()), [rows, act](int i) -> QWidget * { return new ShiftPayRow(rows.at(i), act); });
}

void ShiftHistoryView::openMark(const ShiftPay &row)
{
    // The sheet gets a copy of the history as it was at the press; a read that finishes while it
    // is open replaces _shown but not this copy.
    if (_shown)
        guarded(this, [self = QPointer<ShiftHistoryView>(this), row, shown = *_shown] {
            return showMark(self, row, shown);
        });
}

void ShiftHistoryView::openExchange(const ShiftPay &row)
{
    guarded(this, [self = QPointer<ShiftHistoryView>(this), row] { return showExchange(self, row.exchangeRow()); });
}

void ShiftHistoryView::openRefund(const ShiftPay &row)
{
    // The amount is passed on as it is; RefundSheet leaves its field empty for zero or less.
    RefundPrefill prefill;
    prefill.amount = row.amount;
    prefill.guest = row.guest;
    prefill.part = ShiftPays::refundPart(row);
    guarded(this, [self = QPointer<ShiftHistoryView>(this), prefill] { return showRefund(self, prefill); });
}
