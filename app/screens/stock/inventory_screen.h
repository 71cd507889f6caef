#pragma once
// The section "inventory", the page "Склад": every product with its stock,
// minimum, prices and status, the Langame banner and its sync, the note of
// new Langame products awaiting their place, filters and sorting; the way
// into the product sheet, the new-product form and the stock moves. The
// tabs "Движения" and "Хоз. часть" hold the journal and household goods.

#include <QPointer>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/data/stock.h"
#include "screens/stock/product_table.h"
#include "widgets/kit_page.h"

class AsyncView;
class Btn;
class FloatingField;
class PageTabs;
class QVBoxLayout;

class InventoryScreen : public KitPage {
    Q_OBJECT
public:
    explicit InventoryScreen(QWidget *parent = nullptr);

    QString tab() const { return _tab; }
    QString filter() const { return _filter; }
    StockSort narrowSort() const { return _sort; }
    bool syncing() const { return _syncing; }
    ProductTable *table() const { return _table; }
    void selectTab(const QString &tab);
    void setFilter(const QString &filter);

    // The stat tiles over all products: label, value, hint.
    struct Tile {
        QString label, value, hint;
        bool operator==(const Tile &) const = default;
    };
    static QList<Tile> tiles(const QList<Product> &products);

    // Screen operations (the list, the sheet and the forms call them).
    QCoro::Task<> edit(Product product);
    QCoro::Task<> newProduct();
    QCoro::Task<> sync();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void feedChanged();
    void rebuild();
    void rebuildStock(const ProductsFeed &feed);
    void refreshList();
    QWidget *banner(const LangameSync &state);
    QWidget *typeNote(const QList<Product> &waiting);
    QCoro::Task<> setType(qint64 id, QString type);
    bool wideNow() const;

    QString _tab = QStringLiteral("stock");
    QString _filter = QStringLiteral("all");
    QString _query;
    StockSort _sort;
    bool _syncing = false;
    bool _wide = false;
    std::optional<ProductsFeed> _shown;

    QWidget *_head;
    AsyncView *_view;
    PageTabs *_tabs;
    FloatingField *_search;
    QWidget *_newButton = nullptr;
    QVBoxLayout *_body;
    QVBoxLayout *_listSlot = nullptr;
    QPointer<ProductTable> _table;
    QPointer<Btn> _syncButton;
};
