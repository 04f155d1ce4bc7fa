#pragma once
// Checks every mesh shape must pass, the engine's built-in ones and a game's own: well formed,
// inside the unit cube, wound the way the normals say, and (for solids) closed.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "platform/render/gl/mesh_builder.h"

namespace testing_support {

using engine::Vec3;
using engine::gl::MeshData;

inline Vec3 Corner(const MeshData& m, std::size_t triangle, int k) { return m.vertices[m.indices[triangle * 3 + k]].position; }

inline float SignedVolume(const MeshData& m) {
    float volume = 0.0f;
    for (std::size_t t = 0; t < m.indices.size() / 3; ++t) {
        volume += glm::dot(Corner(m, t, 0), glm::cross(Corner(m, t, 1), Corner(m, t, 2))) / 6.0f;
    }
    return volume;
}

struct Bounds {
    Vec3 lo{1e9f}, hi{-1e9f};
};

inline Bounds BoundsOf(const MeshData& m) {
    Bounds b;
    for (const auto& v : m.vertices) {
        b.lo = glm::min(b.lo, v.position);
        b.hi = glm::max(b.hi, v.position);
    }
    return b;
}

using Key = std::tuple<long, long, long>;
inline Key Quantised(const Vec3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

inline void ExpectWellFormed(const MeshData& m) {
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

inline void ExpectClosedAndOutward(const MeshData& m) {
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

}  // namespace testing_support
