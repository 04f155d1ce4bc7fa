// The label font: it bakes from the installed fonts and lays labels out centred, so a count
// over a boat sits on the boat whatever its digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/render/gl/baked_cache.h"
#include "platform/render/gl/font_atlas.h"
#include "support/temp_folder.h"

namespace {

using engine::Vec2;
using engine::gl::DecodeUtf8;
using engine::gl::FontAtlas;

struct Box {
    // Bounds start inside out, so the first quad replaces both. With no quads they stay that way
    // and hi minus lo is negative.
    Vec2 lo{1e9f}, hi{-1e9f};
};

Box BoxOf(const std::vector<FontAtlas::Quad>& quads) {
    Box b;
    for (const auto& q : quads) {
        // Both corners go into both bounds, so the result holds whichever of p0 and p1 is the
        // lower one.
        b.lo = glm::min(b.lo, glm::min(q.p0, q.p1));
        b.hi = glm::max(b.hi, glm::max(q.p0, q.p1));
    }
    return b;
}

class FontAtlasTest : public ::testing::Test {
protected:
    // The bake is done once and shared by the whole suite. Tests only read it and load into
    // atlases of their own, so their order doesn't matter.
    static void SetUpTestSuite() {
        font = new FontAtlas();
        loaded = font->Load(FontAtlas::DefaultFontPaths());
    }
    static void TearDownTestSuite() { delete font; }
    void SetUp() override {
        // Skipping here keeps the test bodies from running against an atlas that failed to load.
        if (!loaded) GTEST_SKIP() << "no label font installed (fonts-quicksand or fonts-dejavu-core)";
    }
    static FontAtlas* font;
    static bool loaded;
};
FontAtlas* FontAtlasTest::font = nullptr;
bool FontAtlasTest::loaded = false;

TEST_F(FontAtlasTest, PrefersTheRoundedFontAndFallsBack) {
    EXPECT_NE(font->path().find("Quicksand"), std::string::npos) << font->path();
    FontAtlas fallback;
    // A path that can't be opened is passed over for the next one, and path() reports the one that
    // loaded.
    ASSERT_TRUE(fallback.Load({"/nonexistent/font.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}));
    EXPECT_EQ(fallback.path(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_FALSE(FontAtlas().Load({"/nonexistent/font.ttf"}));
}

// The cache gives back exactly the bake, and anything wrong with the file means a new bake
// that mends it.
TEST_F(FontAtlasTest, TheCachedAtlasIsTheBakeAndABadFileIsBakedAgain) {
    testing_support::TempFolder folder;
    std::string file = (folder.root / "cache" / "font-atlas.bin").string();
    auto same = [&](const FontAtlas& other) {
        EXPECT_EQ(other.pixels(), font->pixels());
        // The text mixes letters, a digit, punctuation, a line break and a character beyond ASCII,
        // so the comparison reaches several parts of the glyph table.
        auto a = font->Layout("Quay 8?\n\u00e9"), b = other.Layout("Quay 8?\n\u00e9");
        // A failed ASSERT leaves only this lambda, not the test; it guards the indexing below.
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].p0, b[i].p0);
            EXPECT_EQ(a[i].uv1, b[i].uv1);
        }
        EXPECT_EQ(other.ascent(), font->ascent());
    };
    FontAtlas first;
    // The file doesn't exist yet, so this load must bake and write it for the second load to find.
    ASSERT_TRUE(first.Load(FontAtlas::DefaultFontPaths(), file));
    EXPECT_FALSE(first.fromCache());
    FontAtlas second;
    ASSERT_TRUE(second.Load(FontAtlas::DefaultFontPaths(), file));
    EXPECT_TRUE(second.fromCache());
    same(second);

    // Taken once for all the faults: each round ends with the file baked anew, so the offsets
    // still fit.
    auto size = std::filesystem::file_size(file);
    auto damage = [&](auto&& change) {
        // Opening for both in and out keeps the contents, where out alone would empty the file.
        // The stream closes on return, so the change is on disk before the next Load.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        change(f);
    };
    // In order: a changed byte at the same length, a lost tail, a wrong first byte, and extra
    // bytes after the end.
    const std::vector<std::function<void()>> faults = {
        [&] {
            damage([&](std::fstream& f) {
                f.seekg(static_cast<std::streamoff>(size / 2));
                char byte = static_cast<char>(f.get());
                // Reading moved the shared file position on by one: for a size of 1000, byte 500
                // was read and a put would land on 501.
                f.seekp(static_cast<std::streamoff>(size / 2));
                // Inverting the bits always changes the byte, which a fixed value might not.
                f.put(static_cast<char>(~byte));
            });
        },
        [&] { std::filesystem::resize_file(file, size - 100); },
        [&] { damage([&](std::fstream& f) { f.seekp(0); f.put('X'); }); },
        [&] { std::ofstream(file, std::ios::app) << "more"; },
    };
    for (std::size_t fault = 0; fault < faults.size(); ++fault) {
        faults[fault]();
        FontAtlas rebaked;
        ASSERT_TRUE(rebaked.Load(FontAtlas::DefaultFontPaths(), file));
        EXPECT_FALSE(rebaked.fromCache()) << "fault " << fault;
        same(rebaked);
        FontAtlas mended;
        ASSERT_TRUE(mended.Load(FontAtlas::DefaultFontPaths(), file));
        EXPECT_TRUE(mended.fromCache()) << "fault " << fault;
    }
    // Another font is another key: it bakes anew rather than take the cached one.
    FontAtlas other;
    // The loop left a valid file behind, so a miss here comes from the font and not from damage.
    ASSERT_TRUE(other.Load({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}, file));
    EXPECT_FALSE(other.fromCache());
    EXPECT_NE(other.pixels(), font->pixels());
}

TEST_F(FontAtlasTest, GlyphsAreBakedAsDistanceFields) {
    auto quads = font->Layout("8");
    ASSERT_EQ(quads.size(), 1u);
    const auto& q = quads[0];
    // Inside the glyph's rectangle the field spans both sides of the edge.
    int x0 = static_cast<int>(q.uv0.x * font->width()), x1 = static_cast<int>(q.uv1.x * font->width());
    // v runs against the quad's y, so uv1 gives the first row and uv0 the last.
    int y0 = static_cast<int>(q.uv1.y * font->height()), y1 = static_cast<int>(q.uv0.y * font->height());
    ASSERT_LT(x0, x1);
    ASSERT_LT(y0, y1);
    int inside = 0, outside = 0, edge = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            int v = font->pixels()[static_cast<std::size_t>(y * font->width() + x)];
            // The three ranges don't overlap and leave no gap, so each texel is counted exactly
            // once.
            inside += v > 160;
            outside += v < 90;
            edge += v >= 90 && v <= 160;
        }
    }
    EXPECT_GT(inside, 0);
    EXPECT_GT(outside, 0);
    EXPECT_GT(edge, 0);  // a soft ramp, not a hard mask
}

TEST_F(FontAtlasTest, LabelsAreCentredOnTheirPosition) {
    for (const char* text : {"1", "12", "Level 12", "6/6"}) {
        SCOPED_TRACE(text);
        Box b = BoxOf(font->Layout(text));
        // The sum is twice the centre: bounds of -0.50 and 0.54 give 0.04, a label 0.02 off.
        EXPECT_NEAR(b.lo.x + b.hi.x, 0.0f, 0.08f);
        EXPECT_NEAR(b.lo.y + b.hi.y, 0.0f, 0.25f);
        EXPECT_LT(b.hi.y - b.lo.y, 1.2f);  // in line heights
    }
    // Each further digit adds the same advance.
    auto width = [&](const char* text) {
        Box b = BoxOf(font->Layout(text));
        return b.hi.x - b.lo.x;
    };
    // The widths are of the drawn quads, so subtracting cancels the glyph's own extent and leaves
    // one advance.
    float advance = width("11") - width("1");
    EXPECT_GT(advance, 0.1f);
    EXPECT_NEAR(width("1111") - width("11"), 2.0f * advance, 1e-3f);

    Box two = BoxOf(font->Layout("Tap\nto play"));
    EXPECT_GT(two.hi.y - two.lo.y, 1.5f);
    EXPECT_NEAR(two.lo.y + two.hi.y, 0.0f, 0.25f);
}

TEST_F(FontAtlasTest, SpacesAdvanceAndUnknownCharactersStillShow) {
    EXPECT_TRUE(font->Layout(" ").empty());
    // A space yields no quad, so its advance shows only in how far apart its neighbours stand.
    Box spaced = BoxOf(font->Layout("1 1")), tight = BoxOf(font->Layout("11"));
    EXPECT_GT(spaced.hi.x - spaced.lo.x, tight.hi.x - tight.lo.x);
    EXPECT_EQ(font->Layout("\xE2\x98\x83").size(), 1u);  // a snowman the atlas lacks: drawn as '?'
    // Five bytes but four quads, as the last two bytes form one character.
    EXPECT_EQ(font->Layout("caf\xC3\xA9").size(), 4u);
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), U"a\u00E9\u20AC");
    EXPECT_EQ(DecodeUtf8("\xF0\x9F\x9A\xA2"), U"\U0001F6A2");
    EXPECT_EQ(DecodeUtf8("x\xC3"), U"x\uFFFD");     // cut short
    // Only the lead byte is replaced; the bracket that broke the sequence is kept as a character.
    EXPECT_EQ(DecodeUtf8("\xC3(y"), U"\uFFFD(y");  // bad continuation
    EXPECT_EQ(DecodeUtf8("\xFF"), U"\uFFFD");
}

}  // namespace
