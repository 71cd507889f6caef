/*
 * Draws the warehouse products in two shapes, a table with sortable heads and single tiles. The
 * table turns its products into row widgets through sortProducts(), and new data, a new sort or a
 * change of columns all pass through rebuildRows(), which ends in place(). Heads, rows and plain
 * labels take their horizontal positions from the same columnEdges(), which is what keeps them
 * aligned. Rows and tiles paint their own text, and only a stored photo is a child widget.
 */
#include "screens/stock/product_table.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>
#include <QPainterPath>

#include "core/data/products.h"
#include "core/formats.h"
#include "core/theme.h"
#include "widgets/expiry_field.h"
#include "widgets/server_photo.h"

namespace {

enum class Cell { name, category, stock, minStock, cost, price, status };

struct Column {
    Cell cell;
    QString label;
    QString key; // sortable when set
    int width;   // 0: takes what is left
};

// The table's columns; the purchase price only for who is sent it.
const QList<Column> &columns(bool cost)
{
    // The fixed widths add up to 688 with the cost column and 558 without; the name, the one
    // column of width 0, gets the rest. The order here is the order on screen, and heads, rows and
    // place() all walk it.
    static const QList<Column> all{{Cell::name, QStringLiteral("Товар"), {}, 0},
                                   {Cell::category, QStringLiteral("Категория"), {}, 150},
                                   {Cell::stock, QStringLiteral("Остаток"), QStringLiteral("stock"), 92},
                                   {Cell::minStock, QStringLiteral("Мин."), QStringLiteral("minStock"), 70},
                                   {Cell::cost, QStringLiteral("Себестоимость"), QStringLiteral("cost"), 130},
                                   {Cell::price, QStringLiteral("Цена"), QStringLiteral("price"), 96},
                                   {Cell::status, QStringLiteral("Статус"), {}, 150}};
    // Filtered from the full list once, so a change of a column above reaches both sets. Both are
    // static, which keeps the returned references valid.
    static const QList<Column> noCost = [] {
        QList<Column> out;
        for (const Column &c : all)
            if (c.cell != Cell::cost)
                out << c;
        return out;
    }();
    return cost ? all : noCost;
}

constexpr int kPad = 16;

void drawCell(QPainter &p, const QRect &box, const QString &text, const QFont &font, const QColor &color,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, align, QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width()));
}

void paintStatusPill(QPainter &p, const QRect &cell, const StatusPill &pill)
{
    const QFont font = Tl::Text::captionStrong.font();
    const QColor color = stockToneColor(pill.tone);
    // The 20 spare pixels are the 10 on each side that the text box loses below. The pill never
    // grows past its cell, and a label too long for it is elided.
    const int w = qMin(cell.width(), ProductTable::fullWidth(font, pill.text) + 20);
    const QRectF box(cell.left(), cell.center().y() - 11, w, 22);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Tl::alphaF(color, 0.14));
    p.drawRoundedRect(box, 11, 11);
    p.setRenderHint(QPainter::Antialiasing, false);
    drawCell(p, box.toRect().adjusted(10, 0, -10, 0), pill.text, font, color);
}

} // namespace

QColor categoryTint(const QString &category)
{
    if (category == Category::drinks)
        return Tl::CategoryTint::drinks;
    if (category == Category::food)
        return Tl::CategoryTint::food;
    if (category == Category::snacks)
        return Tl::CategoryTint::snacks;
    if (category == Category::other)
        return Tl::CategoryTint::other;
    return Tl::CategoryTint::none;
}

QString typeShortLabel(const QString &type)
{
    if (type == ProductType::fridge)
        return QStringLiteral("Холодильник");
    if (type == ProductType::lounge)
        return QStringLiteral("Лаунж");
    if (type == ProductType::addon)
        return QStringLiteral("Добавка");
    // An unknown type is shown as it came rather than left blank.
    return type;
}

// A sortable column head: bronze with its arrow while it sorts, else grey
// and underlined with dots.
class SortHead : public QAbstractButton {
public:
    SortHead(const QString &label, const QString &key, QWidget *parent) : QAbstractButton(parent), _key(key)
    {
        setText(label);
        setObjectName(QStringLiteral("sort_") + key);
        setCursor(Qt::PointingHandCursor);
    }
    QString key() const { return _key; }
    void setState(std::optional<bool> down)
    {
        _down = down;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QFont font = Tl::Text::labelStrong.font();
        const QFontMetrics fm(font);
        QString label = text();
        if (_down)
            label += *_down ? QStringLiteral(" ↓") : QStringLiteral(" ↑");
        p.setFont(font);
        p.setPen(_down ? Tl::bronze : Tl::muted);
        // Elided only after the arrow was added, so in a narrow column the arrow is the first
        // thing cut. The dotted line below is measured on this shortened text and ends where it
        // ends.
        const QString shown = fm.elidedText(label, Qt::ElideRight, width());
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
        if (!_down) {
            QPen dots(Tl::dimmed, 1, Qt::DotLine);
            p.setPen(dots);
            const int y = height() / 2 + fm.ascent() / 2 + 3;
            p.drawLine(0, y, qMin(width(), fm.horizontalAdvance(shown)), y);
        }
    }

private:
    QString _key;
    std::optional<bool> _down;
};

// One row of the table, painted whole; a stored photo rides on it as a child.
class ProductRow : public QAbstractButton {
public:
    ProductRow(const Product &product, bool cost, QWidget *parent)
        : QAbstractButton(parent), _product(product), _cost(cost)
    {
        setObjectName(QStringLiteral("prod_") + QString::number(product.id));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        if (product.photoId) {
            _photo = new ServerPhoto(*product.photoId, 28, this);
            // The photo lies over the row and takes the taps that fall on it, so it passes them on
            // as a click of the row.
            _photo->setOnTap([this] { click(); });
        }
    }
    const Product &product() const { return _product; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (_photo)
            _photo->setGeometry(kPad, (height() - 28) / 2, 28, 28);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (underMouse() || isDown())
            p.fillRect(rect(), Tl::graphite);
        p.setPen(Tl::outline);
        p.drawLine(0, 0, width(), 0);
        const QList<int> x = ProductTable::columnEdges(width(), _cost);
        const Product &pr = _product;
        const QFont body = Tl::Text::body.font();
        const QList<Column> &shown = columns(_cost);
        for (int i = 0; i < shown.size(); ++i) {
            // Twelve pixels at the right of each cell stay empty to keep neighbouring texts apart.
            // x[i + 1] also holds for the last column, because columnEdges() returns one edge more
            // than there are columns.
            QRect box(x[i], 0, x[i + 1] - x[i] - 12, height());
            switch (shown[i].cell) {
            case Cell::name:
                // 28 pixels of photo and 10 of gap; a row without a photo starts its name at the
                // column's edge.
                if (_photo)
                    box.setLeft(box.left() + 38);
                drawCell(p, box, pr.name, Tl::Text::bodyStrong.font(), pr.active() ? Tl::text : Tl::muted);
                break;
            case Cell::category:
                drawCell(p, box, pr.categoryLabel + (pr.needsType ? QStringLiteral(" · укажите тип") : QString()),
                         Tl::Text::label.font(), pr.needsType ? Tl::amber : Tl::muted);
                break;
            case Cell::stock:
                // Zero or less turns red before the low mark is asked, so amber means low but
                // still in stock.
                drawCell(p, box, QStringLiteral("%1 шт").arg(pr.stock), Tl::Text::bodyStrong.font(),
                         pr.stock <= 0 ? Tl::red : pr.low ? Tl::amber : Tl::text);
                break;
            case Cell::minStock:
                drawCell(p, box, pr.minStock ? QString::number(*pr.minStock) : QStringLiteral("—"), body, Tl::soft);
                break;
            case Cell::cost:
                drawCell(p, box, pr.cost > 0 ? money(pr.cost) : QStringLiteral("—"), body, Tl::soft);
                break;
            case Cell::price:
                drawCell(p, box, pr.price > 0 ? money(pr.price) : QStringLiteral("—"), body, Tl::text);
                break;
            case Cell::status:
                paintStatusPill(p, box, statusPill(pr));
                break;
            }
        }
    }

private:
    Product _product;
    bool _cost;
    ServerPhoto *_photo = nullptr;
};

ProductTable::ProductTable(QList<Product> products, Action onRow, QWidget *parent)
    : QWidget(parent), _products(std::move(products)), _onRow(std::move(onRow))
{
    setObjectName(QStringLiteral("productTable"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    rebuildHeads();
    rebuildRows();
}

// Replaces the sortable heads; labels without a key are drawn by paintEvent(). _heads therefore
// holds only columns with a key, in column order, and place() counts on that.
void ProductTable::rebuildHeads()
{
    qDeleteAll(_heads);
    _heads.clear();
    for (const Column &c : columns(_cost)) {
        if (c.key.isEmpty())
            continue;
        auto *head = new SortHead(c.label, c.key, this);
        connect(head, &QAbstractButton::clicked, this, [this, key = c.key] { sortBy(key); });
        head->show();
        _heads << head;
    }
}

void ProductTable::setCostShown(bool shown)
{
    if (shown == _cost)
        return;
    _cost = shown;
    // A sort by a column that went falls back to the feed's order.
    if (!_cost && _sort.key == QLatin1String("cost"))
        _sort = {};
    // Heads must be rebuilt before rows, because rebuildRows() ends in place(), which takes one
    // head for each sortable column of the new set. Showing the cost makes four such columns out
    // of three, and the old list would run out.
    rebuildHeads();
    rebuildRows();
    update();
}

// Rounds up and adds a pixel, so that a box of this width holds the text without eliding: a text
// 41.3 wide gives 43.
int ProductTable::fullWidth(const QFont &font, const QString &text)
{
    return qCeil(QFontMetricsF(font).horizontalAdvance(text)) + 1;
}

// Returns the left edge of each column and, last, the right edge of the final one. At width 1000
// with the cost, the name gets 1000 - 32 - 688 = 280, and the edges are 16, 296, 446, 538, 608,
// 738, 834, 984. The name never falls below 140, so under a width of 860 the last columns run past
// the right margin.
QList<int> ProductTable::columnEdges(int width, bool cost)
{
    int fixed = 0;
    for (const Column &c : columns(cost))
        fixed += c.width;
    const int flex = qMax(140, width - 2 * kPad - fixed);
    QList<int> out;
    int x = kPad;
    for (const Column &c : columns(cost)) {
        out << x;
        x += c.width ? c.width : flex;
    }
    out << x;
    return out;
}

// The sort is left alone, so a refreshed list comes back in the order the user chose.
void ProductTable::setProducts(QList<Product> products)
{
    _products = std::move(products);
    rebuildRows();
}

void ProductTable::sortBy(const QString &key)
{
    _sort = tapSort(_sort, key);
    rebuildRows();
}

QList<qint64> ProductTable::shownOrder() const
{
    QList<qint64> out;
    for (const ProductRow *row : _rows)
        out << row->product().id;
    return out;
}

// A new sort arrives here from a click on a head that is still being handled, so the heads are
// only restyled and just the rows are deleted and made anew.
void ProductTable::rebuildRows()
{
    for (SortHead *head : _heads)
        head->setState(head->key() == _sort.key ? std::optional<bool>(_sort.down) : std::nullopt);
    qDeleteAll(_rows);
    _rows.clear();
    for (const Product &p : sortProducts(_products, _sort)) {
        auto *row = new ProductRow(p, _cost, this);
        connect(row, &QAbstractButton::clicked, this, [this, row] {
            if (_onRow)
                _onRow(row->product());
        });
        // Children added to a parent already on screen stay hidden until they are shown.
        row->show();
        _rows << row;
    }
    updateGeometry();
    place();
}

void ProductTable::resizeEvent(QResizeEvent *)
{
    place();
}

void ProductTable::place()
{
    const QList<int> x = columnEdges(width(), _cost);
    int h = 0;
    for (int i = 0; i < columns(_cost).size(); ++i) {
        const Column &c = columns(_cost)[i];
        if (c.key.isEmpty())
            continue;
        // i counts columns, while h moves on only at a sortable one: with the cost hidden, the
        // stock in column 2 takes head 0 and the price in column 4 takes head 2.
        _heads[h++]->setGeometry(x[i], 0, x[i + 1] - x[i] - 12, headHeight);
    }
    for (int i = 0; i < _rows.size(); ++i)
        _rows[i]->setGeometry(0, headHeight + i * rowHeight, width(), rowHeight);
}

void ProductTable::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QList<int> x = columnEdges(width(), _cost);
    const QFont font = Tl::Text::labelStrong.font();
    const QList<Column> &shown = columns(_cost);
    for (int i = 0; i < shown.size(); ++i)
        if (shown[i].key.isEmpty())
            drawCell(p, QRect(x[i], 0, x[i + 1] - x[i] - 12, headHeight), shown[i].label, font, Tl::muted);
}

// ---------------------------------------------------------------------------

StockTile::StockTile(const Product &product, QWidget *parent) : QAbstractButton(parent), _product(product)
{
    setAttribute(Qt::WA_Hover); // repaints on entering and leaving; paint asks underMouse()
    setObjectName(QStringLiteral("tile_") + QString::number(product.id));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (product.photoId) {
        auto *photo = new ServerPhoto(*product.photoId, 44, this);
        // The same 44-pixel square that paintEvent() fills with a letter when there is no photo.
        // It hangs on the left edge, so a change of width needs no new geometry.
        photo->setGeometry(12, (tileHeight - 44) / 2, 44, 44);
        photo->setOnTap([this] { click(); });
    }
}

QString StockTile::subLine(const Product &p)
{
    // The type is added in any case, the other parts only when they apply; an empty category label
    // would otherwise leave a dot at the start.
    QStringList parts;
    if (!p.categoryLabel.isEmpty())
        parts << p.categoryLabel;
    parts << typeShortLabel(p.type);
    if (p.needsType)
        parts << QStringLiteral("укажите тип");
    if (!p.active())
        parts << QStringLiteral("выключен");
    return parts.join(QStringLiteral(" · "));
}

void StockTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(underMouse() || isDown() ? Tl::graphite : Tl::surface);
    p.setPen(QPen(_product.low ? Tl::alphaF(Tl::red, 0.55) : Tl::outline, 1));
    p.drawRoundedRect(box, Tl::radius + 2, Tl::radius + 2);
    if (!_product.photoId) {
        const QRectF square(12, (tileHeight - 44) / 2.0, 44, 44);
        p.setPen(Qt::NoPen);
        p.setBrush(categoryTint(_product.category));
        p.drawRoundedRect(square, 8, 8);
        p.setPen(Tl::soft);
        p.setFont(Tl::Text::lead.font());
        p.drawText(square, Qt::AlignCenter, _product.name.left(1).toUpper());
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    const QFont figure = Tl::Text::bodyBold.font();
    const QString stock = QStringLiteral("%1 шт").arg(_product.stock);
    const QString price = _product.price > 0 ? money(_product.price) : QStringLiteral("нет цены");
    const int figureWidth = qMax(ProductTable::fullWidth(figure, stock),
                                 ProductTable::fullWidth(Tl::Text::note.font(), price));
    const int right = width() - 14;
    drawCell(p, QRect(right - figureWidth, 14, figureWidth, 20), stock, figure, _product.low ? Tl::red : Tl::text,
             Qt::AlignRight | Qt::AlignVCenter);
    drawCell(p, QRect(right - figureWidth, 36, figureWidth, 18), price, Tl::Text::note.font(), Tl::muted,
             Qt::AlignRight | Qt::AlignVCenter);
    const int left = 12 + 44 + 12;
    // The name and the line under it get what the figures leave. In a tile 320 wide with figures
    // of 60, right is 306 and left is 68, so room is 306 - 60 - 12 - 68 = 166, and the text ends
    // 12 pixels before the figures.
    const int room = right - figureWidth - 12 - left;
    drawCell(p, QRect(left, 14, room, 20), _product.name, Tl::Text::bodyStrong.font(),
             _product.active() ? Tl::text : Tl::muted);
    drawCell(p, QRect(left, 36, room, 18), subLine(_product), Tl::Text::note.font(),
             _product.needsType ? Tl::amber : Tl::muted);
}
