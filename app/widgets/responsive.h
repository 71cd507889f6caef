#pragma once
// Containers that pick their arrangement from the width they are given (not
// the window's): cards in as many columns as fit, two views side by side or
// stacked, and a section's tab strip with its buttons.

#include <QList>
#include <QPair>
#include <QWidget>

class WrapLayout;

// Cards in k = ⌊(W + 14) ÷ (minWidth + 14)⌋ columns (1…maxColumns) of
// equal-height rows; the last row keeps empty slots so its cards are as wide
// as the others. One column: the cards under each other, 14 apart.
class CardGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int gap = 14;

    CardGrid(int maxColumns, int minWidth, QWidget *parent = nullptr);
    void addCard(QWidget *card);
    static int columnsFor(double width, int minWidth, int maxColumns);
    int columnsAt(int width) const { return columnsFor(width, _minWidth, _maxColumns); }

private:
    int _maxColumns;
    int _minWidth;
};

// Two views: equal halves 14 apart from a width of 800, else stacked 10 apart.
class Wrap2 : public QWidget {
    Q_OBJECT
public:
    static constexpr int breakpoint = 800;
    Wrap2(QWidget *first, QWidget *second, QWidget *parent = nullptr);
};

// Two columns by shares 16 apart from a width of 860, else stacked 16 apart.
class TwoCols : public QWidget {
    Q_OBJECT
public:
    static constexpr int breakpoint = 860;
    TwoCols(QWidget *left, QWidget *right, QPair<int, int> flex = {1, 1}, QWidget *parent = nullptr);
};

// A page's tab strip with its buttons: from 700 one row (strip left taking the
// free width, buttons after a 12 gap), below it the buttons under the strip.
class HeadRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int breakpoint = 700;
    explicit HeadRow(QWidget *leading, const QList<QWidget *> &actions = {}, QWidget *parent = nullptr);
    void addAction(QWidget *action);
    QWidget *actions() const { return _actions; }

private:
    QWidget *_actions;
    WrapLayout *_actionsLayout;
};
