#pragma once
// The app's mark: a "TL" monogram of four bronze polygons.

#include <QWidget>

class TlMark : public QWidget {
    Q_OBJECT
public:
    explicit TlMark(int size = 64, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {_size, _size}; }

    // Paints the mark into a square (also used by the intro animation).
    static void paint(QPainter &painter, const QRectF &square);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int _size;
};
