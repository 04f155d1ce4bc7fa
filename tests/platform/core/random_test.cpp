/*
 * Pins the generator's raw output for known seeds, then checks the bounds, ends and evenness of
 * its int and float draws. The generator is static state shared by the tests, so each one seeds it
 * before drawing and does not depend on what ran earlier. The uniformity tests sort draws into
 * equal bins and hold the result of ChiSquare under a fixed bound.
 */
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

// Sums each bin's squared deviation over the expected count, so 0 is a perfectly even spread.
// Counts of 10100 and 9900 with 10000 expected give 1 + 1 = 2. The expected count must not be
// zero.
double ChiSquare(const std::vector<int>& counts, double expectedEach) {
    double chi = 0.0;
    for (int c : counts) chi += (c - expectedEach) * (c - expectedEach) / expectedEach;
    return chi;
}

TEST(RandomSequence, PinnedForASeed) {
    // xoshiro256** filled by splitmix64, checked against an independent implementation. A
    // change here breaks every recorded --seed replay, so it must be deliberate.
    Random::InitState(0);
    EXPECT_EQ(Random::seed(), 0u);
    EXPECT_EQ(Random::NextBits(), 0x99ec5f36cb75f2b4ull);
    EXPECT_EQ(Random::NextBits(), 0xbf6e1f784956452aull);
    EXPECT_EQ(Random::NextBits(), 0x1a5f849d4933e6e0ull);

    Random::InitState(20261223);
    EXPECT_EQ(Random::seed(), 20261223u);
    EXPECT_EQ(Random::NextBits(), 0xdb5e6ec9e632c7c1ull);
}

TEST(RandomSequence, SameSeedSameDrawsAcrossAllKinds) {
    auto draw = [](std::uint64_t seed) {
        Random::InitState(seed);
        std::vector<double> out;
        for (int i = 0; i < 200; ++i) {
            out.push_back(Random::Range(-5, 17));
            out.push_back(Random::Range(INT_MIN, INT_MAX));
            out.push_back(Random::Range(-2.0f, 3.0f));
            out.push_back(Random::value());
            // Dropping 11 of the 64 bits leaves 53, which a double holds exactly, so the
            // comparison sees every remaining bit.
            out.push_back(static_cast<double>(Random::NextBits() >> 11));
        }
        return out;
    };
    const auto first = draw(42);
    EXPECT_EQ(draw(42), first);
    EXPECT_NE(draw(43), first);
}

TEST(RandomIntRange, EmptyRangesReturnTheMinimumWithoutDrawing) {
    // The first argument comes back even when it is the larger: {5, -5} gives 5, not -5.
    const std::array<std::array<int, 2>, 5> cases = {{{5, 5}, {5, -5}, {0, 0}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MIN}}};
    for (auto [a, b] : cases) {
        Random::InitState(7);
        EXPECT_EQ(Random::Range(a, b), a) << a << ".." << b;
        // Notes the first raw draw after seeding, then seeds again and puts the empty range in
        // front. The same draw must follow, or an empty range would shift every later number in a
        // replay.
        Random::InitState(7);
        const auto expectedNext = Random::NextBits();
        Random::InitState(7);
        Random::Range(a, b);
        EXPECT_EQ(Random::NextBits(), expectedNext) << "an empty range consumed a draw";
    }
}

TEST(RandomIntRange, StaysInBoundsAndReachesBothEnds) {
    const struct {
        int a, b;
    } cases[] = {
        {0, 1}, {0, 2}, {-3, 3}, {10, 17}, {-1000, -990}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 3, INT_MAX},
    };
    Random::InitState(99);
    for (const auto& c : cases) {
        bool sawLow = false, sawHigh = false;
        for (int i = 0; i < 2000; ++i) {
            const int r = Random::Range(c.a, c.b);
            ASSERT_GE(r, c.a) << c.a << ".." << c.b;
            ASSERT_LT(r, c.b) << c.a << ".." << c.b;
            sawLow |= r == c.a;
            // The upper bound is exclusive, so b - 1 is the highest result. For {0, 1} both flags
            // are set by the same value, 0.
            sawHigh |= r == c.b - 1;
        }
        EXPECT_TRUE(sawLow && sawHigh) << c.a << ".." << c.b;
    }
}

TEST(RandomIntRange, WholeIntSpanCoversBothHalvesWithoutOverflow) {
    Random::InitState(5);
    int negative = 0;
    for (int i = 0; i < 10000; ++i) {
        const int r = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(r, INT_MAX);
        negative += r < 0;
    }
    // About half the span is negative, so 5000 is expected with a standard deviation near 50. The
    // limits lie ten deviations away.
    EXPECT_GT(negative, 4500);
    EXPECT_LT(negative, 5500);
}

// Chi-square with 9 or 2 degrees of freedom; the bounds sit far beyond p = 0.001 and the
// seeds are fixed, so these never flake, yet a biased mapping overshoots them many times.
TEST(RandomUniformity, SmallIntRange) {
    Random::InitState(1234);
    std::vector<int> counts(10);
    for (int i = 0; i < 100000; ++i) ++counts[Random::Range(0, 10)];
    EXPECT_LT(ChiSquare(counts, 10000.0), 40.0);
}

TEST(RandomUniformity, SpanNotDividing2To32HasNoModuloBias) {
    // 3 * 2^30 values: taking 32 random bits modulo the span would give the first third
    // half of all draws.
    const int low = INT_MIN;
    // This is 2^30, so the span from -2^31 is 3 * 2^30 values.
    const int high = INT_MAX - (1 << 30) + 1;
    Random::InitState(4321);
    std::vector<int> counts(3);
    for (int i = 0; i < 30000; ++i) {
        // Widened before subtracting, since the offset can reach 3 * 2^30 - 1, which overflows an
        // int. Shifting by 30 then yields the third it lies in: 0, 1 or 2.
        const std::int64_t offset = static_cast<std::int64_t>(Random::Range(low, high)) - low;
        ++counts[offset >> 30];
    }
    EXPECT_LT(ChiSquare(counts, 10000.0), 20.0);
}

TEST(RandomUniformity, FloatValue) {
    Random::InitState(777);
    std::vector<int> counts(10);
    for (int i = 0; i < 100000; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // value() can return exactly 1, which would index bin 10 of ten, so it is counted in the
        // last bin.
        ++counts[v == 1.0f ? 9 : static_cast<int>(v * 10.0f)];
    }
    EXPECT_LT(ChiSquare(counts, 10000.0), 40.0);
}

// Seeds found by searching for a first draw whose top 24 bits are all 0 or all 1: the two
// draws that map onto the ends of [0, 1].
constexpr std::uint64_t kSeedFirstValueZero = 15115159;
constexpr std::uint64_t kSeedFirstValueOne = 8280086;

TEST(RandomFloat, BothEndsAreReachable) {
    Random::InitState(kSeedFirstValueZero);
    EXPECT_EQ(Random::value(), 0.0f);
    Random::InitState(kSeedFirstValueOne);
    EXPECT_EQ(Random::value(), 1.0f);
}

TEST(RandomFloat, RangeEndsAreExactEvenReversedOrHuge) {
    const struct {
        float a, b;
    } cases[] = {
        {0.0f, 1.0f}, {-2.5f, 7.25f}, {0.1f, 0.3f}, {3.0f, -1.0f}, {-FLT_MAX, FLT_MAX}, {FLT_MAX, -FLT_MAX}, {4.0f, 4.0f},
    };
    for (const auto& c : cases) {
        Random::InitState(kSeedFirstValueZero);
        // A draw of 0 must give a and a draw of 1 must give b, whichever is larger: {3, -1} gives
        // 3, then -1. For {-FLT_MAX, FLT_MAX} the difference b - a is infinite in float, so
        // interpolating through it in float would miss the end.
        EXPECT_EQ(Random::Range(c.a, c.b), c.a) << c.a << ".." << c.b;
        Random::InitState(kSeedFirstValueOne);
        EXPECT_EQ(Random::Range(c.a, c.b), c.b) << c.a << ".." << c.b;

        // Reversed pairs are sorted here only for the bounds check; Range still gets them as
        // written.
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        Random::InitState(31);
        for (int i = 0; i < 1000; ++i) {
            const float r = Random::Range(c.a, c.b);
            ASSERT_GE(r, lo) << c.a << ".." << c.b;
            ASSERT_LE(r, hi) << c.a << ".." << c.b;
        }
    }
}

}  // namespace
}  // namespace engine
