#pragma once
// What the renderer draws. Game code sets these; the renderer reads them each frame and
// changes nothing. The headless build has no renderer at all.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

// A material asset: a name ("Colors/RED") and the colour it shades with.
struct Material {
    std::string name;
    Color color = Color::White();
    float smoothness = 0.3f;
};

// A mesh shape: one of the engine's built-in shapes, or from kBuiltInMeshCount on one of the
// game's own, which it gives the renderer (gl::RenderLook, GameMesh(i) for its i-th shape).
enum class MeshKind : int { Box, RoundedBox, Tile, Cylinder, Sphere, Capsule };
inline constexpr int kBuiltInMeshCount = static_cast<int>(MeshKind::Capsule) + 1;
constexpr MeshKind GameMesh(int index) { return static_cast<MeshKind>(kBuiltInMeshCount + index); }

class MeshRenderer : public Component {
public:
    MeshKind mesh = MeshKind::Box;
    // Material slots; a slot's pointer is a registry asset and outlives the renderer.
    std::vector<const Material*> sharedMaterials;
    bool castShadows = true;
    // A short bright flash over the materials (0 none, 1 full), for hit feedback.
    float flash = 0.0f;
    Color flashColor = Color::White();

    const Material* sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials.front(); }
    void SetSharedMaterial(const Material* material) {
        if (sharedMaterials.empty()) {
            sharedMaterials.push_back(material);
        } else {
            sharedMaterials.front() = material;
        }
    }
};

// A flat sprite lying in the object's local x-z plane (tiles, shadows, marks in the world).
class SpriteRenderer : public Component {
public:
    std::string sprite = "RoundedSquare";
    Color color = Color::White();
    Vec2 size{1.0f, 1.0f};
};

// A polyline in world space.
class LineRenderer : public Component {
public:
    std::vector<Vec3> positions;
    float width = 0.05f;
    Color color = Color::White();
};

// A text label in the world, facing the camera's forward axis.
class TextMesh : public Component {
public:
    std::string text;
    float fontSize = 1.0f;  // world units per line
    Color color = Color::White();
};

}  // namespace engine
