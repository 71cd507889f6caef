/*
 * Filters the priced products by a search text and shows each match as a row that edits the
 * caller's picked goods. A new search leads to rebuild(), which throws the old rows away, makes
 * new ones and then fits the list's height to them. The counts live behind the _picked pointer,
 * not in the rows, so rebuilding loses none of them; that object has to outlive the picker.
 */
#include "screens/cash/product_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/formats.h"
#include "widgets/clear_layout.h"
#include "widgets/goods_parts.h"
#include "widgets/text_style.h"

ProductPicker::ProductPicker(QList<Product> products, PickedGoods *picked, QWidget *parent)
    : QWidget(parent), _products(std::move(products)), _picked(picked)
{
    setObjectName(QStringLiteral("productPicker"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const ScrollRows list = scrollRows();
    _scroll = list.scroll;
    _rows = list.rows;
    _rowsLayout = list.column;
    outer->addWidget(_scroll);
    rebuild();
}

QList<Product> ProductPicker::shown(const QList<Product> &products, const QString &search)
{
    const QString needle = search.toLower();
    QList<Product> out;
    for (const Product &p : products) {
        // An empty search matches each name, so it lists the priced goods up to the cap.
        if (p.price <= 0 || !p.name.toLower().contains(needle))
            continue;
        out << p;
        if (out.size() == kMaxRows)
            break;
    }
    return out;
}

QList<qint64> ProductPicker::shownIds() const { return _shown; }

void ProductPicker::setSearch(const QString &text)
{
    if (text == _search)
        return;
    _search = text;
    rebuild();
}

void ProductPicker::rebuild()
{
    clearLayout(_rowsLayout);
    _shown.clear();
    for (const Product &p : shown(_products, _search)) {
        auto *row = new PickedRow(p, p.name + QStringLiteral(" · ") + money(p.price), _picked, QStringLiteral("take"),
                                  [this] { Q_EMIT changed(); });
        _rowsLayout->addWidget(row);
        // A row added to a shown list stays hidden until a queued show, and
        // the height below would leave it out: show it now.
        row->show();
        _shown << p.id;
    }
    fitHeight();
}

void ProductPicker::fitHeight()
{
    // Shrink-wrapped up to the cap, then it scrolls.
    _rowsLayout->activate();
    // Activating the layout first makes this height count the new rows: 120 stays 120, while 400
    // is cut to 260.
    const int content = _rows->sizeHint().height();
    _scroll->setFixedHeight(qMin(content, kMaxHeight));
}
