#pragma once
// The red zone's tab of bar goods: every product guests took on the open
// bills, how much of it is still to be written off in Langame, and who took
// it. The totals in the subtitle count every product, whatever the search.

#include "core/data/redzone_goods.h"
#include "widgets/page_blocks.h"

class Goods : public Block {
    Q_OBJECT
public:
    // The open bills (the search does not thin them) and the search as typed.
    Goods(const QList<Debt> &open, const QString &search, QWidget *parent = nullptr);

    // "12 шт на ₸ 9 400. Гости забрали …", other money at the end when any.
    static QString subtitleOf(const RedGoods &goods);
    // "Red Bull · 4 шт".
    static QString labelOf(const RedProduct &product);
    // "не списано 2 шт · Санжар ×2, Жанна ✓ ×2" or "всё списано · …".
    static QString noteOf(const RedProduct &product);

private:
    Goods(const RedGoods &goods, const QString &search, QWidget *parent);
};
