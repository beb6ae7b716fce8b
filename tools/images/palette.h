// Colours shared across the sprites and screens so everything reads as one set.
#pragma once

#include "canvas.h"

namespace pal {

inline constexpr Rgb OUTLINE{14, 14, 28};     // rim of every sprite
inline constexpr Rgb SHADOW_CORE{8, 8, 12};   // the ship's ground shadow
inline constexpr Rgb SHADOW_EDGE{36, 36, 44}; // soft rim of that shadow
inline constexpr Rgb WHITE{255, 255, 255};
inline constexpr Rgb HOT_YELLOW{255, 236, 120};
inline constexpr Rgb HOT_ORANGE{255, 150, 40};
inline constexpr Rgb EMBER_RED{190, 40, 20};
inline constexpr Rgb SHIP_HULL{196, 204, 220};
inline constexpr Rgb SHIP_WING{86, 112, 170};
inline constexpr Rgb SHIP_ACCENT{226, 62, 48};
inline constexpr Rgb SHIP_GLASS{80, 220, 255};
inline constexpr Rgb SHIP_NOZZLE{58, 60, 74};
inline constexpr Rgb SKIN{244, 190, 140};
inline constexpr Rgb TITLE_DARK{6, 8, 22}; // backing of title bands and panels
inline constexpr Rgb LABEL{120, 220, 255}; // title-screen labels
inline constexpr Rgb GOLD{255, 200, 70};

} // namespace pal
