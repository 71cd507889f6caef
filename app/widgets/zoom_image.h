#pragma once
// A picture fitted into its box that the wheel zooms (up to a limit, around
// the pointer) and a drag moves. While there is no picture it shows a spinner
// line or, after a failure, a text.

#include <QImage>
#include <QPointF>
#include <QWidget>

class ZoomImage : public QWidget {
    Q_OBJECT
public:
    explicit ZoomImage(qreal maxZoom, QWidget *parent = nullptr);

    void setImage(const QImage &image);
    void setFailed(const QString &text);
    const QImage &image() const { return _image; }
    QString failure() const { return _failure; }
    qreal zoom() const { return _zoom; }
    void setZoom(qreal zoom, QPointF around);

Q_SIGNALS:
    // A click that moved nothing.
    void tapped();

protected:
    void paintEvent(QPaintEvent *) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QSizeF base() const;
    QRectF fitted() const;
    void clampPan();

    QImage _image;
    QString _failure;
    qreal _maxZoom;
    qreal _zoom = 1;
    QPointF _pan; // offset of the zoomed picture from its fitted place
    QPointF _pressAt;
    QPointF _panAtPress;
    bool _dragged = false;
};
