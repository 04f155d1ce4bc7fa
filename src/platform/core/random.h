#pragma once
// The one random generator of a run. Everything that draws random numbers draws them here, so
// a headless run with a given seed (--seed N) and script is reproducible. The distributions
// are our own (not the standard library's, whose output differs between implementations).
#include <cstdint>

namespace engine {

class Random {
public:
    // Reseeds the generator; without a call it is seeded from the wall clock.
    static void InitState(std::uint64_t seed);
    static std::uint64_t seed();

    // A whole number in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive], both ends included.
    static float Range(float minInclusive, float maxInclusive);
    // In [0, 1], both ends included.
    static float value();
    static std::uint64_t NextBits();
};

}  // namespace engine
