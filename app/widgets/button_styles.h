#pragma once
// Shared looks of filled buttons made as style sheets: the theme's
// full-width filled button (52 high, the bronze gradient) and solid ones.
// The compact filled button inside rows is a painted Btn (primary), cheap
// enough for long lists of cards.
// Every filled button glows while hovered or focused, and shrinks to 0.97
// under a white 6 % highlight while pressed.

#include <QColor>
#include <QString>

#include "core/theme.h"
#include "widgets/pressable.h"

class QAbstractButton;
class QPushButton;

// Style sheet of the theme's filled button.
QString filledButtonStyle(int minHeight);
inline QString filledButtonStyle() { return filledButtonStyle(Tl::filledButtonHeight); }
// Apply a look (style sheet, font, minimum height, glow and press) to a
// button. Applying again (another look) keeps one glow and one press.
void applyFilledButton(QPushButton *button, int minHeight = Tl::filledButtonHeight);
// The compact row button in a solid colour with its own text colour (the
// green buttons that mark a floor task done).
void applyInlineSolid(QPushButton *button, const QColor &fill, const QColor &fg);
// A solid coloured filled button (red danger buttons) of the theme's size.
void applySolidButton(QPushButton *button, const QColor &fill);

// The glow of a filled button: drawn outside its box while the button is
// enabled and hovered or focused. Scales with the button's press.
class ButtonGlow final : public ScaleEffect {
public:
    explicit ButtonGlow(QAbstractButton *button);
    bool glowing() const;
    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void drawUnder(QPainter *p, const QRectF &box) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractButton *_button;
};

// The press colour of a filled surface: white at 6 % over it.
QColor pressedFill(const QColor &fill);
