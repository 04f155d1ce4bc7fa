#include "harbour/color_symbol.h"

#include <array>
#include <cmath>
#include <string>

#include "board/cube_controller.h"
#include "feedback/game_settings.h"
#include "harbour/boat.h"
#include "harbour/color_changer.h"
#include "platform/render/renderers.h"

namespace quayside {
namespace {

// Colours that share levels and come close under a colour-vision deficiency get outlines
// far apart, and the solid marks (square, heart, drop ...) go to colours that meet the open
// ones (ring, plus, chevron ...): blue a ring and purple a square, red a heart and green a
// triangle, pink a plus and turquoise a drop.
constexpr std::array<std::string_view, kColorCount> kSymbols = {
    "",                 // None
    "Symbol/Ring",      // BLUE
    "Symbol/Heart",     // RED
    "Symbol/Star",      // YELLOW
    "Symbol/Square",    // PURPLE
    "Symbol/Diamond",   // ORANGE
    "Symbol/Chevron",   // BROWN
    "Symbol/Moon",      // BLACK
    "Symbol/Triangle",  // GREEN
    "Symbol/Circle",    // WHITE
    "Symbol/Drop",      // TURQUOISE
    "Symbol/Cross",     // DARKBLUE
    "Symbol/Plus",      // PINK
    "Symbol/Hexagon",   // HAKI
};

float Luminance(const Color& c) {
    auto channel = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

}  // namespace

std::string_view SymbolSpriteFor(Colors color) {
    auto i = static_cast<std::size_t>(color);
    return i < kSymbols.size() ? kSymbols[i] : std::string_view();
}

Color PaletteShade(Colors color) {
    const Material* material = LoadColorMaterial("Colors/" + std::string(ColorName(color)));
    return material ? material->color : Color::White();
}

Color SymbolInkOn(Colors color) {
    // Whichever of the two inks contrasts more with the colour.
    constexpr Color kLight{1.0f, 1.0f, 1.0f, 0.95f}, kDark{0.09f, 0.1f, 0.16f, 0.9f};
    float l = Luminance(PaletteShade(color));
    float onLight = 1.05f / (l + 0.05f), onDark = (l + 0.05f) / (Luminance(kDark) + 0.05f);
    return onLight >= onDark ? kLight : kDark;
}

Colors ColorSymbol::shownColor() const {
    if (CubeController* c = cube.Get()) return c->cubeColor;
    if (Boat* b = boat.Get()) return b->color;
    if (ColorChanger* c = changer.Get()) return c->color;
    return Colors::None;
}

void ColorSymbol::LateUpdate() {
    SpriteRenderer* target = sprite.Get();
    if (!target) return;
    Colors color = shownColor();
    bool shown = color != Colors::None && GameSettingOn(SettingsTypes::COLOR_SYMBOLS);
    if (target->enabled() != shown) target->SetEnabled(shown);
    if (!shown || color == _drawn) return;
    _drawn = color;
    target->sprite = std::string(SymbolSpriteFor(color));
    target->color = inColor ? PaletteShade(color) : SymbolInkOn(color);
}

}  // namespace quayside
