#pragma once
// The standard card: a rounded surface with a soft bronze shadow under it.
// Content goes into body() (a vertical layout with the card's padding).

#include "widgets/pressable.h"
#include <QMargins>
#include <QWidget>

class QVBoxLayout;

class TlCard : public QWidget {
    Q_OBJECT
public:
    explicit TlCard(QWidget *child = nullptr, QWidget *parent = nullptr);

    QVBoxLayout *body() const { return _body; }
    bool highlight() const { return _highlight; }
    void setHighlight(bool on);
    void setPadding(const QMargins &padding);
    void setPadding(int all) { setPadding(QMargins(all, all, all, all)); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QVBoxLayout *_body;
    bool _highlight = false;
};

// Draws the card's shadow outside its box: offset 0 by 12, blur 24,
// spread -12, so only a soft glow shows below the bottom edge.
class CardShadowEffect : public ScaleEffect {
    Q_OBJECT
public:
    explicit CardShadowEffect(qreal radius, QObject *parent = nullptr);
    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void drawUnder(QPainter *painter, const QRectF &box) override;

private:
    qreal _radius;
};
