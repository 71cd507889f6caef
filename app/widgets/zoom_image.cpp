/*
 * Shows a picture that can be zoomed and dragged, or a text while there is none. Drawing follows
 * from _zoom, a factor over the base size, and _pan, the offset of the picture's centre from the
 * widget's; fitted() turns both into the target rectangle. A press records the start of a drag,
 * moves are measured from it, and the release emits tapped() if no drag took place.
 */
#include "widgets/zoom_image.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

#include "core/theme.h"

ZoomImage::ZoomImage(qreal maxZoom, QWidget *parent) : QWidget(parent), _maxZoom(maxZoom)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(false);
}

void ZoomImage::setImage(const QImage &image)
{
    _image = image;
    _failure.clear();
    _zoom = 1;
    _pan = {};
    update();
}

void ZoomImage::setFailed(const QString &text)
{
    // Seen only while there is no picture, as paintEvent draws an existing image first.
    _failure = text;
    update();
}

QSizeF ZoomImage::base() const
{
    // Fitted into the box, but never drawn larger than one picture pixel to
    // one screen pixel: a small photo blown up is only big squares.
    const QSizeF natural = QSizeF(_image.size()) / devicePixelRatioF();
    // Pixels are divided by the screen's ratio: at ratio 2, a picture 800 pixels wide takes 400
    // units.
    if (natural.width() <= width() && natural.height() <= height())
        return natural;
    return natural.scaled(QSizeF(size()), Qt::KeepAspectRatio);
}

QRectF ZoomImage::fitted() const
{
    if (_image.isNull())
        return {};
    const QSizeF size = base() * _zoom;
    return {QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0) + _pan, size};
}

void ZoomImage::clampPan()
{
    // The picture may not leave the box further than its zoomed excess.
    const QSizeF shown = base() * _zoom;
    // A picture 500 wide in a box of 300 may shift by 100 either way; one that fits gets 0 and
    // stays centred.
    const qreal dx = qMax<qreal>(0, (shown.width() - width()) / 2.0);
    const qreal dy = qMax<qreal>(0, (shown.height() - height()) / 2.0);
    _pan.setX(qBound(-dx, _pan.x(), dx));
    _pan.setY(qBound(-dy, _pan.y(), dy));
}

void ZoomImage::setZoom(qreal zoom, QPointF around)
{
    const qreal next = qBound<qreal>(1, zoom, _maxZoom);
    if (_image.isNull() || qFuzzyCompare(next, _zoom))
        return;
    // Keep the point under the pointer where it is.
    const QPointF centre(width() / 2.0, height() / 2.0);
    // Offset of the pointer from the picture's centre. Zooming from 1 to 2 with the pointer 50
    // right of centre and no pan gives a pan of -50; clampPan() may then correct it.
    const QPointF rel = around - centre - _pan;
    _pan = around - centre - rel * (next / _zoom);
    _zoom = next;
    clampPan();
    update();
}

void ZoomImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!_image.isNull()) {
        p.drawImage(fitted(), _image);
        return;
    }
    p.setPen(_failure.isEmpty() ? Tl::muted : Tl::soft);
    p.setFont(Tl::Text::body.font());
    const QString text = _failure.isEmpty() ? QStringLiteral("Загрузка…") : _failure;
    p.drawText(rect().adjusted(24, 0, -24, 0), Qt::AlignCenter | Qt::TextWordWrap, text);
}

void ZoomImage::wheelEvent(QWheelEvent *event)
{
    const qreal steps = event->angleDelta().y() / 120.0;
    // Steps multiply, so one notch in and one out cancel within the zoom limits.
    setZoom(_zoom * std::pow(1.25, steps), event->position());
    event->accept();
}

void ZoomImage::mousePressEvent(QMouseEvent *event)
{
    _pressAt = event->position();
    _panAtPress = _pan;
    _dragged = false;
    event->accept();
}

void ZoomImage::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF moved = event->position() - _pressAt;
    // Stays set until the next press, so a drag that returns to its start is not a tap, even at
    // zoom 1 where nothing moves.
    if (moved.manhattanLength() >= QApplication::startDragDistance())
        _dragged = true;
    if (_dragged && _zoom > 1) {
        // Counted from the press, not the last move, so clamping at an edge adds up no drift.
        _pan = _panAtPress + moved;
        clampPan();
        update();
    }
}

void ZoomImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_dragged && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

void ZoomImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Twice as close, or back to the whole picture.
    if (_zoom > 1) {
        _zoom = 1;
        _pan = {};
        update();
    } else {
        setZoom(2, event->position());
    }
}
