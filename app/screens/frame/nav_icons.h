#pragma once
// A navigation icon as a widget; the drawings themselves are the kit's icon
// table (widgets/icons.h).

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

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
