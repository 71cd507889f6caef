#pragma once
// The kit's one text: a label in one of the theme's named text styles.

#include <QString>

#include "core/theme.h"

class QLabel;
class QWidget;

// How a text lies in its box.
struct TextLook {
    bool wrap = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

// A plain-text label in a named style (never read as markup: names and
// server texts show as written).
QLabel *textLabel(const QString &text, const TextStyle &style, const TextLook &look = {}, QWidget *parent = nullptr);

// Gives a label (or any text widget) the style's font and colour; a style
// without colour gives the default text colour. Both go through the palette
// and font only: the application's sheet sets no text colour.
void setTextStyle(QWidget *widget, const TextStyle &style);

// The kit's grey note under or beside a part of a form or card: wrapped, in
// the muted note style. A key names it for tests.
QLabel *hintLabel(const QString &text, const QString &key = {});
// The same a size up, as a line of its own (a sheet's or a block's grey
// line): wrapped, in the muted label style.
QLabel *mutedLine(const QString &text, const QString &key = {});
