#pragma once
// The journal of stock moves: every receipt, write-off, recount and sale of
// the club's own products, newest as the back end orders them.

#include <QWidget>

#include "core/data/stock.h"
#include "screens/stock/line_rows.h"

class MovesView : public QWidget {
    Q_OBJECT
public:
    explicit MovesView(QWidget *parent = nullptr);

    static LineRows::Row rowOf(const StockMove &move);

private:
    static QWidget *view(const StockMoves &moves);
};
