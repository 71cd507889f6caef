#pragma once
// The bar's goods as a grid of tiles ("product_<id>"): each tile is painted
// in one go (no child widgets), and tiles are made only as the page scrolls
// near them (all rows above the view exist; the rest is room at the known
// tile height), so a bar of hundreds of goods costs what a screenful costs.
// A tap adds one piece; the grid shows the cart's counts but keeps no cart.

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "core/data/products.h"

class ProductTile : public QAbstractButton {
    Q_OBJECT
public:
    explicit ProductTile(const Product &product, QWidget *parent = nullptr);
    const Product &product() const { return _product; }
    // Pieces of this product in the cart (0: none, no badge).
    void setCount(int count);
    int count() const { return _count; }
    // The one-line stock note as the tile writes it.
    static QString stockNote(const Product &product);
    // The note for the room beside the price: the long form, else a short
    // one ("нет"), else cut; it never runs over the price.
    static QString stockNote(const Product &product, qreal room, const QFontMetricsF &metrics);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Product _product;
    int _count = 0;
};

class QScrollBar;

class Showcase : public QWidget {
    Q_OBJECT
public:
    explicit Showcase(QWidget *parent = nullptr);

    // Before the grid is shown this many tiles are made (tests find them).
    static constexpr int eagerTiles = 24;

    // The products to show, in order; tiles are made again only when the
    // list changed.
    void setProducts(const QList<Product> &products);
    void setCart(const PickedGoods &cart);
    QList<qint64> shownIds() const;
    // The tile of a product, or nullptr while it is not made yet.
    ProductTile *tile(qint64 id) const { return _tiles.value(id); }
    int made() const { return int(_order.size()); }
    // Makes every tile up to the one at index (a jump to a tile).
    void makeUpTo(int index);

    // The grid for a width in a window this wide: columns, tile size, gap.
    struct Grid {
        int columns = 1;
        int tileWidth = 0;
        int tileHeight = 0;
        int gap = 0;
    };
    static Grid gridFor(int width, int windowWidth);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped(qint64 id);

protected:
    void resizeEvent(QResizeEvent *) override;
    void moveEvent(QMoveEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    void place();
    void placeTile(int index, const Grid &g);
    void topUp();
    void watchScroll();
    int windowWidth() const;

    QList<Product> _products;
    PickedGoods _cart;
    // The made tiles: always the first ones of _products, in order.
    QList<ProductTile *> _order;
    QHash<qint64, ProductTile *> _tiles;
    QWidget *_empty = nullptr;
    QPointer<QWidget> _viewport;
};
