#pragma once
// The app's line icons, drawn from small SVG outlines in the colour asked for.
// Names follow the outlined material set ("payments", "credit_card", ...).

#include <QColor>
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
