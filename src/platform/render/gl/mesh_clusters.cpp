/*
 * Sorts a big mesh's triangles into a grid of index ranges and tests each range's bounds against
 * the view. ClusterMesh rewrites only the index order, leaving vertices in place, so its ranges
 * hold only while that order is kept. ClusterInView then works from the stored bounds alone.
 */
#include "platform/render/gl/mesh_clusters.h"

#include <algorithm>

namespace engine::gl {

std::vector<MeshCluster> ClusterMesh(MeshData& mesh, int cells) {
    std::size_t triangles = mesh.indices.size() / 3;
    if (triangles < kClusteredTriangles || mesh.vertices.empty() || cells < 1) return {};
    Vec3 lo = mesh.vertices.front().position, hi = lo;
    for (const MeshVertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    // The floor avoids dividing by zero when the shape has no extent in x or z. size.y holds the z
    // extent.
    Vec2 size = glm::max(Vec2(hi.x - lo.x, hi.z - lo.z), Vec2(1e-6f));
    auto cellOf = [&](std::size_t t) {
        Vec3 c = (mesh.vertices[mesh.indices[3 * t]].position + mesh.vertices[mesh.indices[3 * t + 1]].position +
                  mesh.vertices[mesh.indices[3 * t + 2]].position) / 3.0f;
        // On bounds -0.5 to 0.5 with 8 cells, a centre at 0.2 gives 0.7 * 8 = 5.6, so cell 5. The
        // clamp keeps a centre on the far edge out of a ninth cell.
        int x = std::clamp(static_cast<int>((c.x - lo.x) / size.x * static_cast<float>(cells)), 0, cells - 1);
        int z = std::clamp(static_cast<int>((c.z - lo.z) / size.y * static_cast<float>(cells)), 0, cells - 1);
        return z * cells + x;
    };
    std::vector<std::vector<std::uint32_t>> binned(static_cast<std::size_t>(cells * cells));
    for (std::size_t t = 0; t < triangles; ++t) {
        auto& bin = binned[static_cast<std::size_t>(cellOf(t))];
        bin.insert(bin.end(), mesh.indices.begin() + static_cast<std::ptrdiff_t>(3 * t),
                   mesh.indices.begin() + static_cast<std::ptrdiff_t>(3 * t + 3));
    }
    std::vector<MeshCluster> clusters;
    // The bins hold copies of the indices, so the list can be emptied and refilled in bin order.
    mesh.indices.clear();
    for (const auto& bin : binned) {
        if (bin.empty()) continue;
        MeshCluster cluster;
        cluster.firstIndex = static_cast<std::uint32_t>(mesh.indices.size());
        cluster.indexCount = static_cast<std::uint32_t>(bin.size());
        cluster.lo = cluster.hi = mesh.vertices[bin.front()].position;
        for (std::uint32_t i : bin) {
            // Bounds cover whole triangles, so they may reach past the grid cell and overlap a
            // neighbour's.
            cluster.lo = glm::min(cluster.lo, mesh.vertices[i].position);
            cluster.hi = glm::max(cluster.hi, mesh.vertices[i].position);
        }
        mesh.indices.insert(mesh.indices.end(), bin.begin(), bin.end());
        clusters.push_back(cluster);
    }
    return clusters;
}

bool ClusterInView(const MeshCluster& cluster, const Mat4& model, const Mat4& viewProj, float reach) {
    // The world box of the placed corners, widened; then its corners in clip space.
    Vec3 lo(0.0f), hi(0.0f);
    for (int c = 0; c < 8; ++c) {
        Vec3 local(c & 1 ? cluster.hi.x : cluster.lo.x, c & 2 ? cluster.hi.y : cluster.lo.y, c & 4 ? cluster.hi.z : cluster.lo.z);
        Vec3 world = Vec3(model * Vec4(local, 1.0f));
        lo = c == 0 ? world : glm::min(lo, world);
        hi = c == 0 ? world : glm::max(hi, world);
    }
    // Widening happens before projection because reach is in world units.
    lo -= Vec3(reach);
    hi += Vec3(reach);
    // Bits of the planes each corner lies beyond: -x, +x, -y, +y, -z, +z (-w < x, y, z < w).
    unsigned beyondAll = 0x3f;
    // Stops as soon as no single plane has all corners so far beyond it, since the answer is then
    // settled.
    for (int c = 0; c < 8 && beyondAll; ++c) {
        Vec4 p = viewProj * Vec4(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z, 1.0f);
        unsigned beyond = 0;
        for (int axis = 0; axis < 3; ++axis) {
            beyond |= (p[axis] < -p.w ? 1u : 0u) << (2 * axis);
            beyond |= (p[axis] > p.w ? 1u : 0u) << (2 * axis + 1);
        }
        // Only planes that every corner lies beyond survive. One corner past -x and another past
        // +y leave nothing in common, so the cluster counts as visible; the test may keep a hidden
        // box this way.
        beyondAll &= beyond;
    }
    return beyondAll == 0;
}

}  // namespace engine::gl
