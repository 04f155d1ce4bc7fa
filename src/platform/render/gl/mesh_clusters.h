#pragma once
// A large shape (the sea's fine plane) cut into clusters of triangles, so the camera's view
// can leave out those it cannot see: a software renderer shades each vertex and sets up each
// triangle of a draw on one thread, visible or not. Plain data, checked without a GL context.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl/mesh_builder.h"

namespace engine::gl {

struct MeshCluster {
    std::uint32_t firstIndex = 0, indexCount = 0;
    Vec3 lo{0.0f}, hi{0.0f};  // the bounds of its vertices, in the shape's own space
};

// Shapes of fewer triangles are drawn whole: culling them would save less than it costs.
inline constexpr std::size_t kClusteredTriangles = 4096;

// Reorders `mesh.indices` so each cluster's triangles are contiguous: a grid of `cells` x
// `cells` over the shape's x-z bounds, each triangle in the cell of its centre. Empty cells
// are left out. Returns no clusters for a shape under kClusteredTriangles.
std::vector<MeshCluster> ClusterMesh(MeshData& mesh, int cells = 8);

// Whether a cluster's bounds, placed by `model` and widened by `reach` world units on every
// side (what a look's vertex stage may move a vertex), can show in the view: false only when
// all its corners lie beyond one of the view's planes.
bool ClusterInView(const MeshCluster& cluster, const Mat4& model, const Mat4& viewProj, float reach);

}  // namespace engine::gl
