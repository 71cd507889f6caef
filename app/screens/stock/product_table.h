#pragma once
// The pieces of the stock list: the wide table with its sort heads, the
// narrow tile, and the status pill. Rows and tiles paint themselves, so a
// long list stays one light widget per product.

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>

#include "core/data/stock.h"

// The tint behind a tile without a photo.
QColor categoryTint(const QString &category);
// "Холодильник", "Лаунж", "Добавка" (the tiles' words).
QString typeShortLabel(const QString &type);

class ProductRow;
class SortHead;

class ProductTable : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void(const Product &)>;
    static constexpr int headHeight = 40;
    static constexpr int rowHeight = 50;

    ProductTable(QList<Product> products, Action onRow, QWidget *parent = nullptr);

    // The products to show, in feed order; the table keeps its sort.
    void setProducts(QList<Product> products);
    void sortBy(const QString &key);
    StockSort sort() const { return _sort; }
    // Product ids top to bottom.
    QList<qint64> shownOrder() const;
    // Whether the purchase price has its column: not for who is not sent it.
    void setCostShown(bool shown);
    bool costShown() const { return _cost; }
    // Left edge of each column at a width, then the right end.
    static QList<int> columnEdges(int width, bool cost = true);
    // The room a text takes whole in a font: its advance rounded up, since
    // the rounded whole-pixel figure can fall short and cut it to "…".
    static int fullWidth(const QFont &font, const QString &text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return headHeight + int(_rows.size()) * rowHeight; }
    QSize sizeHint() const override { return {900, heightForWidth(900)}; }
    QSize minimumSizeHint() const override { return {640, heightForWidth(640)}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void rebuildHeads();
    void rebuildRows();
    void place();

    QList<Product> _products;
    Action _onRow;
    StockSort _sort;
    QList<SortHead *> _heads;
    QList<ProductRow *> _rows;
    bool _cost = true;
};

class StockTile : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int tileHeight = 70;
    explicit StockTile(const Product &product, QWidget *parent = nullptr);
    const Product &product() const { return _product; }
    // The grey or amber line under the name.
    static QString subLine(const Product &product);
    QSize sizeHint() const override { return {320, tileHeight}; }
    QSize minimumSizeHint() const override { return {200, tileHeight}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Product _product;
};
