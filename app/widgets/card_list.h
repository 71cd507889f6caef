#pragma once
// A page's list of cards made as it scrolls (LazyGrid), and in its place,
// while the list is empty, a card saying why.
//
//     _list = new CardList(QStringLiteral("calls"));   // "callsGrid", "callsNone"
//     _list->setEmptyText(QStringLiteral("Никто не ждёт"));
//     _list->setCards(calls.size(), [calls](int i) { return new CallCard(calls.at(i)); });

#include <QWidget>

#include "widgets/lazy_grid.h"

class EmptyNote;

class CardList : public QWidget {
    Q_OBJECT
public:
    // key names the parts: key + "Grid" and key + "None".
    explicit CardList(const QString &key, int maxColumns = 1, int minWidth = 0, QWidget *parent = nullptr);

    LazyGrid *grid() const { return _grid; }
    // What the empty list says; kept until changed.
    void setEmptyText(const QString &text);
    // Replaces the cards; none shows the empty card instead.
    void setCards(int count, LazyGrid::Make make);

private:
    EmptyNote *_note;
    QWidget *_empty;
    LazyGrid *_grid;
};
