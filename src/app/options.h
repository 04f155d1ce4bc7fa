#pragma once
// The command line of `quayside`.
#include <cstdint>
#include <optional>
#include <string>

namespace quayside {

struct Options {
    bool headless = false;
    bool help = false;
    std::optional<double> seconds;  // simulated seconds to run; headless default below
    std::string prefsPath;          // empty: the default location
    std::optional<std::uint64_t> seed;
    int refreshRate = 60;           // the simulated display, Hz
    double frameSeconds = 1.0 / 60.0;
};

inline constexpr double kDefaultHeadlessSeconds = 30.0;

struct ParseResult {
    Options options;
    std::string error;  // empty on success
};

ParseResult ParseOptions(int argc, const char* const* argv);
std::string UsageText();

}  // namespace quayside
