#pragma once
// The cash desk's goods picker: the priced products whose name holds the
// search (the first 60), each with its picked count between a minus
// ("takeMinus_<id>") and a plus ("takePlus_<id>"), in a list at most 260
// high. The picked goods belong to the form; the picker changes them and
// says so.

#include <QList>
#include <QWidget>

#include "core/data/products.h"

class QScrollArea;
class QVBoxLayout;

class ProductPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 60;
    static constexpr int kMaxHeight = 260;

    ProductPicker(QList<Product> products, PickedGoods *picked, QWidget *parent = nullptr);

    // Shows the products whose lower-cased name contains the lower-cased
    // text, as given (not trimmed).
    void setSearch(const QString &text);
    // The products shown for a search, in the list's order.
    static QList<Product> shown(const QList<Product> &products, const QString &search);
    // Ids of the rows shown now.
    QList<qint64> shownIds() const;

Q_SIGNALS:
    void changed();

private:
    void rebuild();
    void fitHeight();

    QList<Product> _products;
    PickedGoods *_picked;
    QString _search;
    QScrollArea *_scroll;
    QWidget *_rows;
    QVBoxLayout *_rowsLayout;
    QList<qint64> _shown;
};
