#pragma once
// A colour's symbol, so colour is never the only cue: every colour has its own simple mark
// (circle, triangle, star ...) that cubes carry on their tops, boats on their flags and
// passengers on their heads once they have taken a colour. The component sits on the mark's
// sprite and follows the colour of the thing it marks each frame, and the player's "Colour
// symbols" switch; it changes nothing but the sprite.
#include <string_view>

#include "core/enums.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {
class SpriteRenderer;
}

namespace quayside {
using namespace engine;

class Boat;
class ColorChanger;
class CubeController;

// The sprite name of a colour's symbol ("Symbol/Star"); empty for None.
std::string_view SymbolSpriteFor(Colors color);
// The colour's main shade, from its material.
Color PaletteShade(Colors color);
// The ink a symbol is drawn in on a surface of this colour: dark on light colours, white on dark.
Color SymbolInkOn(Colors color);

class ColorSymbol : public Component {
public:
    // Where the colour comes from: the first that is set.
    Ref<CubeController> cube;
    Ref<Boat> boat;
    Ref<ColorChanger> changer;
    Ref<SpriteRenderer> sprite;
    // Drawn in the colour itself (on a white flag) rather than in an ink that stands out from it.
    bool inColor = false;

    Colors shownColor() const;

protected:
    void LateUpdate() override;

private:
    Colors _drawn = Colors::None;  // what the sprite was last set to show
};

}  // namespace quayside
