/*
 * Shows the bar goods of the open bills as one block: a subtitle with the totals and a line for
 * each product that matches the search. The public constructor gathers the bills into RedGoods and
 * passes that to the private one, so subtitle and lines rest on the same count. The content is
 * built once, at construction.
 */
#include "screens/redzone/red_goods.h"

#include "core/formats.h"
#include "core/theme.h"

Goods::Goods(const QList<Debt> &open, const QString &search, QWidget *parent)
    : Goods(RedGoods::of(open), search, parent)
{
}

Goods::Goods(const RedGoods &goods, const QString &search, QWidget *parent)
    : Block(QStringLiteral("Товары в неоплаченных счетах"), subtitleOf(goods), parent)
{
    setObjectName(QStringLiteral("redGoods"));
    const QList<RedProduct> shown = goods.shown(search);
    // Blanks count as no search: typing spaces over an empty list still says there are no goods,
    // not that nothing was found.
    if (shown.isEmpty()) {
        auto *empty = new EmptyNote(search.trimmed().isEmpty() ? QStringLiteral("Сейчас в неоплаченных счетах нет товаров из бара")
                                                               : QStringLiteral("Ничего не найдено"));
        empty->setObjectName(QStringLiteral("redGoodsEmpty"));
        addWidget(empty);
        return;
    }
    for (const RedProduct &p : shown) {
        // Red while some of it still waits to be written off.
        auto *line = new KV(labelOf(p), money(p.amount), noteOf(p),
                            p.notOff > 0 ? std::optional<QColor>(Tl::red) : std::nullopt);
        line->setObjectName(QStringLiteral("redGood_") + p.name);
        addWidget(line);
    }
}

QString Goods::subtitleOf(const RedGoods &goods)
{
    QString text = QString::number(goods.totalQty) + QStringLiteral(" шт на ") + money(goods.totalAmount)
                   + QStringLiteral(". Гости забрали и не оплатили — когда оплатят, спишите товар в Langame.");
    // Time and services are left out of the sum above, so they get a sentence of their own when
    // there are any.
    if (goods.other > 0)
        text += QStringLiteral(" Кроме товаров — время и услуги на ") + money(goods.other) + QLatin1Char('.');
    return text;
}

QString Goods::labelOf(const RedProduct &product)
{
    return product.name + QStringLiteral(" · ") + QString::number(product.qty) + QStringLiteral(" шт");
}

QString Goods::noteOf(const RedProduct &product)
{
    QStringList who;
    // A count of one is left unsaid: Санжар with 2 and Жанна with 1 give "Санжар ×2, Жанна". A ✓
    // beside a name has to come in with the name; none is added here.
    for (const auto &[guest, qty] : product.who)
        who << (qty > 1 ? guest + QStringLiteral(" ×") + QString::number(qty) : guest);
    const QString head = product.notOff > 0
                             ? QStringLiteral("не списано ") + QString::number(product.notOff) + QStringLiteral(" шт · ")
                             : QStringLiteral("всё списано · ");
    return head + who.join(QStringLiteral(", "));
}
