/*
 * Empties layouts from the front and sends each widget through one removal path that detaches it
 * before it is freed.
 */
#include "widgets/clear_layout.h"

#include <QLayout>
#include <QWidget>

void clearLayout(QLayout *layout, int keepLast)
{
    if (!layout)
        return;
    while (layout->count() > keepLast) {
        QLayoutItem *item = layout->takeAt(0);
        if (!item)
            break;
        if (QWidget *w = item->widget())
            dropLater(w);
        else if (QLayout *inner = item->layout())
            clearLayout(inner);
        // For a nested layout the item is the layout itself; for a widget, only its wrapper.
        delete item;
    }
}

void dropLater(QWidget *widget)
{
    if (!widget)
        return;
    if (QWidget *parent = widget->parentWidget(); parent && parent->layout())
        parent->layout()->removeWidget(widget);
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}
