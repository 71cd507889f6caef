#pragma once
// Puts the theme's tokens (core/theme.h) on the widget toolkit: the bundled
// font, the palette, the pinned style and the style sheet.

#include <QString>

class QApplication;

namespace Tl {

// Loads the bundled font and installs palette, font, style and style sheet.
void applyTheme(QApplication &app);
// The application style sheet (exposed so a rebuild can reapply it).
QString styleSheet();

} // namespace Tl
