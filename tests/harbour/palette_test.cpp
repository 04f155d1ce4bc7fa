// The palette as every player sees it: each pair of colours that meets on a shipped level stays
// apart in normal vision, under the three dichromacies and in greyscale, and the reference
// values of the colour difference formula hold.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "flow/level_file.h"
#include "harbour/color_vision.h"
#include "scene/level_builder.h"
#include "scene/templates.h"

namespace {
using namespace quayside;
using engine::Color;
using engine::Vec3;

// The smallest CIEDE2000 difference two colours of one level may show: 10 in normal vision and
// under each dichromacy, where two flat patches read as different colours at a glance (about 2
// is just noticeable); 6.5 in greyscale, where lightness alone must carry it and white and
// yellow can be no further apart than that. The symbols are the backstop beyond these.
constexpr float kMinimumDifference = 10.0f;
constexpr float kMinimumGreyDifference = 6.5f;

TEST(Palette, TheColourDifferenceMatchesItsPublishedReferencePairs) {
    // From the test data published with the formula's statement (Sharma, Wu and Dalal 2005).
    struct Pair {
        Vec3 a, b;
        float expected;
    } pairs[] = {
        {{50.0f, 2.6772f, -79.7751f}, {50.0f, 0.0f, -82.7485f}, 2.0425f},
        {{50.0f, 2.5f, 0.0f}, {73.0f, 25.0f, -18.0f}, 27.1492f},
        {{50.0f, 2.5f, 0.0f}, {50.0f, 0.0f, -2.5f}, 4.3065f},
        {{60.2574f, -34.0099f, 36.2677f}, {60.4626f, -34.1751f, 39.4387f}, 1.2644f},
        {{22.7233f, 20.0904f, -46.694f}, {23.0331f, 14.973f, -42.5619f}, 2.0373f},
        {{90.9257f, -0.5406f, -0.9208f}, {88.6381f, -0.8985f, -0.7239f}, 1.5381f},
    };
    for (const Pair& p : pairs) EXPECT_NEAR(Ciede2000(p.a, p.b), p.expected, 2e-3f) << p.expected;
    // Symmetric, and zero for a colour and itself.
    EXPECT_NEAR(Ciede2000(pairs[1].b, pairs[1].a), pairs[1].expected, 2e-3f);
    EXPECT_EQ(Ciede2000(ToLab(PaletteColor(Colors::RED)), ToLab(PaletteColor(Colors::RED))), 0.0f);
}

TEST(Palette, ADichromatsViewKeepsGreysAndLosesTheConfusedAxis) {
    Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    for (Vision v : kVisions) EXPECT_LT(ColorDistance(SeenWith(grey, v), grey), 1.0f) << VisionName(v);
    // Pure red and green, far apart to most eyes, come close without the middle-wave cones.
    Color red{0.8f, 0.1f, 0.1f, 1.0f}, green{0.35f, 0.45f, 0.1f, 1.0f};
    EXPECT_GT(ColorDistance(red, green), 30.0f);
    EXPECT_LT(ColorDistance(SeenWith(red, Vision::Deuteranopia), SeenWith(green, Vision::Deuteranopia)), 12.0f);
    EXPECT_NEAR(ContrastRatio(Color::White(), {0.0f, 0.0f, 0.0f, 1.0f}), 21.0f, 0.01f);
}

TEST(Palette, EveryTwoColoursOfThePaletteDifferAtAGlanceInNormalVision) {
    for (int a = 0; a < kColorCount; ++a) {
        for (int b = a + 1; b < kColorCount; ++b) {
            auto ca = static_cast<Colors>(a), cb = static_cast<Colors>(b);
            EXPECT_GE(ColorDistance(PaletteColor(ca), PaletteColor(cb)), kMinimumDifference)
                << ColorName(ca) << " and " << ColorName(cb);
        }
    }
}

TEST(Palette, EveryPairOfColoursThatShareAShippedLevelStaysApartToEveryEye) {
    CatalogueLoad load = LoadCatalogue(DefaultCataloguePath(), kCameraPresetCount);
    ASSERT_TRUE(load.catalogue);
    std::ostringstream problems;
    std::set<std::pair<Colors, Colors>> checked;
    for (const LevelData& level : load.catalogue->levels) {
        std::set<Colors> used(level.boatColors.begin(), level.boatColors.end());
        for (const auto& line : level.lines) {
            for (const CellLayout& cell : line) {
                if (cell.cube != Colors::None) used.insert(cell.cube);
            }
        }
        for (const SpawnerLayout& spawner : level.spawners) used.insert(spawner.cubes.begin(), spawner.cubes.end());
        for (Colors a : used) {
            for (Colors b : used) {
                if (a >= b || !checked.insert({a, b}).second) continue;
                for (Vision v : kVisions) {
                    float d = ColorDistance(SeenWith(PaletteColor(a), v), SeenWith(PaletteColor(b), v));
                    if (d < (v == Vision::Greyscale ? kMinimumGreyDifference : kMinimumDifference)) {
                        problems << level.file << ": " << ColorName(a) << " and " << ColorName(b) << " under "
                                 << VisionName(v) << ": " << d << "\n";
                    }
                }
            }
        }
    }
    EXPECT_FALSE(checked.empty());
    EXPECT_EQ(problems.str(), "");
}

}  // namespace
