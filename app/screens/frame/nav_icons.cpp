/*
 * Paints one named kit icon in a fixed square that lets the mouse through to whatever lies
 * beneath. A new name or colour is only stored and a repaint scheduled.
 */
#include "screens/frame/nav_icons.h"

#include <QPainter>

#include "widgets/icons.h"

NavIcon::NavIcon(const QString &name, int size, const QColor &color, QWidget *parent)
    : QWidget(parent), _name(name), _size(size), _color(color)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NavIcon::setColor(const QColor &color)
{
    if (color == _color)
        return;
    _color = color;
    update();
}

void NavIcon::setName(const QString &name)
{
    _name = name;
    update();
}

void NavIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintKitIcon(p, rect(), _name, _color);
}
