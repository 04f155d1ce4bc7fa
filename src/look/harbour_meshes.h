#pragma once
// The harbour's own mesh shapes, as the scene names them. Plain numbers, so the game (which
// runs headless, without a renderer) can set them; harbour_look.h gives the renderer their
// triangles and paint.
//   Hull   a boat: bow towards +z, deck up, trim around the gunwale
//   Water  a subdivided plane at y = 0 (its vertex stage makes the waves)
//   Road, Quay  slabs with bevelled edges (their surfaces paint the markings and planks)
//   Coin   a disc standing up, faces towards -z and +z, 0.12 thick
#include "platform/render/renderers.h"

namespace quayside::look {

// In the order the renderer is given them (and draws them).
enum class LookMesh { Hull, Water, Road, Quay, Coin };
inline constexpr int kLookMeshCount = static_cast<int>(LookMesh::Coin) + 1;

constexpr engine::MeshKind MeshOf(LookMesh mesh) { return engine::GameMesh(static_cast<int>(mesh)); }
inline constexpr engine::MeshKind kHull = MeshOf(LookMesh::Hull);
inline constexpr engine::MeshKind kWater = MeshOf(LookMesh::Water);
inline constexpr engine::MeshKind kRoad = MeshOf(LookMesh::Road);
inline constexpr engine::MeshKind kQuay = MeshOf(LookMesh::Quay);
inline constexpr engine::MeshKind kCoin = MeshOf(LookMesh::Coin);

}  // namespace quayside::look
