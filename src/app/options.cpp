#include "app/options.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace quayside {
namespace {

struct OptionInfo {
    std::string_view name;
    std::string_view argument;  // empty for a flag
    std::string_view help;
};

constexpr OptionInfo kOptions[] = {
    {"--headless", "", "run without a window on the simulated clock"},
    {"--seconds", "S", "simulated seconds to run, then quit (headless default 30)"},
    {"--prefs", "FILE", "preference file (default $XDG_DATA_HOME/quayside/prefs.json)"},
    {"--seed", "N", "seed of the random generator, for reproducible runs"},
    {"--refresh-rate", "HZ", "refresh rate of the simulated display (default 60)"},
    {"--fps", "N", "simulated frames per second of a headless run (default 60)"},
    {"--levels", "FILE", "play this catalogue, or this single level file"},
    {"--script", "FILE", "feed scripted pointer input, in the window or headless"},
    {"--trace", "FILE", "write the event trace, one JSON object a line"},
    {"--screen", "WxH", "size of the headless screen in pixels (default 1080x1920)"},
    {"--verbose", "", "echo debug log lines to stderr"},
    {"--audio", "", "headless: play sound through the audio device, in real time (the window always does)"},
    {"--tester", "", "enable the tester tools (admin panel, key C adds currency)"},
    {"--autoplay", "", "the built-in player plays through the pointer (a demo in the window)"},
    {"--levels-to-play", "N", "with --autoplay: stop after N level results and print the table"},
    {"--window", "WxH", "size of the window (default 540x960)"},
    {"--screenshot", "FILE", "save a PNG of the window after --screenshot-after seconds, then quit"},
    {"--screenshot-after", "S", "seconds before the screenshot (default 2)"},
    {"--quit-after-frames", "N", "window: quit after N drawn frames, printing when the first was shown"},
    {"levels check", "[FILE...]", "validate level files (first argument; see 'levels help')"},
    {"--help", "", "show this help"},
};

bool ParseDouble(std::string_view text, double& out) {
    std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

template <class T>
bool ParseInteger(std::string_view text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

bool ParseSize(std::string_view text, int& width, int& height) {
    auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    int w = 0, h = 0;
    if (!ParseInteger(text.substr(0, x), w) || !ParseInteger(text.substr(x + 1), h)) return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}

std::string UsageText() {
    std::string text = "Usage: quayside [options]\n\nOptions:\n";
    for (const auto& o : kOptions) {
        std::string left = "  " + std::string(o.name);
        if (!o.argument.empty()) left += " " + std::string(o.argument);
        left.resize(std::max<std::size_t>(left.size() + 1, 22), ' ');
        text += left + std::string(o.help) + "\n";
    }
    return text;
}

ParseResult ParseOptions(int argc, const char* const* argv) {
    ParseResult result;
    Options& o = result.options;
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--seconds") {
            double s = 0;
            if (!value(v)) return fail("--seconds needs a number of seconds");
            if (!ParseDouble(v, s) || s < 0 || s > kMaxRunSeconds) {
                return fail("--seconds: not a number of seconds in 0..86400: " + std::string(v));
            }
            o.seconds = s;
        } else if (arg == "--prefs") {
            if (!value(v) || v.empty()) return fail("--prefs needs a file path");
            o.prefsPath = std::string(v);
        } else if (arg == "--seed") {
            std::uint64_t seed = 0;
            if (!value(v)) return fail("--seed needs a whole number");
            if (!ParseInteger(v, seed)) return fail("--seed: not a non-negative whole number: " + std::string(v));
            o.seed = seed;
        } else if (arg == "--refresh-rate") {
            int hz = 0;
            if (!value(v)) return fail("--refresh-rate needs a whole number of Hz");
            if (!ParseInteger(v, hz) || hz <= 0 || hz > 1000) return fail("--refresh-rate: not in 1..1000: " + std::string(v));
            o.refreshRate = hz;
        } else if (arg == "--fps") {
            int fps = 0;
            if (!value(v)) return fail("--fps needs a whole number");
            if (!ParseInteger(v, fps) || fps < 1 || fps > 1000) return fail("--fps: not in 1..1000: " + std::string(v));
            o.frameSeconds = 1.0 / fps;
        } else if (arg == "--levels" || arg == "--script" || arg == "--trace") {
            if (!value(v) || v.empty()) return fail(std::string(arg) + " needs a file path");
            (arg == "--levels" ? o.levelsPath : arg == "--script" ? o.scriptPath : o.tracePath) = std::string(v);
        } else if (arg == "--screen") {
            if (!value(v) || !ParseSize(v, o.screenWidth, o.screenHeight)) {
                return fail("--screen needs WIDTHxHEIGHT in pixels, each 16..8192");
            }
        } else if (arg == "--window") {
            if (!value(v) || !ParseSize(v, o.windowWidth, o.windowHeight)) {
                return fail("--window needs WIDTHxHEIGHT, each 16..8192");
            }
        } else if (arg == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file path");
            o.screenshotPath = std::string(v);
        } else if (arg == "--screenshot-after") {
            double s = 0;
            if (!value(v) || !ParseDouble(v, s) || s < 0 || s > kMaxScreenshotSeconds) {
                return fail("--screenshot-after needs a number of seconds in 0..3600");
            }
            o.screenshotSeconds = s;
        } else if (arg == "--quit-after-frames") {
            int n = 0;
            if (!value(v) || !ParseInteger(v, n) || n < 1 || n > 1000000) return fail("--quit-after-frames needs a whole number of frames in 1..1000000");
            o.quitAfterFrames = n;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--levels-to-play") {
            int n = 0;
            if (!value(v) || !ParseInteger(v, n) || n < 1 || n > kMaxLevelsToPlay) {
                return fail("--levels-to-play needs a whole number of levels in 1..10000");
            }
            o.levelsToPlay = n;
        } else if (arg == "--tester") {
            o.tester = true;
        } else if (arg == "--audio") {
            o.audio = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else {
            return fail("unknown option: " + std::string(arg));
        }
    }
    return result;
}

}  // namespace quayside
