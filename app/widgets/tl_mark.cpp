#include "widgets/tl_mark.h"

#include <QPainter>

#include "core/theme.h"

TlMark::TlMark(int size, QWidget *parent) : QWidget(parent), _size(size)
{
    setFixedSize(size, size);
    setObjectName(QStringLiteral("tlMark"));
}

void TlMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    Tl::paintPill(p, box, _size * 0.28, false);
    p.setPen(Tl::text);
    p.setFont(Tl::font(int(_size * 0.5), QFont::ExtraBold));
    p.drawText(box, Qt::AlignCenter, QStringLiteral("T"));
}
