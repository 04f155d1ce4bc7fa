// The sea's clusters: every triangle kept once, each cluster's bounds holding its triangles,
// and a view leaving out only what it cannot show.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "look/harbour_look.h"
#include "platform/render/gl/mesh_clusters.h"

namespace {

using namespace engine;
using namespace engine::gl;

std::multiset<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> Triangles(const MeshData& mesh) {
    std::multiset<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> out;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) out.insert({mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
    return out;
}

TEST(MeshClusters, KeepEveryTriangleOnceWithItsWindingInsideItsClustersBounds) {
    MeshData sea = quayside::look::BuildLookMesh(quayside::look::LookMesh::Water);
    auto before = Triangles(sea);
    std::vector<MeshCluster> clusters = ClusterMesh(sea);
    ASSERT_EQ(clusters.size(), 64u);
    EXPECT_EQ(Triangles(sea), before);
    std::uint32_t next = 0;
    for (const MeshCluster& c : clusters) {
        EXPECT_EQ(c.firstIndex, next);
        next += c.indexCount;
        for (std::uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
            const Vec3& p = sea.vertices[sea.indices[i]].position;
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, c.lo)) && glm::all(glm::lessThanEqual(p, c.hi)));
        }
    }
    EXPECT_EQ(next, sea.indices.size());

    MeshData small = quayside::look::BuildLookMesh(quayside::look::LookMesh::Hull);
    auto smallBefore = small.indices;
    EXPECT_TRUE(ClusterMesh(small).empty());
    EXPECT_EQ(small.indices, smallBefore);
}

TEST(MeshClusters, AViewKeepsWhatItSeesAndLeavesOutWhatLiesBeyondItsPlanes) {
    // A 70-unit sea under a camera that looks down at its middle, seeing some 20 units across.
    Mat4 model = glm::scale(Mat4(1.0f), Vec3(70.0f, 1.0f, 70.0f));
    Mat4 view = glm::lookAtLH(Vec3(0.0f, 15.0f, -6.0f), Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
    Mat4 viewProj = glm::perspectiveLH_NO(glm::radians(50.0f), 540.0f / 960.0f, 0.3f, 200.0f) * view;
    MeshCluster middle{0, 3, Vec3(-0.02f, 0.0f, -0.02f), Vec3(0.02f, 0.0f, 0.02f)};
    MeshCluster corner{0, 3, Vec3(0.4f, 0.0f, -0.5f), Vec3(0.5f, 0.0f, -0.4f)};  // 30 units off, behind
    EXPECT_TRUE(ClusterInView(middle, model, viewProj, 0.0f));
    EXPECT_FALSE(ClusterInView(corner, model, viewProj, 0.0f));
    // Half a unit beyond the screen's right edge on the water: out, unless a swell may lift
    // it a unit (the reach).
    Mat4 inverse = glm::inverse(viewProj);
    Vec4 a = inverse * Vec4(1.0f, 0.0f, -1.0f, 1.0f), b = inverse * Vec4(1.0f, 0.0f, 1.0f, 1.0f);
    Vec3 from = Vec3(a) / a.w, to = Vec3(b) / b.w;
    Vec3 onEdge = from + (to - from) * (from.y / (from.y - to.y));
    Vec3 local = (onEdge + Vec3(0.5f, 0.0f, 0.0f)) / Vec3(70.0f, 1.0f, 70.0f);
    MeshCluster beyond{0, 3, local, local + Vec3(0.001f, 0.0f, 0.001f)};
    EXPECT_FALSE(ClusterInView(beyond, model, viewProj, 0.0f));
    EXPECT_TRUE(ClusterInView(beyond, model, viewProj, 1.0f));
}

}  // namespace
