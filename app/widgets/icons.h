#pragma once
// The app's line icons, drawn from small SVG outlines in the colour asked for.
// Names follow the outlined material set ("payments", "credit_card", ...).

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

#include "core/theme.h"

// The icon name for a wallet's emoji tag; "account_balance_wallet" for any
// other tag.
QString emoIcon(const QString &tag);

// An icon by name (an unknown name draws a wallet) in a colour.
QIcon kitIcon(const QString &name, const QColor &color = Tl::bronze);
void paintKitIcon(QPainter &p, const QRectF &box, const QString &name, const QColor &color);
bool hasKitIcon(const QString &name);

// Whether every character of text has a glyph in font or in a font the
// system falls back to. An emoji needs an emoji font; without one it draws
// as an empty box, so a control says it in words instead.
bool fontDraws(const QFont &font, const QString &text);
// The emoji text where it can be drawn, else the words.
QString emojiOr(const QFont &font, const QString &emoji, const QString &words);
