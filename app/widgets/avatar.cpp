#include "widgets/avatar.h"

#include <QPainter>
#include <QTextBoundaryFinder>

#include "core/theme.h"

Avatar::Avatar(const QString &name, int size, QWidget *parent) : QWidget(parent), _name(name), _size(size)
{
    setFixedSize(size, size);
    setAccessibleName(name);
}

void Avatar::setName(const QString &name)
{
    _name = name;
    setAccessibleName(name);
    update();
}

QString Avatar::initial(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // A grapheme, so an emoji or a letter with combining marks stays whole.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : name.size()).toUpper();
}

void Avatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, Tl::deepBronze);
    g.setColorAt(1, Tl::avatarEnd);
    p.setBrush(g);
    p.setPen(QPen(Tl::avatarBorder, 1));
    p.drawEllipse(box);
    p.setPen(Tl::text);
    p.setFont(Tl::font(qMax(1, qRound(_size * 0.4)), QFont::Medium));
    p.drawText(rect(), Qt::AlignCenter, shown());
}
