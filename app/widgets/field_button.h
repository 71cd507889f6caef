#pragma once
// The full-width outlined button of the photo and document fields: an icon
// and a one-line label, cut with an ellipsis, in one colour with a frame of
// the same tone.

#include <QAbstractButton>
#include <QColor>

class FieldButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FieldButton(QWidget *parent = nullptr);
    void setLook(const QString &icon, const QString &label, const QColor &color, const QColor &edge);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString _icon;
    QColor _color;
    QColor _edge;
};
