#pragma once
// Base of the kit's own layouts: one arrange() both measures and places, so
// the height a parent asks for is always the height the children get.

#include <QLayout>
#include <QList>

class ArrangedLayout : public QLayout {
public:
    explicit ArrangedLayout(QWidget *parent = nullptr);
    ~ArrangedLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(_items.size()); }
    QLayoutItem *itemAt(int index) const override { return _items.value(index); }
    QLayoutItem *takeAt(int index) override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect &rect) override;

    // Height of an item given a width: its height-for-width when it has one,
    // else its size hint, kept within its own minimum and maximum.
    static int itemHeight(QLayoutItem *item, int width);
    // Width an item asks for when offered at most `available`.
    static int itemWidth(QLayoutItem *item, int available);

protected:
    // Lays the visible items out in r (already inside the margins) and returns
    // the height used; places them only when apply is set.
    virtual int arrange(const QRect &r, bool apply) const = 0;
    // Width the layout would like on one line, margins excluded.
    virtual int preferredWidth() const = 0;
    // Narrowest width the layout still works in, margins excluded; by
    // default the widest minimum of its visible items, one above another.
    virtual int narrowestWidth() const;
    // The items that take part (hidden widgets do not).
    QList<QLayoutItem *> visibleItems() const;

    QList<QLayoutItem *> _items;
};

// Placement helpers shared by the kit's containers.
namespace Arrange {
// Items side by side, each w_i wide, all as tall as the tallest of them;
// `slots` ≥ items.size() keeps room for empty slots at the end. A hidden
// item keeps its slot, left empty.
int row(const QList<QLayoutItem *> &items, const QRect &r, int spacing, const QList<int> &flexes,
        int slots, bool apply);
// Items under each other, full width, `gap` apart.
int column(const QList<QLayoutItem *> &items, const QRect &r, int gap, bool apply);
} // namespace Arrange
