#pragma once
// One frame's worth of what to draw, gathered from the scene without touching GL: mesh
// instances grouped by shape (one instanced draw each), sprites sorted back to front, and the
// lines and labels. Kept apart from the renderer so the gathering rules can be tested headless.
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/gl/mesh_builder.h"

namespace engine {
class ParticleEffect;
}

namespace engine::gl {

struct RenderLook;

// Laid out as the instance attributes read it.
struct MeshInstance {
    Mat4 model{1.0f};
    Vec4 color{1.0f};  // slot 0, with the flash mixed in
    Vec4 trim{1.0f};   // slot 1 (a shape's trim), with the flash mixed in
    Vec4 params{0.0f};  // x: smoothness, y: flash (shaded towards unlit, so it reads as a glow)
};

// Sprite outlines the sprite shader draws as distance fields; other names fall back to the
// rounded square until the game ships sprite images. From Mark on they are the look's marks,
// SpriteShape(Mark + the mark's place in RenderLook::marks).
enum class SpriteShape { RoundedSquare = 0, Circle = 1, Square = 2, Ring = 3, SoftShadow = 4, Mark = 10 };
// The look's marks by sprite name: the mark's place in RenderLook::marks.
using MarkIndex = std::unordered_map<std::string, int>;
MarkIndex MarkIndexOf(const RenderLook& look);
SpriteShape SpriteShapeFromName(const std::string& name, const MarkIndex& marks);

struct SpriteInstance {
    Mat4 model{1.0f};  // the sprite's unit quad in the x-z plane, sized
    Vec4 color{1.0f};
    Vec4 params{0.0f};  // x: shape, y: aspect (width over depth), for even corner radii
};

struct LineItem {
    std::vector<Vec3> points;
    float width = 0.05f;
    Color color;
};

struct TextItem {
    std::string text;
    Vec3 position{0.0f};
    float lineHeight = 1.0f;  // world units
    Color color;
};

// One live particle, drawn as a camera-facing quad by one instanced draw.
struct ParticleInstance {
    Vec4 position{0.0f};  // xyz: world; w: size (world units)
    Vec4 color{1.0f};
    Vec4 params{0.0f};    // x: shaders::ParticleLook; y: seed; z: age; w: lifetime (seconds)
};

struct DrawList {
    // Per shape (by MeshKind): the shadow casters first, so the shadow pass draws a prefix of
    // the same buffer. As long as the highest kind drawn needs.
    std::vector<std::vector<MeshInstance>> meshes;
    std::vector<std::size_t> casterCount;
    std::vector<SpriteInstance> sprites;
    std::vector<LineItem> lines;
    std::vector<TextItem> texts;
    std::vector<ParticleInstance> particles;
    MarkIndex marks;  // what the sprite names show; kept by Clear()

    void Clear();
    std::size_t meshInstanceCount() const;
};

// Everything active and enabled in the scene, as seen from the camera.
void Collect(const Scene& scene, const Camera& camera, DrawList& out);

// Effects carry no look of their own, so it follows from how they move: what falls is paper
// confetti, large slow puffs are smoke, and the rest (weightless and small) are sparks.
int ParticleLookOf(const ParticleEffect& effect);

// A renderer's colours with the flash applied (flash in [0, 1]).
Color FlashMixed(const Color& base, const Color& flash, float amount);

}  // namespace engine::gl
