#pragma once
// The interface as one batch of quads, gathered from the scene's canvases without touching
// GL, so the drawing rules can be tested headless. One program draws every kind of quad from
// its vertices (rounded rectangles and sparks as distance fields, glyphs from the font's
// field, icons from the icon atlas), which is what lets the whole interface go out in a
// single draw call.
//
// Order: canvases by sortingOrder (stable, scene order among equals), and within a canvas
// depth-first, parents before children, each object's graphics in component order; the
// same rule as the hit test (canvas.h). Inactive objects, disabled graphics, clear colours
// and subtrees faded out by a CanvasGroup add nothing.
//
// Screen pixels throughout, origin at the bottom left, as the pointer and the canvas have them.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"

namespace engine {
class Scene;
}

namespace engine::gl {

class FontAtlas;
struct RenderLook;

// What the UI shader draws for a quad; the values are shared with the shader source.
enum class UiShape : int {
    Rect = 0,  // a rectangle with rounded corners (radius 0: square)
    Glyph = 1,
    Dot = 2,   // a soft round spark (particles on the interface)
    // From here on the look's icons, UiShape(Icon + the icon's place in RenderLook::icons),
    // drawn in a square of -1..1 inside the quad.
    Icon = 10,
};

// The look's icons by sprite name: the icon's place in RenderLook::icons.
using IconIndex = std::unordered_map<std::string, int>;
IconIndex IconIndexOf(const RenderLook& look);

// The shape a sprite name draws: an empty name draws the plain rectangle; so does a name
// no icon exists for (with one warning per name, so a typo in the interface is seen).
UiShape UiShapeForSprite(const std::string& sprite, const IconIndex& icons);

// Laid out as the UI shader's attributes read it; four per quad (bottom left, bottom right,
// top right, top left), drawn through a shared index buffer.
struct UiVertex {
    Vec4 position{0.0f};  // xy: pixels; zw: the shape's own coordinates (pixels from its centre,
                          // before any rotation; glyphs: atlas coordinates)
    Vec4 color{1.0f};     // straight alpha, CanvasGroup alphas included
    Vec4 shape{0.0f};     // x: UiShape; y: corner radius in pixels (glyphs: the edge's field
                          // value); zw: half the shape's size in pixels
    Vec4 fill{0.0f};      // x: 0 none, 1 horizontal, 2 vertical, 3 radial; y: amount
                          // (glyphs: x the outline's width in field units)
    Vec4 outline{0.0f};   // glyphs: the outline's colour
    Vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};  // pixels: x0, y0, x1, y1 (RectMask2D)
};

struct UiBatch {
    std::vector<UiVertex> vertices;
    IconIndex icons;  // what the sprite names show; kept by Clear()
    std::size_t quadCount() const { return vertices.size() / 4; }
    void Clear() { vertices.clear(); }
};

// How the batch is seen: the pointer for the pressed look, the clock for the caret's blink.
struct UiFrameInput {
    Vec2 pointer{0.0f};
    bool pointerHeld = false;
    double seconds = 0.0;  // unscaled
};

// Appends every canvas of the scene; text only when a font is given.
void CollectInterface(const Scene& scene, const FontAtlas* font, const UiFrameInput& input, UiBatch& out);

// The last quad that hides the whole screen (a plain square rectangle, opaque, unclipped, over
// every pixel of a width x height screen), or -1. Nothing drawn before it shows: under a
// loading cover the renderer need not draw the scene or the interface beneath.
int LastScreenCover(const UiBatch& batch, float width, float height);

// The pressed look of a button's face while the pointer holds it: this much darker, and the
// button drawn this much smaller around its centre.
inline constexpr float kPressedShade = 0.86f;
inline constexpr float kPressedScale = 0.95f;
// Interface particles: world units of the effect become this many reference units.
inline constexpr float kUiParticleUnits = 100.0f;

}  // namespace engine::gl
