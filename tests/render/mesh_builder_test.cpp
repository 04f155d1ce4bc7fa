// The built-in shapes: closed where they should be, wound outward (culling and lighting rely
// on it), and filling the unit cube the way the game's scales assume.
#include <gtest/gtest.h>

#include "render/mesh_checks.h"

namespace {

using engine::MeshKind;
using engine::gl::BuildMesh;
using engine::gl::MeshData;
using namespace testing_support;

// Every built-in shape is a closed solid.
constexpr MeshKind kAllKinds[] = {MeshKind::Box,    MeshKind::RoundedBox, MeshKind::Tile,
                                  MeshKind::Cylinder, MeshKind::Sphere,   MeshKind::Capsule};

TEST(MeshBuilder, EveryShapeIsAWellFormedSolidInsideTheUnitCube) {
    for (MeshKind kind : kAllKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        MeshData m = BuildMesh(kind);
        ExpectWellFormed(m);
        ExpectClosedAndOutward(m);
    }
    EXPECT_TRUE(BuildMesh(engine::GameMesh(0)).vertices.empty()) << "a game's own shape is the game's to build";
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

// The coarser details: closed (a caster drawn by its faces turned from the light must have
// them all), fewer triangles (the casters far fewer), and the same solid within a few percent
// of its size, so a reduced shape keeps its look and a shadow its outline.
TEST(MeshBuilder, CoarserDetailsAreClosedSolidsOfTheSameBounds) {
    using engine::gl::MeshDetail;
    EXPECT_TRUE(BuildMesh(MeshKind::Box, MeshDetail::Caster).indices.empty()) << "coarse already";
    EXPECT_LT(BuildMesh(MeshKind::RoundedBox, MeshDetail::Reduced).indices.size(), BuildMesh(MeshKind::RoundedBox).indices.size());
    struct Case {
        MeshDetail detail;
        float fewer;   // at most this share of the full detail's triangles
        float volume;  // the volume within this share of the full detail's
    };
    for (Case c : {Case{MeshDetail::Reduced, 1.0f, 0.05f}, Case{MeshDetail::Caster, 0.5f, 0.05f}}) {
        for (MeshKind kind : kAllKinds) {
            if (kind == MeshKind::Box && c.detail == MeshDetail::Caster) continue;
            SCOPED_TRACE(static_cast<int>(kind) * 10 + static_cast<int>(c.detail));
            MeshData fine = BuildMesh(kind), coarse = BuildMesh(kind, c.detail);
            ExpectWellFormed(coarse);
            ExpectClosedAndOutward(coarse);
            EXPECT_LE(static_cast<float>(coarse.indices.size()), c.fewer * static_cast<float>(fine.indices.size()));
            Bounds a = BoundsOf(fine), b = BoundsOf(coarse);
            EXPECT_LT(glm::length(a.lo - b.lo) + glm::length(a.hi - b.hi), 0.02f);
            EXPECT_NEAR(SignedVolume(coarse), SignedVolume(fine), c.volume * SignedVolume(fine));
        }
    }
}

TEST(MeshBuilder, FlatShapesLieTheWayTheGamePlacesThem) {
    Bounds tile = BoundsOf(BuildMesh(MeshKind::Tile));
    EXPECT_NEAR(tile.hi.y - tile.lo.y, 0.1f, 1e-4f);
    EXPECT_NEAR(tile.hi.x - tile.lo.x, 1.0f, 1e-4f);
    EXPECT_NEAR(tile.hi.z - tile.lo.z, 1.0f, 1e-4f);

    Bounds capsule = BoundsOf(BuildMesh(MeshKind::Capsule));
    EXPECT_NEAR(capsule.hi.y - capsule.lo.y, 1.0f, 1e-4f);
    EXPECT_NEAR(capsule.hi.x - capsule.lo.x, 0.5f, 1e-3f);
}

}  // namespace
