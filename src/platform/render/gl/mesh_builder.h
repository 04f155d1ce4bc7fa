#pragma once
// The built-in shapes as triangle lists, made once on the CPU. Everything here is plain data
// so the shapes can be checked without a GL context.
//
// Every shape fits the unit cube [-0.5, 0.5]^3 at scale 1, centred on the origin; the object's
// scale gives it its size:
//   Box, RoundedBox  the full cube (RoundedBox with softly rounded edges and corners)
//   Tile             a flat rounded tile, 0.1 thick
//   Cylinder         axis along y, diameter 1, height 1
//   Sphere           diameter 1
//   Capsule          axis along y, diameter 0.5, height 1
//   Hull             a boat: bow towards +z, deck up, trim around the gunwale
//   Water            a subdivided plane at y = 0 (the vertex shader makes the waves)
//   Road, Quay       slabs with bevelled edges (the shader paints their surfaces)
//   Coin             a disc standing up, faces towards -z and +z, 0.12 thick
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/renderers.h"

namespace engine::gl {

// Which material a vertex takes its colour from.
enum class Slot : std::uint8_t {
    Main = 0,  // sharedMaterials[0]
    Trim = 1,  // sharedMaterials[1], else the main colour
    Deck = 2,  // the main colour, lightened
};

struct MeshVertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    float slot = 0.0f;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, outward faces wound the same way
};

inline constexpr int kMeshKindCount = static_cast<int>(MeshKind::Coin) + 1;

MeshData BuildMesh(MeshKind kind);

}  // namespace engine::gl
