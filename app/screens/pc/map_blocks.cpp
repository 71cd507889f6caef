/*
 * Shows bookings, time sales and the tariffs of given PCs, each through an AsyncView over its own
 * provider. Bookings and sales build their widgets once and pass a second callback that updates
 * them in place, while tariffs pass only a builder. Bookings are also refilled by the clock,
 * because their status depends on the time as well as on the data. The sales table paints its rows
 * itself and changes from one line to two below SalesTable::twoLinesBelow, the same limit that
 * hides the column heads above it.
 */
#include "screens/pc/map_blocks.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/formats.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/on_screen.h"
#include "widgets/responsive.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"

namespace {

// Hands back the widget and, through the pointer, its layout. The pointer is written without a
// test, so it must not be null.
QWidget *blockColumn(QVBoxLayout **layout, int spacing = 0)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    *layout = l;
    return w;
}

// Late is tested first, so a booking flagged both late and soon is red. Without either flag no
// colour is given and the line keeps its own.
std::optional<QColor> bookColor(const MapBookLine &b)
{
    if (b.late)
        return Tl::red;
    if (b.soon)
        return Tl::amber;
    return std::nullopt;
}

} // namespace

// ---- MapBooks

MapBooks::MapBooks(std::function<void()> allBookings, QWidget *parent)
    : Block(QStringLiteral("Брони"), {}, parent)
{
    setObjectName(QStringLiteral("mapBooks"));
    setLink(QStringLiteral("Все брони →"), std::move(allBookings));
    // The builder makes only an empty column and leaves its content to fill(), which also serves
    // updates, so a fresh view and an updated one cannot differ.
    _view = AsyncView::make<BookingList>(
        &bookingsProvider(),
        [this](const BookingList &list) -> QWidget * {
            QVBoxLayout *l = nullptr;
            QWidget *w = blockColumn(&l);
            fill(w, list);
            return w;
        },
        [this](QWidget *view, const BookingList &list) { fill(view, list); });
    _view->setLook(AsyncView::Look::Line);
    _view->setErrorKey(QStringLiteral("mapBooksError"));
    addWidget(_view);
    // "скоро" and "опаздывает" move with the clock, not with the data.
    OnScreen::followsClock(this, [this] { refreshClock(); });
}

// The clock can tick before the first data arrives or while no list is shown; both are tested, and
// the tick is then skipped.
void MapBooks::refreshClock()
{
    if (QWidget *view = _view->view())
        if (const auto &value = bookingsProvider().value())
            fill(view, *value);
}

// Called from three places: the builder, the data update and the clock. It has to cope with a new
// view as well as one it has already filled.
void MapBooks::fill(QWidget *view, const BookingList &list)
{
    // The note and the kept rows belong to one particular view. When the view is another one, the
    // old pointers must not be used again, so both are made anew.
    if (view != _filled) {
        // A view the async view made afresh: its note, then the rows.
        _filled = view;
        // The cast relies on blockColumn, which gives its widget a QVBoxLayout.
        auto *l = static_cast<QVBoxLayout *>(view->layout());
        _none = new EmptyNote(QStringLiteral("Броней нет"));
        _none->setObjectName(QStringLiteral("mapBooksNone"));
        l->addWidget(_none);
        _rows = KeptRows<MapBookLine>(l, 1);
    }
    // The clock re-fills every minute: each booking keeps its row and
    // follows its status in place.
    const QList<MapBookLine> lines = mapBookLines(list);
    // The note stays in the layout all the time and is only hidden while there are bookings.
    _none->setVisible(lines.isEmpty());
    _rows.show(
        lines, [](const MapBookLine &b) { return b.id; },
        [](const MapBookLine &b) -> QWidget * {
            // The arguments here and in the update callback below must stay the same, or a row
            // would change its look at the first refresh. The object name is set only here, since
            // a row is kept by its id.
            auto *kv = new KV(b.label, b.status, b.note, bookColor(b));
            kv->setObjectName(QStringLiteral("mapBook_") + b.id);
            return kv;
        },
        [](QWidget *row, const MapBookLine &b) { static_cast<KV *>(row)->setLine(b.label, b.status, b.note, bookColor(b)); });
}

// ---- SalesTable

namespace {

constexpr int kSaleRow = 40;
// The two lines take pixels 8 to 28 and 30 to 48 of the row, so 56 leaves 8 free below. Change
// this together with the rectangles in paintEvent.
constexpr int kSaleTwoLineRow = 56;
// Time, PC, what (the rest), method, employee, amount.
constexpr int kSaleCols[] = {60, 70, 0, 150, 120, 90};

// A sale without a PC shows a dash, so the column is never blank.
QString salePcCell(const TimeSale &s) { return s.pc ? QStringLiteral("ПК #") + QString::number(*s.pc) : QStringLiteral("—"); }

// Painted text gets no label style, so the font is built by hand. Pixel sizes are whole numbers in
// Qt, hence the rounding.
QFont salesFont(const TextStyle &style)
{
    QFont f(Tl::fontFamily);
    f.setPixelSize(qRound(style.size));
    f.setWeight(style.weight);
    return f;
}

} // namespace

SalesTable::SalesTable(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("timeSalesRows"));
    // As tall as its rows at its width: a fixed policy would cap it at the
    // height for the hint's width and centre the rows in the room below.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag the layout would not ask heightForWidth(), and the table would not grow
    // when its rows take two lines.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Both calls are needed: the first tells the layout that the height may have changed, the second
// repaints even when the number of rows is the same.
void SalesTable::setRows(const QList<TimeSale> &rows)
{
    _rows = rows;
    updateGeometry();
    update();
}

// The limit itself still counts as wide: exactly twoLinesBelow gives one-line rows, one pixel less
// gives two-line rows.
int SalesTable::rowHeight(int width) const { return width < twoLinesBelow ? kSaleTwoLineRow : kSaleRow; }

// Five sales take 200 pixels in the one-line form and 280 in the two-line form; no sales take
// none.
int SalesTable::heightForWidth(int width) const { return int(_rows.size()) * rowHeight(width); }

// 600 is only a width to start from; the layout then asks for the height at the real width.
QSize SalesTable::sizeHint() const { return {600, heightForWidth(600)}; }

void SalesTable::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    const int w = width();
    const int h = rowHeight(w);
    const QFont body = salesFont(Tl::Text::label);
    const QFont strong = salesFont(Tl::Text::bodyBold);
    const QFont small = salesFont(Tl::Text::caption);
    // Only the rows in the exposed band are drawn.
    const int first = std::max(0, e->rect().top() / h);
    // With rows of 40 and an exposed band from 90 to 130, rows 2 and 3 are drawn. An empty list
    // makes last -1, so the loop does not run.
    const int last = std::min(int(_rows.size()) - 1, e->rect().bottom() / h);
    for (int i = first; i <= last; ++i) {
        const TimeSale &s = _rows[i];
        const int y = i * h;
        // Each row draws the line above itself, the first one too, which parts it from the heads.
        p.fillRect(QRect(0, y, w, 1), Tl::outline);
        p.setFont(strong);
        p.setPen(Tl::text);
        const QString amount = money(s.amount);
        if (w < twoLinesBelow) {
            const QRect top(0, y + 8, w, 20), bottom(0, y + 30, w, 18);
            p.drawText(top, Qt::AlignRight | Qt::AlignVCenter, amount);
            // Measured while the bold font is still set, because the amount is drawn with it.
            // Changing the font first would reserve the wrong width and let the text run into the
            // amount.
            const int amountW = p.fontMetrics().horizontalAdvance(amount) + Tl::Gap::line;
            p.setFont(body);
            p.drawText(top.adjusted(0, 0, -amountW, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(s.time + QStringLiteral(" · ") + salePcCell(s) + QStringLiteral(" · ") + s.what,
                                                  Qt::ElideRight, w - amountW));
            p.setFont(small);
            p.setPen(Tl::muted);
            p.drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(s.method + QStringLiteral(" · ") + s.employee, Qt::ElideRight, w));
            continue;
        }
        // The fixed columns take 490 pixels together, so a width of 700 leaves 210 for the
        // purchase. The floor of 40 keeps that cell from shrinking to nothing or going negative.
        const int rest = std::max(40, w - (kSaleCols[0] + kSaleCols[1] + kSaleCols[3] + kSaleCols[4] + kSaleCols[5]));
        int x = 0;
        const QStringList cells{s.time, salePcCell(s), s.what, s.method, s.employee};
        p.setFont(body);
        for (int c = 0; c < 5; ++c) {
            // The purchase column is stored as 0 in kSaleCols and takes the computed rest instead.
            const int cw = c == 2 ? rest : kSaleCols[c];
            // Each cell is narrowed by a gap, so a shortened text does not touch the next column.
            p.drawText(QRect(x, y, cw - Tl::Gap::item, h), Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(cells[c], Qt::ElideRight, cw - Tl::Gap::item));
            x += cw;
        }
        p.setFont(strong);
        // The amount takes what is left after the five cells. At a width of 700 they end at 610,
        // leaving the 90 meant for it.
        p.drawText(QRect(x, y, w - x, h), Qt::AlignRight | Qt::AlignVCenter, amount);
    }
}

// ---- TimeSalesView

TimeSalesView::TimeSalesView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("timeSales"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(Tl::Gap::block);
    // The builder keeps the widgets in members, so that later data goes into the same tiles and
    // table instead of making new ones.
    auto *view = AsyncView::make<TimeSales>(
        &timeSalesProvider(),
        [this](const TimeSales &sales) -> QWidget * {
            QVBoxLayout *col = nullptr;
            QWidget *w = blockColumn(&col, Tl::Gap::block);
            _stats = new Stats({});
            _stats->setObjectName(QStringLiteral("timeSalesStats"));
            col->addWidget(_stats);
            auto *card = new TlCard;
            card->setObjectName(QStringLiteral("timeSalesCard"));
            auto *head = new QWidget;
            auto *hl = new QHBoxLayout(head);
            hl->setContentsMargins(0, 0, 0, Tl::Gap::item);
            hl->setSpacing(0);
            const TextStyle caption = Tl::Text::mutedCaption;
            hl->addWidget(textLabel(QStringLiteral("Время"), caption));
            hl->addWidget(textLabel(QStringLiteral("ПК"), caption));
            hl->addWidget(textLabel(QStringLiteral("Что купили"), caption), 1);
            hl->addWidget(textLabel(QStringLiteral("Способ оплаты"), caption));
            hl->addWidget(textLabel(QStringLiteral("Сотрудник"), caption));
            hl->addWidget(textLabel(QStringLiteral("Сумма"), caption, {.align = Qt::AlignRight | Qt::AlignVCenter}));
            // These must match kSaleCols, or the heads will not stand over the painted columns.
            // The 0 leaves the stretching head without a fixed width.
            const QList<int> widths{60, 70, 0, 150, 120, 90};
            for (int i = 0; i < hl->count(); ++i)
                if (widths[i] > 0)
                    hl->itemAt(i)->widget()->setFixedWidth(widths[i]);
            // The heads never widen the page: on a narrow one they go.
            head->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            head->setObjectName(QStringLiteral("timeSalesHead"));
            _head = head;
            card->body()->addWidget(head);
            _empty = new EmptyNote(QStringLiteral("Продаж времени пока нет"));
            _empty->setObjectName(QStringLiteral("timeSalesNone"));
            card->body()->addWidget(_empty);
            _table = new SalesTable;
            card->body()->addWidget(_table);
            col->addWidget(card);
            // Comes last, because setData uses the tiles, the table, the empty note and the head,
            // which must all exist by then.
            setData(sales);
            return w;
        },
        [this](QWidget *, const TimeSales &sales) { setData(sales); });
    view->setLook(AsyncView::Look::Block);
    view->setErrorKey(QStringLiteral("timeSalesError"));
    l->addWidget(view);
}

// Needs the widgets made by the builder, so it is called only from the two view callbacks.
void TimeSalesView::setData(const TimeSales &sales)
{
    const auto tile = [](const QString &label, const QString &value) {
        return Stat{label, value, QString(), std::nullopt, QString()};
    };
    // tileValue() finds the tiles by their position here: 0 is the total, 1 the number of sales, 2
    // the cash. Reordering them changes what its callers read.
    _stats->setItems({tile(QStringLiteral("Всего за смену"), money(sales.total())),
                      Stat{QStringLiteral("Продаж"), QString::number(sales.rows.size()), QString(), Tl::text, QString()},
                      tile(QStringLiteral("Наличные"), money(sales.channel(SaleChannel::cash))),
                      tile(QStringLiteral("POS-терминал"), money(sales.channel(SaleChannel::pos))),
                      tile(QStringLiteral("Freedom Bank"), money(sales.channel(SaleChannel::freedom))),
                      tile(QStringLiteral("Langame"), money(sales.channel(SaleChannel::langame)))});
    _table->setRows(sales.rows);
    // Exactly one of the table and the note is shown. The heads follow the width only, so they
    // also stand above the note.
    _table->setVisible(!sales.rows.isEmpty());
    _empty->setVisible(sales.rows.isEmpty());
    placeHead();
}

// The heads show only when both this view and its window reach the limit. A resize can come before
// the builder has run, so a missing head is skipped.
void TimeSalesView::placeHead()
{
    // On a narrow page each sale carries its own labels: the column heads go.
    if (_head)
        _head->setVisible(width() >= SalesTable::twoLinesBelow && window()->width() >= SalesTable::twoLinesBelow);
}

void TimeSalesView::resizeEvent(QResizeEvent *e)
{
    // The base class goes first; the heads are then judged by the new width, so crossing the limit
    // in either direction switches them.
    QWidget::resizeEvent(e);
    placeHead();
}

// ---- ZoneTariffs

ZoneTariffs::ZoneTariffs(const QList<int> &pcs, QWidget *parent) : QWidget(parent), _pcs(pcs)
{
    setObjectName(QStringLiteral("zoneTariffs"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // The PCs are read from _pcs whenever the builder runs, so they are kept as a member and not
    // captured from the constructor's argument.
    auto *view = AsyncView::make<TariffsState>(&tariffsProvider(), [this](const TariffsState &s) -> QWidget * {
        QVBoxLayout *col = nullptr;
        QWidget *w = blockColumn(&col);
        QList<Tariff> matching;
        // One shared PC is enough: for PCs 3 and 4, a tariff for 4 and 5 matches. An empty list of
        // PCs matches nothing and leads to the note below.
        for (const Tariff &t : s.tariffs)
            if (std::any_of(_pcs.begin(), _pcs.end(), [&](int pc) { return t.pcIds.contains(pc); }))
                matching << t;
        if (matching.isEmpty()) {
            col->addWidget(textLabel(QStringLiteral("Тариф для этих ПК не назначен (Настройки → Тарифы времени)"),
                                     Tl::Text::mutedLabel, {.wrap = true}));
            return w;
        }
        for (const Tariff &t : matching) {
            // A single tariff needs no heading. With two or more, each gets its name and PCs, or
            // their prices could not be told apart.
            if (matching.size() > 1)
                col->addWidget(textLabel(t.name + QStringLiteral(" · ПК ") + t.pcText,
                                         Tl::Text::labelStrong.withColor(Tl::lightBronze), {.wrap = true}));
            // The hourly price comes first, then the packages in the tariff's own order.
            col->addWidget(new KV(QStringLiteral("Час"), money(t.pricePerHour)));
            for (const TariffPackage &p : t.packages)
                col->addWidget(new KV(p.name, money(p.price)));
        }
        return w;
    });
    view->setLook(AsyncView::Look::Line);
    view->setErrorKey(QStringLiteral("zoneTariffsError"));
    l->addWidget(view);
}

QString TimeSalesView::tileValue(int index) const
{
    // Gives an empty string before the tiles are built, and also for an index out of range, where
    // QList::value() returns a default item.
    return _stats ? _stats->items().value(index).value : QString();
}
