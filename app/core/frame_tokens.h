#pragma once
// Colours and sizes of the main frame (sidebar, phone tabs, navigation
// entries, bare top bar). Kept beside theme.h, in the same namespace.

#include "core/theme.h"

namespace Tl {

inline const QColor sidebar{0x09, 0x09, 0x09};               // sidebar background
inline const QColor phoneBar{0x0C, 0x0D, 0x0F};              // bottom navigation bar
inline const QColor phoneBarIndicator{0xC0, 0x7A, 0x45, 41}; // selected tab, bronze at 16 %
inline const QColor navHotBorder{0xD9, 0x85, 0x45, 0x47};    // hovered entry edge
inline const QColor navHotShadow{0xD9, 0x85, 0x45, 0x40};    // hovered entry shadow below
inline const QColor navHotFrom{0xC0, 0x7A, 0x45, 0x2E};      // hovered entry gradient, left
inline const QColor navHotTo{0xC0, 0x7A, 0x45, 0x0A};        // hovered entry gradient, right
inline const QColor navIconGlow{0xD9, 0x85, 0x45, 0xD9};     // glow of a hovered entry's icon
inline const QColor navBarGlow{0xD9, 0x85, 0x45, 0xE6};      // glow of the left bar
inline const QColor navShimmer{255, 255, 255, 0x38};         // light band over the selected entry
inline const QColor groupLine{0xC0, 0x7A, 0x45, 115};        // group heading line start, bronze at 45 %
inline const QColor topbar{0x05, 0x05, 0x05};                // top bar background
inline const QColor dividerGlow{0xC0, 0x7A, 0x45, 90};       // line under the top bar

constexpr int sidebarWidth = 240;
constexpr int phoneBarHeight = 64;
constexpr int topbarHeight = 64;
constexpr int navItemRadius = 14;

} // namespace Tl
