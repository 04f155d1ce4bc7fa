// Prints the game's number texts and stored numbers for a fixed spread of values. Built both
// natively and for the browser; the test runs both (the browser one under node) and wants
// the same bytes, so a browser player sees the same captions and keeps the same saves.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/number_format.h"
#include "platform/core/number_text.h"
#include "platform/store/prefs.h"

int main() {
    using namespace engine;
    // The per-frame error guard catches exceptions: the browser build must have them on.
    try {
        throw std::runtime_error("caught");
    } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
    }
    std::vector<float> floats = {0.0f, -0.0f, 0.1f, 0.25f, 0.35f, 1.0f / 3.0f, 2.5f, 3.5f, 100.0f, 12.5f, 1e7f,
                                 1e-5f, 16777216.0f, 1056890432.0f, 75.9f, 3599.99f,
                                 std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min()};
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 3000; ++i) {
        // Half across all bit patterns, half among the sizes captions show.
        float f = i % 2 ? BitCast<float>(static_cast<std::uint32_t>(next()))
                        : static_cast<float>(static_cast<double>(next() % 2000000) / 997.0 - 1000.0);
        if (std::isfinite(f)) floats.push_back(f);
    }
    Prefs prefs;
    int index = 0;
    for (float f : floats) {
        std::printf("%s %s %s %s %d %s\n", ShortestText(f).c_str(), FormatGeneral(f).c_str(), FormatF1(f).c_str(),
                    FormatMinutesSeconds(std::fabs(f) < 1e7f ? f : 0.0f).c_str(), RoundToInt(f),
                    ShortestText(static_cast<double>(f) / 3.0).c_str());
        prefs.SetFloat("f" + std::to_string(index++), f);
    }
    std::fputs(prefs.Serialise().c_str(), stdout);
    return 0;
}
