#pragma once
// The theme's colours of the club floor's plan, beside core/theme.h so that
// the floor's own tokens do not rebuild every page.

#include "core/theme.h"

namespace Tl {
inline const QColor sky{0x6E, 0xA8, 0xFF};  // a booked PC's outline on the floor plan
inline const QColor mist{0xB8, 0xBD, 0xC3}; // room captions of the floor plan
} // namespace Tl
