#pragma once
// Shared looks of filled buttons: the theme's full-width filled button
// (52 high, the bronze gradient) and `inlineButton`, the compact filled
// button that stands inside rows (44 high, padding 18, 13.5 semi-bold).

#include <QColor>
#include <QString>

class QPushButton;

// Style sheet of the theme's filled button.
QString filledButtonStyle();
// Style sheet of the compact filled button used inside rows and by Btn.
QString inlineButton();
// Apply a look (style sheet, font, minimum height) to a button.
void applyFilledButton(QPushButton *button);
void applyInlineButton(QPushButton *button);
// A solid coloured filled button (red danger buttons) of the theme's size.
void applySolidButton(QPushButton *button, const QColor &fill);
