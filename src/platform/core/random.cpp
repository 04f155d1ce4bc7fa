#include "platform/core/random.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {
namespace {

// xoshiro256** (Blackman and Vigna, public domain), its state filled by splitmix64 as its
// authors recommend: any seed, 0 included, gives a well-mixed non-zero state.
std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

struct State {
    std::uint64_t seed = 0;
    std::uint64_t s[4] = {};
};

State Seeded(std::uint64_t seed) {
    State state;
    state.seed = seed;
    std::uint64_t x = seed;
    for (auto& word : state.s) word = SplitMix64(x);
    return state;
}

State& Current() {
    static State state = Seeded(static_cast<std::uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count()));
    return state;
}

// The high half: xoshiro's low bits are its weakest.
std::uint32_t Next32() { return static_cast<std::uint32_t>(Random::NextBits() >> 32); }

}  // namespace

void Random::InitState(std::uint64_t seed) { Current() = Seeded(seed); }

std::uint64_t Random::seed() { return Current().seed; }

std::uint64_t Random::NextBits() {
    auto& s = Current().s;
    const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (minInclusive >= maxExclusive) return minInclusive;
    // Up to 2^32 - 1 (INT_MIN..INT_MAX), so the width is computed in 64 bits.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-and-shift; the rare low products below 2^32 mod span are redrawn,
    // which removes the bias a plain modulo would have.
    std::uint64_t m = static_cast<std::uint64_t>(Next32()) * span;
    if (static_cast<std::uint32_t>(m) < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (static_cast<std::uint32_t>(m) < threshold) m = static_cast<std::uint64_t>(Next32()) * span;
    }
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(m >> 32));
}

float Random::value() {
    // Dividing by 2^24 - 1 rather than 2^24 makes 1 reachable as well as 0.
    return static_cast<float>(NextBits() >> 40) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = value();
    // In double so that -FLT_MAX..FLT_MAX cannot overflow and t == 1 lands exactly on the
    // far end; fma so that no compiler's contraction choice changes the result.
    const double a = minInclusive;
    const auto r = static_cast<float>(std::fma(static_cast<double>(maxInclusive) - a, t, a));
    return std::clamp(r, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

}  // namespace engine
