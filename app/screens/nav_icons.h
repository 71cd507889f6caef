#pragma once
// Line icons of the navigation: one drawing per section icon name, plus the
// few the frame itself needs (power, schedule, more, chevron, back). Names
// the kit already draws are left to the kit.

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

void paintNavIcon(QPainter &p, const QRectF &box, const QString &name, const QColor &color);
bool hasNavIcon(const QString &name);

// A fixed-size icon that repaints when its colour changes.
class NavIcon : public QWidget {
    Q_OBJECT
public:
    NavIcon(const QString &name, int size, const QColor &color, QWidget *parent = nullptr);
    void setColor(const QColor &color);
    void setName(const QString &name);
    QString name() const { return _name; }
    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString _name;
    int _size;
    QColor _color;
};
