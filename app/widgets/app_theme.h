#pragma once
// Puts the theme's tokens (core/theme.h) on the widget toolkit: the bundled
// font, the palette, the pinned style and the sheets of the few widgets the
// palette cannot dress (fields, scroll bars, menus, tool tips, check boxes).

#include <QString>

class QApplication;
class QWidget;

namespace Tl {

// Loads the bundled font and installs palette, font, style and the sheets.
void applyTheme(QApplication &app);
// True when w wears the theme's sheet (its own rules follow the theme's).
bool dressedBySheet(const QWidget *w);

} // namespace Tl
