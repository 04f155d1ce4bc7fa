#pragma once
// The command line of `quayside`.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quayside {

struct Options {
    bool headless = false;
    bool help = false;
    std::optional<double> seconds;  // simulated seconds to run; headless default below
    std::string prefsPath;          // empty: the default location
    std::optional<std::uint64_t> seed;
    int refreshRate = 60;           // the simulated display, Hz
    double frameSeconds = 1.0 / 60.0;
    std::string levelsPath;  // empty: the shipped catalogue
    std::string scriptPath;
    std::string tracePath;
    int screenWidth = 1080;   // the headless screen, pixels
    int screenHeight = 1920;
    bool verbose = false;     // echo debug log lines to stderr
    bool audio = false;       // headless: sound through the audio device, in real time
    bool tester = false;      // the tester tools: admin panel and the currency key
    bool autoplay = false;    // the built-in player plays
    int levelsToPlay = 0;     // with autoplay: stop after this many level results (0: no limit)
    int windowWidth = 540;    // the window, in screen coordinates
    int windowHeight = 960;
    std::string screenshotPath;  // save a frame and quit
    double screenshotSeconds = 2.0;
    int quitAfterFrames = 0;  // window: quit after this many drawn frames; 0 runs on
};

inline constexpr double kDefaultHeadlessSeconds = 30.0;
// The ranges of the numeric options (the README lists them): every run ends.
inline constexpr double kMaxRunSeconds = 86400.0;  // one simulated day
inline constexpr double kMaxScreenshotSeconds = 3600.0;
inline constexpr int kMaxLevelsToPlay = 10000;

struct ParseResult {
    Options options;
    std::string error;  // empty on success
};

// "540x960" into its two numbers; false when malformed or out of range.
bool ParseSize(std::string_view text, int& width, int& height);
ParseResult ParseOptions(int argc, const char* const* argv);
std::string UsageText();

}  // namespace quayside
