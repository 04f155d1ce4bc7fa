#include "platform/core/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {
namespace {

// Natively the standard library has the conversions the browser's lacks: ours must give the
// very texts it gives, over every kind of float (a spread of bit patterns, denormals, limits).
TEST(NumberText, ShortestTextIsWhatToCharsGives) {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    std::vector<float> floats = {0.1f, 0.3f, 1.0f / 3.0f, 100.0f, 1e20f, 1e-20f, 16777216.0f, 0.0f, -0.0f,
                                 std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min()};
    for (int i = 0; i < 20000; ++i) {
        float f = BitCast<float>(static_cast<std::uint32_t>(next()));
        if (std::isfinite(f)) floats.push_back(f);
    }
    for (float f : floats) {
        char buf[64];
        std::string expected(buf, std::to_chars(buf, buf + sizeof buf, f).ptr);
        ASSERT_EQ(ShortestText(f), expected);
    }
    for (int i = 0; i < 20000; ++i) {
        double d = BitCast<double>(next());
        if (!std::isfinite(d)) continue;
        char buf[64];
        std::string expected(buf, std::to_chars(buf, buf + sizeof buf, d).ptr);
        ASSERT_EQ(ShortestText(d), expected);
    }
}

TEST(NumberText, ParseDoubleTakesWholeDecimalsOnly) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"1.5", true, 1.5},   {"-2e-3", true, -0.002}, {".5", true, 0.5},  {"0", true, 0.0},
        {"", false, 0},       {" 1", false, 0},        {"1 ", false, 0},   {"1.5x", false, 0},
        {"0x10", false, 0},   {"inf", false, 0},       {"nan", false, 0},  {"1e999", false, 0},
        {"+1", false, 0},     {"1e-400", true, 0.0},  // underflow to zero is a number, as from_chars has it
    };
    for (const Case& c : cases) {
        double out = -7.0;
        EXPECT_EQ(ParseDouble(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.value : -7.0) << c.text;
    }
}

TEST(NumberText, ScientificAndWholeTextsAreExact) {
    EXPECT_EQ(ScientificText(0.1, 3), "1.000e-01");
    // 0.1's exact binary value, to the last digit.
    EXPECT_EQ(ScientificText(0.1, 54), "1.000000000000000055511151231257827021181583404541015625e-01");
    EXPECT_EQ(WholeText(12.0), "12");
    EXPECT_EQ(WholeText(1e20), "100000000000000000000");
    EXPECT_EQ(BitCast<std::uint32_t>(1.0f), 0x3F800000u);
}

}  // namespace
}  // namespace engine
