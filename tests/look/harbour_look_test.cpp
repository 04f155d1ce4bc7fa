// The harbour's look as the renderer is given it: shapes that are well formed and sit the way
// the scene places them, and a drawing for every sprite name the game shows.
#include <gtest/gtest.h>

#include <set>

#include "harbour/color_symbol.h"
#include "look/harbour_look.h"
#include "render/mesh_checks.h"

namespace {

using namespace quayside;
using namespace testing_support;
using engine::gl::MeshData;

MeshData Shape(look::LookMesh mesh) { return look::HarbourLook().meshes.at(static_cast<std::size_t>(mesh)).mesh; }

TEST(HarbourLook, EveryShapeIsWellFormedAndTheSlabsAndCoinAreSolids) {
    engine::gl::RenderLook harbour = look::HarbourLook();
    ASSERT_EQ(harbour.meshes.size(), static_cast<std::size_t>(look::kLookMeshCount));
    for (int i = 0; i < look::kLookMeshCount; ++i) {
        auto mesh = static_cast<look::LookMesh>(i);
        SCOPED_TRACE(harbour.meshes[static_cast<std::size_t>(i)].name);
        const auto& shape = harbour.meshes[static_cast<std::size_t>(i)];
        ExpectWellFormed(shape.mesh);
        if (mesh == look::LookMesh::Road || mesh == look::LookMesh::Quay || mesh == look::LookMesh::Coin) {
            ExpectClosedAndOutward(shape.mesh);
        }
        ASSERT_LT(shape.surface, static_cast<int>(harbour.surfaces.size()));
        EXPECT_EQ(shape.castsShadows, mesh != look::LookMesh::Water) << "the sea casts no shadow";
    }
}

TEST(HarbourLook, TheCoinStandsAndTheSeaIsAFinePlane) {
    Bounds coin = BoundsOf(Shape(look::LookMesh::Coin));  // standing, faces along z
    EXPECT_NEAR(coin.hi.z - coin.lo.z, 0.12f, 1e-4f);
    EXPECT_NEAR(coin.hi.y - coin.lo.y, 1.0f, 1e-3f);

    MeshData water = Shape(look::LookMesh::Water);
    Bounds sea = BoundsOf(water);
    EXPECT_FLOAT_EQ(sea.lo.y, 0.0f);
    EXPECT_FLOAT_EQ(sea.hi.y, 0.0f);
    EXPECT_FLOAT_EQ(sea.hi.x - sea.lo.x, 1.0f);
    // Fine enough that the vertex waves read as swells on a harbour-sized plane.
    EXPECT_GE(water.vertices.size(), 60u * 60u);
}

TEST(HarbourLook, TheHullPointsItsBowForwardAndCarriesTheTrimOnTop) {
    MeshData hull = Shape(look::LookMesh::Hull);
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

// The shadow map draws the hull as a coarser shape round the same outline, the trim's
// included (to within the trim's facets; its ends at the bow and across the stern stand out
// a little further).
TEST(HarbourLook, TheHullCastsItsShadowFromACoarserShapeOfItsOutline) {
    engine::gl::RenderLook harbour = look::HarbourLook();
    const auto& hull = harbour.meshes.at(static_cast<std::size_t>(look::LookMesh::Hull));
    ExpectWellFormed(hull.casterMesh);
    EXPECT_LT(hull.casterMesh.indices.size() * 3, hull.mesh.indices.size());
    Bounds full = BoundsOf(hull.mesh), coarse = BoundsOf(hull.casterMesh);
    for (int axis : {0, 1}) {
        EXPECT_NEAR(coarse.lo[axis], full.lo[axis], 0.01f) << axis;
        EXPECT_NEAR(coarse.hi[axis], full.hi[axis], 0.01f) << axis;
    }
    EXPECT_NEAR(coarse.lo.z, full.lo.z, 0.05f);
    EXPECT_NEAR(coarse.hi.z, full.hi.z, 0.05f);
    for (int i = 0; i < look::kLookMeshCount; ++i) {
        if (i == static_cast<int>(look::LookMesh::Hull)) continue;
        EXPECT_TRUE(harbour.meshes[static_cast<std::size_t>(i)].casterMesh.indices.empty()) << "coarse already";
    }
}

// A name the look lacks shows a plain shape, losing the symbol that tells a colour apart.
TEST(HarbourLook, EveryColourSymbolHasADistinctMarkAndIconNamesAreUnique) {
    engine::gl::RenderLook harbour = look::HarbourLook();
    std::set<std::string> marks;
    for (const auto& mark : harbour.marks) EXPECT_TRUE(marks.insert(mark.name).second) << mark.name;
    for (int c = 1; c < kColorCount; ++c) {
        std::string symbol(SymbolSpriteFor(static_cast<Colors>(c)));
        EXPECT_TRUE(marks.count(symbol)) << "colour " << c << " shows " << symbol;
    }
    std::set<std::string> icons;
    for (const auto& icon : harbour.icons) {
        ASSERT_FALSE(icon.names.empty());
        for (const std::string& name : icon.names) EXPECT_TRUE(icons.insert(name).second) << name;
    }
    for (const char* shown : {"Coin", "Diamond", "Clock", "Moves", "Gear", "Star", "FeatureTimer"}) {
        EXPECT_TRUE(icons.count(shown)) << shown;
    }
}

}  // namespace
