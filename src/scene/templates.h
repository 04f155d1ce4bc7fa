#pragma once
// The game's assets, built in code: the palette's materials ("Colors/RED", "Colors/REDDark",
// "ColorsDark/REDDark") and the templates ("CubeHolder", ...), with their designer values.
#include "core/enums.h"
#include "platform/core/math.h"

namespace engine {
class Assets;
}

namespace quayside {

// Chosen to stay apart on a small screen and, as far as 13 colours allow, for players with
// red-green colour blindness: the reds and greens differ strongly in lightness as well as hue.
engine::Color PaletteColor(Colors color);
engine::Color PaletteDarkColor(Colors color);

void RegisterGameAssets(engine::Assets& assets);

}  // namespace quayside
