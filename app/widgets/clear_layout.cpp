#include "widgets/clear_layout.h"

#include <QLayout>
#include <QWidget>

void dropWidget(QWidget *w)
{
    if (!w)
        return;
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

void clearLayout(QLayout *layout, int keepLast)
{
    if (!layout)
        return;
    while (layout->count() > keepLast) {
        QLayoutItem *item = layout->takeAt(0);
        if (!item)
            break;
        if (QWidget *w = item->widget())
            dropWidget(w);
        else if (QLayout *inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}
