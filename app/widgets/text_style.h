#pragma once
// Applying the theme's text styles to widgets.

#include "core/theme.h"

class QWidget;

// Gives a label (or any text widget) the style's font and colour; a style
// without colour gives the default text colour. The colour goes through the
// style sheet too, as the application's sheet would otherwise win.
void setTextStyle(QWidget *widget, const TextStyle &style);
