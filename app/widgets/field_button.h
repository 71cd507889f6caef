#pragma once
// The full-width outlined button of the photo and document fields: an icon
// and a label in one colour with a frame of the same tone. A label too long
// for one line takes two (a narrow window), then is cut with an ellipsis.

#include <QAbstractButton>
#include <QColor>
#include <QStringList>

class FieldButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FieldButton(QWidget *parent = nullptr);
    void setLook(const QString &icon, const QString &label, const QColor &color, const QColor &edge);
    QString iconName() const { return _icon; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // The label as it is painted in width: one line, or two.
    QStringList lines(int width) const;

    QString _icon;
    QColor _color;
    QColor _edge;
};
