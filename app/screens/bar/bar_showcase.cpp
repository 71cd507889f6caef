/*
 * Paints the bar's goods as tiles and lays them out in a grid that is filled in step by step. A
 * new product list drops the old tiles, makes a first batch and reports a new height; after that,
 * resizing, moving, showing and scrolling lead to topUp, which makes further rows when the view
 * comes near them. The made tiles are a prefix of the product list in the same order, so a tile's
 * index gives its product, row and column. The cart is kept as a copy so that tiles made later
 * start with the right count. Size and position both come from gridFor, which keeps the reported
 * height and the real rows in step.
 */
#include "screens/bar/bar_showcase.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include "core/data/products.h"
#include "core/formats.h"
#include "core/theme.h"
#include "widgets/icons.h"
#include "widgets/kit_paint.h"
#include "widgets/lazy_grid.h"
#include "widgets/money_text.h"
#include "widgets/pressable.h"
#include "widgets/text_style.h"

namespace {

struct Look {
    QString icon;
    QColor tint;
};

Look lookOf(const QString &category)
{
    if (category == Category::food)
        return {QStringLiteral("shopping_bag"), Tl::ember};
    if (category == Category::snacks)
        return {QStringLiteral("card_giftcard"), Tl::lightBronze};
    if (category == Category::other)
        return {QStringLiteral("more_horiz"), Tl::muted};
    if (category == Category::drinks)
        return {QStringLiteral("local_cafe"), Tl::bronze};
    // Unknown: the drinks icon on a neutral tint.
    return {QStringLiteral("local_cafe"), Tl::dimmed};
}

} // namespace

// The tile keeps its own copy of the product, so it stays valid when the grid's list is replaced.
// It takes no keyboard focus, so a tap leaves the focus where it was.
ProductTile::ProductTile(const Product &product, QWidget *parent) : QAbstractButton(parent), _product(product)
{
    setObjectName(QStringLiteral("product_%1").arg(product.id));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(product.name);
    Pressable::attach(this);
}

// Called for each made tile on every cart change, so an unchanged count returns early and costs no
// repaint.
void ProductTile::setCount(int count)
{
    if (count == _count)
        return;
    _count = count;
    update();
}

QString ProductTile::stockNote(const Product &p)
{
    // Checked before the low flag, so a product that is both low and at zero or below reads as out
    // of stock. paintEvent picks the note's colour in the same order.
    if (p.stock <= 0)
        return QStringLiteral("нет в наличии");
    if (p.low)
        return QStringLiteral("осталось ") + QString::number(p.stock);
    return QString::number(p.stock) + QStringLiteral(" шт");
}

QString ProductTile::stockNote(const Product &p, qreal room, const QFontMetricsF &metrics)
{
    const QString full = stockNote(p);
    if (metrics.horizontalAdvance(full) <= room)
        return full;
    // The short form drops the "осталось" wording: a low product with 3 left goes from "осталось
    // 3" to "3 шт".
    const QString brief = p.stock <= 0 ? QStringLiteral("нет") : QString::number(p.stock) + QStringLiteral(" шт");
    if (metrics.horizontalAdvance(brief) <= room)
        return brief;
    // The room can be negative when the price is wider than the tile, so it is clamped to zero.
    // The ellipsis alone may still be too wide, hence the last check, which then gives an empty
    // note.
    const QString cut = metrics.elidedText(brief, Qt::ElideRight, qMax<qreal>(0, room));
    return metrics.horizontalAdvance(cut) <= room ? cut : QString();
}

void ProductTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Set before anything is drawn, so it fades the whole tile: face, icon, name and price.
    if (_product.stock <= 0)
        p.setOpacity(0.5);
    // The face from cached corners; a picked tile (one of the few in the
    // cart) gets a second bronze ring inside its edge.
    const bool picked = _count > 0;
    paintRoundedBox(p, rect(), 12, underMouse() ? Tl::graphite : Tl::surface, picked ? Tl::bronze : Tl::outline);
    p.setRenderHint(QPainter::Antialiasing);
    if (picked) {
        p.setPen(QPen(Tl::bronze, 1));
        p.setBrush(Qt::NoBrush);
        // Inset by 1.5 so the one pixel ring lies just inside the outer edge; the radius shrinks
        // from 12 to 11 to stay parallel with it.
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 11, 11);
    }

    const qreal pad = 10;
    const Look look = lookOf(_product.category);
    const QRectF iconBox(pad, pad, 26, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(Tl::alphaF(look.tint, 0.16));
    p.drawRoundedRect(iconBox, 7, 7);
    paintKitIcon(p, iconBox.adjusted(5, 5, -5, -5), look.icon, look.tint);

    if (picked) {
        const QString badge = QStringLiteral("×") + QString::number(_count);
        const QFont f = Tl::Text::captionStrong.font();
        // The pill grows with the number: 14 is the room for 7 pixels on each side of the text.
        const qreal w = QFontMetricsF(f).horizontalAdvance(badge) + 14;
        const QRectF pill(iconBox.right() + 6, iconBox.top() + 3, w, 20);
        p.setBrush(Tl::bronze);
        p.drawRoundedRect(pill, 10, 10);
        p.setFont(f);
        p.setPen(Tl::white);
        p.drawText(pill, Qt::AlignCenter, badge);
    }

    // The name in at most two lines, cut with an ellipsis.
    const QFont nameFont = Tl::Text::labelStrong.font();
    const QFontMetricsF fm(nameFont);
    const qreal textWidth = width() - 2 * pad;
    const qreal nameTop = iconBox.bottom() + 6;
    p.setFont(nameFont);
    p.setPen(Tl::text);
    QString first = _product.name, second;
    if (fm.horizontalAdvance(first) > textWidth) {
        // Break at the last space that fits, else mid-word.
        int cut = 0;
        // Finds the longest beginning that fits: the first length that is too wide, less one. The
        // whole name is known to be too wide here, so the loop is sure to stop at some length.
        for (int i = 1; i <= first.size(); ++i)
            if (fm.horizontalAdvance(first.left(i)) > textWidth) {
                cut = i - 1;
                break;
            }
        // The search starts at the first character that did not fit, so a space exactly there
        // counts and the full first line is kept. A space at position 0 is ignored, as it would
        // leave the first line empty.
        const int space = first.lastIndexOf(QLatin1Char(' '), cut);
        if (space > 0)
            cut = space;
        second = first.mid(cut).trimmed();
        first = first.left(cut);
        second = fm.elidedText(second, Qt::ElideRight, textWidth);
    }
    const qreal lineH = fm.height();
    p.drawText(QRectF(pad, nameTop, textWidth, lineH), Qt::AlignLeft | Qt::AlignVCenter, first);
    if (!second.isEmpty())
        p.drawText(QRectF(pad, nameTop + lineH, textWidth, lineH), Qt::AlignLeft | Qt::AlignVCenter, second);

    // Price on the left of the bottom line, the stock note on its right.
    const qreal bottomH = 20;
    const QRectF bottom(pad, height() - pad - bottomH, textWidth, bottomH);
    paintMoney(p, bottom, money(_product.price), Tl::Text::bodyBold);
    const QFont noteFont = Tl::Text::caption.font();
    // Measured in the same style the price is painted in, so what is left of the line is the true
    // room for the note.
    const qreal priceWidth = moneyTextWidth(money(_product.price), Tl::Text::bodyBold);
    p.setFont(noteFont);
    p.setPen(_product.stock <= 0 ? Tl::muted : _product.low ? Tl::amber : Tl::muted);
    p.drawText(bottom, Qt::AlignRight | Qt::AlignVCenter,
               stockNote(_product, textWidth - priceWidth - Tl::Gap::tight, QFontMetricsF(noteFont)));
}

Showcase::Showcase(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("barShowcase"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The window's width, not the grid's, picks the small or large tiles, so a narrow grid in a wide
// window still gets the large ones.
int Showcase::windowWidth() const { return window() ? window()->width() : width(); }

// The column count is a division rounded up. With width 800 in a window of 1200, (800 + 10 + 199)
// / 210 gives 4 columns, and the three gaps leave (800 - 30) / 4 = 192 for each tile. Both results
// are held at 1 or more, so callers can divide by the columns even at zero width.
Showcase::Grid Showcase::gridFor(int width, int windowWidth)
{
    Grid g;
    const bool small = windowWidth < 600;
    const int maxW = small ? 132 : 200;
    g.tileHeight = small ? 124 : 120;
    g.gap = small ? 8 : 10;
    // As many columns as keep tiles within their widest.
    g.columns = qMax(1, (width + g.gap + maxW - 1) / (maxW + g.gap));
    g.tileWidth = qMax(1, (width - g.gap * (g.columns - 1)) / g.columns);
    return g;
}

int Showcase::heightForWidth(int width) const
{
    // The same 160 that place gives the empty label.
    if (_products.isEmpty())
        return 160;
    // Every row, made or not: the tile height is known, so the scroll bar
    // is true from the start.
    const Grid g = gridFor(width, windowWidth());
    // Rounded up to count a part-filled last row: 25 products in 4 columns make 7 rows, which is 7
    // * 120 + 6 * 10 = 900 high with large tiles.
    const int rows = int((_products.size() + g.columns - 1) / g.columns);
    return rows * g.tileHeight + (rows - 1) * g.gap;
}

QSize Showcase::sizeHint() const { return {420, heightForWidth(420)}; }

// Replaces the list and deletes the old tiles at once, so pointers got from tile() must not be
// kept across this call.
void Showcase::setProducts(const QList<Product> &products)
{
    // An empty first list equals the initial one, so equality alone is not enough: the return also
    // needs tiles or the empty label to be there already.
    if (products == _products && (!_order.isEmpty() || _empty))
        return;
    // As many tiles as stood before: a reload keeps the reader's place.
    const int before = made();
    _products = products;
    qDeleteAll(_order);
    _order.clear();
    _tiles.clear();
    delete _empty;
    _empty = nullptr;
    if (products.isEmpty()) {
        _empty = textLabel(QStringLiteral("Товаров нет — проверьте «Склад»"), Tl::Text::mutedBody,
                           {.wrap = true, .align = Qt::AlignCenter}, this);
        _empty->setObjectName(QStringLiteral("barEmpty"));
        _empty->show();
    }
    // makeUpTo takes an index, hence the minus one, and cuts it to the list's size, so a shorter
    // or empty list is fine.
    makeUpTo(qMax(before, eagerTiles) - 1);
    place();
    topUp();
    // The number of rows may have changed, so the parent layout has to ask for the height again.
    updateGeometry();
}

void Showcase::setCart(const PickedGoods &cart)
{
    // Kept for the tiles that do not exist yet; makeUpTo reads it when it makes them.
    _cart = cart;
    for (ProductTile *t : std::as_const(_order))
        t->setCount(cart.count(t->product().id));
}

QList<qint64> Showcase::shownIds() const
{
    QList<qint64> out;
    out.reserve(_products.size());
    for (const Product &p : _products)
        out << p.id;
    return out;
}

// Only ever appends, from the first missing tile on, so the made tiles stay a gapless prefix of
// the list. An index already covered does nothing.
void Showcase::makeUpTo(int index)
{
    const int upTo = qMin(int(_products.size()), index + 1);
    if (made() >= upTo)
        return;
    const Grid g = gridFor(width(), windowWidth());
    for (int i = made(); i < upTo; ++i) {
        const Product &product = _products.at(i);
        auto *t = new ProductTile(product, this);
        // Copied for the handler, because the product reference points into a list that
        // setProducts replaces.
        const qint64 id = product.id;
        connect(t, &QAbstractButton::clicked, this, [this, id] { Q_EMIT tapped(id); });
        t->setCount(_cart.count(id));
        _order << t;
        _tiles.insert(id, t);
        placeTile(i, g);
        // Shown now, or with the grid when it shows.
        t->show();
    }
}

void Showcase::resizeEvent(QResizeEvent *)
{
    // Placed first, since a new width can change the columns and with them how many tiles the
    // visible rows need.
    place();
    topUp();
}

void Showcase::moveEvent(QMoveEvent *) { topUp(); }

void Showcase::showEvent(QShowEvent *)
{
    watchScroll();
    topUp();
}

// Looks for a viewport only while none is held, so repeated calls do not hook topUp up twice. The
// pointer clears itself when the viewport is destroyed, and the next call looks again.
void Showcase::watchScroll()
{
    if (!_viewport)
        _viewport = followScroll(this, [this] { topUp(); });
}

void Showcase::topUp()
{
    if (made() >= _products.size() || !isVisible())
        return;
    watchScroll();
    // Rows are made until they reach a screen past the bottom of the view.
    const int reach = _viewport ? mapFrom(_viewport, QPoint(0, 0)).y() + 2 * _viewport->height()
                                : window()->height();
    // The grid still lies more than a screen below the view, so nothing is needed yet.
    if (reach <= 0)
        return;
    const Grid g = gridFor(width(), windowWidth());
    // Rounded up to whole rows: scrolled by 500 in a view 800 high, the reach is 2100, and with
    // large tiles 2239 / 130 gives 17 rows, or 68 tiles in 4 columns.
    const int rows = (reach + g.gap + g.tileHeight + g.gap - 1) / (g.tileHeight + g.gap);
    makeUpTo(rows * g.columns - 1);
}

void Showcase::place()
{
    if (_empty)
        _empty->setGeometry(0, 0, width(), 160);
    const Grid g = gridFor(width(), windowWidth());
    for (int i = 0; i < _order.size(); ++i)
        placeTile(i, g);
}

// The index must belong to a made tile. With 4 columns of 192 and a gap of 10, index 9 is row 2,
// column 1, at x 202 and y 260.
void Showcase::placeTile(int index, const Grid &g)
{
    const int row = index / g.columns, col = index % g.columns;
    _order[index]->setGeometry(col * (g.tileWidth + g.gap), row * (g.tileHeight + g.gap), g.tileWidth, g.tileHeight);
}
