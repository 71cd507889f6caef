#pragma once
// The standard card: a rounded surface with a soft bronze shadow under it.
// Content goes into body() (a vertical layout with the card's padding).
//
// The card draws its shadow itself, from the kit's cached soft pieces: its
// widget is larger than its box by the shadow's reach, and layouts place the
// box alone (the shadow overhangs the gaps around it). So the shadow costs a
// few pixmap copies, moves and fades with the card during an entrance, and
// needs no graphics effect.

#include "widgets/pressable.h"
#include <QFrame>
#include <QMargins>
#include <QWidget>

class QVBoxLayout;

// A frame whose painting reaches past its layout cell by room on each side:
// layouts give the cell, the widget is that much larger. The app's style
// answers for it (Tl::applyTheme); without it the widget keeps the whole
// cell and the box is drawn smaller.
void setPaintOverhang(QFrame *w, const QMargins &room);
QMargins paintOverhang(const QWidget *w);

class TlCard : public QFrame {
    Q_OBJECT
public:
    explicit TlCard(QWidget *child = nullptr, QWidget *parent = nullptr);

    QVBoxLayout *body() const { return _body; }
    bool highlight() const { return _highlight; }
    void setHighlight(bool on);
    void setPadding(const QMargins &padding);
    void setPadding(int all) { setPadding(QMargins(all, all, all, all)); }
    // The card's surface inside the widget (the rest holds its shadow).
    QRect box() const { return rect().marginsRemoved(shadowRoom()); }
    // Room for the shadow below the box: offset 0 by 12, blur 24, spread −12.
    static QMargins shadowRoom();
    // The shadow's own rectangle for a box, before its blur.
    static QRectF shadowRect(const QRectF &box);
    static constexpr qreal shadowBlur = 24;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QVBoxLayout *_body;
    bool _highlight = false;
};

// Draws the card's shadow outside its box, for widgets that still wear it as
// an effect.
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
