// The built-in shapes: closed where they should be, wound outward (culling and lighting rely
// on it), and filling the unit cube the way the game's scales assume.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "platform/render/gl/mesh_builder.h"

namespace {

using engine::MeshKind;
using engine::Vec3;
using engine::gl::BuildMesh;
using engine::gl::MeshData;

constexpr MeshKind kAllKinds[] = {MeshKind::Box,     MeshKind::RoundedBox, MeshKind::Tile,  MeshKind::Cylinder,
                                  MeshKind::Sphere,  MeshKind::Capsule,    MeshKind::Hull,  MeshKind::Water,
                                  MeshKind::Road,    MeshKind::Quay,       MeshKind::Coin};
constexpr MeshKind kSolidKinds[] = {MeshKind::Box,  MeshKind::RoundedBox, MeshKind::Tile, MeshKind::Cylinder,
                                    MeshKind::Sphere, MeshKind::Capsule,  MeshKind::Road, MeshKind::Quay,
                                    MeshKind::Coin};

Vec3 Corner(const MeshData& m, std::size_t triangle, int k) { return m.vertices[m.indices[triangle * 3 + k]].position; }

float SignedVolume(const MeshData& m) {
    float volume = 0.0f;
    for (std::size_t t = 0; t < m.indices.size() / 3; ++t) {
        volume += glm::dot(Corner(m, t, 0), glm::cross(Corner(m, t, 1), Corner(m, t, 2))) / 6.0f;
    }
    return volume;
}

struct Bounds {
    Vec3 lo{1e9f}, hi{-1e9f};
};

Bounds BoundsOf(const MeshData& m) {
    Bounds b;
    for (const auto& v : m.vertices) {
        b.lo = glm::min(b.lo, v.position);
        b.hi = glm::max(b.hi, v.position);
    }
    return b;
}

using Key = std::tuple<long, long, long>;
Key Quantised(const Vec3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

TEST(MeshBuilder, EveryShapeIsWellFormedAndInsideTheUnitCube) {
    for (MeshKind kind : kAllKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        MeshData m = BuildMesh(kind);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (auto i : m.indices) ASSERT_LT(i, m.vertices.size());
        for (const auto& v : m.vertices) {
            ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            ASSERT_TRUE(glm::all(glm::lessThanEqual(glm::abs(v.position), Vec3(0.5f + 1e-4f))));
        }
        // The faces' winding agrees with the normals the lighting uses.
        for (std::size_t t = 0; t < m.indices.size() / 3; ++t) {
            Vec3 face = glm::cross(Corner(m, t, 1) - Corner(m, t, 0), Corner(m, t, 2) - Corner(m, t, 0));
            Vec3 normals(0.0f);
            for (int k = 0; k < 3; ++k) normals += m.vertices[m.indices[t * 3 + k]].normal;
            ASSERT_GT(glm::dot(face, normals), 0.0f) << "triangle " << t;
        }
    }
}

TEST(MeshBuilder, SolidsAreWatertightAndWoundOutward) {
    for (MeshKind kind : kSolidKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        MeshData m = BuildMesh(kind);
        // Every directed edge once, and its reverse once: closed, with one consistent winding.
        std::map<std::pair<Key, Key>, int> edges;
        for (std::size_t t = 0; t < m.indices.size() / 3; ++t) {
            for (int k = 0; k < 3; ++k) edges[{Quantised(Corner(m, t, k)), Quantised(Corner(m, t, (k + 1) % 3))}]++;
        }
        for (const auto& [edge, count] : edges) {
            ASSERT_EQ(count, 1) << "edge used twice the same way";
            ASSERT_EQ(edges.count({edge.second, edge.first}), 1u) << "open edge";
        }
        EXPECT_GT(SignedVolume(m), 0.0f);
        for (const auto& v : m.vertices) ASSERT_GT(glm::dot(v.normal, v.position), 0.0f) << "inward normal";
    }
}

TEST(MeshBuilder, VolumesMatchTheShapesTheyStandFor) {
    constexpr float kPi = 3.14159265f;
    EXPECT_NEAR(SignedVolume(BuildMesh(MeshKind::Box)), 1.0f, 1e-5f);
    float rounded = SignedVolume(BuildMesh(MeshKind::RoundedBox));
    EXPECT_LT(rounded, 0.99f);  // the edges really are rounded
    EXPECT_GT(rounded, 0.93f);  // but only softly
    EXPECT_NEAR(SignedVolume(BuildMesh(MeshKind::Sphere)), kPi / 6.0f, 0.02f * kPi / 6.0f);
    EXPECT_NEAR(SignedVolume(BuildMesh(MeshKind::Cylinder)), kPi / 4.0f, 0.04f);
    float r = 0.25f;
    EXPECT_NEAR(SignedVolume(BuildMesh(MeshKind::Capsule)), kPi * r * r * (1.0f - 2.0f * r) + 4.0f / 3.0f * kPi * r * r * r, 0.01f);
}

TEST(MeshBuilder, FlatShapesLieTheWayTheGamePlacesThem) {
    Bounds tile = BoundsOf(BuildMesh(MeshKind::Tile));
    EXPECT_NEAR(tile.hi.y - tile.lo.y, 0.1f, 1e-4f);
    EXPECT_NEAR(tile.hi.x - tile.lo.x, 1.0f, 1e-4f);
    EXPECT_NEAR(tile.hi.z - tile.lo.z, 1.0f, 1e-4f);

    Bounds coin = BoundsOf(BuildMesh(MeshKind::Coin));  // standing, faces along z
    EXPECT_NEAR(coin.hi.z - coin.lo.z, 0.12f, 1e-4f);
    EXPECT_NEAR(coin.hi.y - coin.lo.y, 1.0f, 1e-3f);

    Bounds capsule = BoundsOf(BuildMesh(MeshKind::Capsule));
    EXPECT_NEAR(capsule.hi.y - capsule.lo.y, 1.0f, 1e-4f);
    EXPECT_NEAR(capsule.hi.x - capsule.lo.x, 0.5f, 1e-3f);

    MeshData water = BuildMesh(MeshKind::Water);
    Bounds sea = BoundsOf(water);
    EXPECT_FLOAT_EQ(sea.lo.y, 0.0f);
    EXPECT_FLOAT_EQ(sea.hi.y, 0.0f);
    EXPECT_FLOAT_EQ(sea.hi.x - sea.lo.x, 1.0f);
    // Fine enough that the vertex waves read as swells on a harbour-sized plane.
    EXPECT_GE(water.vertices.size(), 60u * 60u);
}

TEST(MeshBuilder, HullPointsItsBowForwardAndCarriesTheTrimOnTop) {
    MeshData hull = BuildMesh(MeshKind::Hull);
    float bowWidth = 0.0f, sternWidth = 0.0f, trimLowest = 1.0f, mainHighest = -1.0f;
    bool deck = false;
    for (const auto& v : hull.vertices) {
        if (v.slot == 0.0f) {
            if (v.position.z > 0.43f) bowWidth = std::max(bowWidth, std::abs(v.position.x));
            if (v.position.z < -0.43f) sternWidth = std::max(sternWidth, std::abs(v.position.x));
            mainHighest = std::max(mainHighest, v.position.y);
        }
        if (v.slot == 1.0f) trimLowest = std::min(trimLowest, v.position.y);
        if (v.slot == 2.0f) deck = true;
    }
    EXPECT_LT(bowWidth, 0.15f);
    EXPECT_GT(sternWidth, 0.3f);
    EXPECT_TRUE(deck);
    // The trim rides on the gunwale: it reaches just below the hull's top and no lower.
    EXPECT_GT(trimLowest, 0.0f);
    EXPECT_LT(trimLowest, mainHighest);
}

}  // namespace
