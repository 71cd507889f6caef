#pragma once
// Press feedback for tiles and buttons: the widget shrinks to 0.97 while a
// pointer is down on it (110 ms, ease-out). Events are only observed, so
// clicks still reach the widget.

#include <QGraphicsEffect>
#include <QObject>
#include <QPointer>
#include <QVariantAnimation>

class QWidget;

class Pressable : public QObject {
    Q_OBJECT
public:
    // Attaches press feedback to w (owned by w).
    static Pressable *attach(QWidget *w, bool enabled = true);

    bool pressed() const { return _pressed; }
    qreal scale() const { return _scale; }
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit Pressable(QWidget *w, bool enabled);
    void setPressed(bool on);
    void applyScale(qreal s);

    QPointer<QWidget> _widget;
    bool _enabled = true;
    bool _pressed = false;
    qreal _scale = 1.0;
    QVariantAnimation _anim;
    bool _ownEffect = false;
};

// Draws its widget scaled about the centre. Subclasses paint something under
// the widget (a shadow) and keep the press scale working with it.
class ScaleEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    using QGraphicsEffect::QGraphicsEffect;
    void setScale(qreal s);
    qreal scale() const { return _scale; }
    void setOpacity(qreal o);
    qreal opacity() const { return _opacity; }

protected:
    void draw(QPainter *painter) override;
    virtual void drawUnder(QPainter *, const QRectF &) {}

private:
    qreal _scale = 1.0;
    qreal _opacity = 1.0;
};
