/*
 * Turns the command line into an Options value, or into the message of the first mistake.
 * ParseOptions takes one word at a time from an Arguments cursor and offers it to ReadFlag,
 * ReadNumberOption (which passes what it does not know to ReadCountOption) and ReadPathOption in
 * turn. The readers share that cursor, so the one that recognises a word also takes its value, and
 * the next word read is an option again. Values are checked before they are stored, so a rejected
 * one leaves the field as it was. The table of options serves the help text alone.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

namespace quayside {
namespace {

struct OptionInfo {
    std::string_view name;
    std::string_view argument;  // empty for a flag
    std::string_view help;
};

// Only UsageText reads this table: a new option needs a row here and a branch in one of the
// readers below, or it is listed but refused. The `levels check` row documents a command that main
// handles before it calls ParseOptions, and `-h`, which ReadFlag accepts, has no row.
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

// strtod stops at the first character it cannot use, so the end pointer must reach the end of the
// text: `2.5s` fails. Empty text needs its own test, because there the end pointer equals the
// start and the comparison would pass. isfinite turns away `nan`, `inf` and overflowing input such
// as `1e999`. `out` is written even on failure, so callers pass a local.
bool ParseDouble(std::string_view text, double& out) {
    std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

// from_chars skips no spaces and takes no plus sign, and a minus sign only for a signed type, so
// `-1` fails as a seed. A number too large for T comes back as an error code, and leftover text
// such as the `k` in `10k` fails the pointer test.
template <class T>
bool ParseInteger(std::string_view text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

// The text splits at the first `x`: `540x960` gives 540 and 960, while in `540x960x2` the second
// half is `960x2` and fails. The outputs are written only after both numbers pass, so a caller may
// hand in fields that already hold defaults.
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
        // Help texts line up at column 22, and a longer left part still gets one space: `
        // --seconds S` is 13 characters and is padded to 22, `  --screenshot-after S` is 22
        // already and grows to 23.
        left.resize(std::max<std::size_t>(left.size() + 1, 22), ' ');
        text += left + std::string(o.help) + "\n";
    }
    return text;
}

namespace {
// The words after the program's name, read one option at a time.
class Arguments {
public:
    Arguments(int argc, const char* const* argv) : _argc(argc), _argv(argv) {}
    // Steps before reading, so the program's name at index 0 is skipped. Words are handed out as
    // they come, even with leading dashes: in `--prefs --headless` the second word becomes the
    // file path.
    bool Next(std::string_view& word) {
        if (_at + 1 >= _argc) return false;
        word = _argv[++_at];
        return true;
    }

private:
    int _argc;
    const char* const* _argv;
    int _at = 0;
};

// An option without a value; false when `option` is not one.
bool ReadFlag(std::string_view option, Options& options) {
    if (option == "--help" || option == "-h") {
        options.help = true;
    } else if (option == "--headless") {
        options.headless = true;
    } else if (option == "--autoplay") {
        options.autoplay = true;
    } else if (option == "--tester") {
        options.tester = true;
    } else if (option == "--audio") {
        options.audio = true;
    } else if (option == "--verbose") {
        options.verbose = true;
    } else {
        return false;
    }
    return true;
}

// The screenshot's wait and the counts that end a run; false when `option` is none of them.
bool ReadCountOption(std::string_view option, Arguments& args, Options& options, std::string& error) {
    // True means the option was recognised, even with a bad or missing value, which `error`
    // reports. The two stay apart because ParseOptions replaces the message with "unknown option"
    // on false.
    std::string_view text;
    if (option == "--screenshot-after") {
        double seconds = 0;
        // The tests run left to right, so `seconds` is compared only once it has been parsed.
        if (!args.Next(text) || !ParseDouble(text, seconds) || seconds < 0 || seconds > kMaxScreenshotSeconds) {
            error = "--screenshot-after needs a number of seconds in 0..3600";
        } else {
            options.screenshotSeconds = seconds;
        }
    } else if (option == "--quit-after-frames") {
        int frames = 0;
        if (!args.Next(text) || !ParseInteger(text, frames) || frames < 1 || frames > 1000000) {
            error = "--quit-after-frames needs a whole number of frames in 1..1000000";
        } else {
            options.quitAfterFrames = frames;
        }
    } else if (option == "--levels-to-play") {
        int levels = 0;
        if (!args.Next(text) || !ParseInteger(text, levels) || levels < 1 || levels > kMaxLevelsToPlay) {
            error = "--levels-to-play needs a whole number of levels in 1..10000";
        } else {
            options.levelsToPlay = levels;
        }
    } else {
        return false;
    }
    return true;
}

// An option with a number after it; false when `option` is not one. `error` says what is
// wrong with the number.
bool ReadNumberOption(std::string_view option, Arguments& args, Options& options, std::string& error) {
    std::string_view text;
    if (option == "--seconds") {
        double seconds = 0;
        if (!args.Next(text)) {
            error = "--seconds needs a number of seconds";
        } else if (!ParseDouble(text, seconds) || seconds < 0 || seconds > kMaxRunSeconds) {
            error = "--seconds: not a number of seconds in 0..86400: " + std::string(text);
        } else {
            options.seconds = seconds;
        }
    } else if (option == "--seed") {
        std::uint64_t seed = 0;
        if (!args.Next(text)) {
            error = "--seed needs a whole number";
        } else if (!ParseInteger(text, seed)) {
            error = "--seed: not a non-negative whole number: " + std::string(text);
        } else {
            // Held in an optional, so a seed of 0 is still told apart from no seed.
            options.seed = seed;
        }
    } else if (option == "--refresh-rate") {
        int hz = 0;
        if (!args.Next(text)) {
            error = "--refresh-rate needs a whole number of Hz";
        } else if (!ParseInteger(text, hz) || hz <= 0 || hz > 1000) {
            error = "--refresh-rate: not in 1..1000: " + std::string(text);
        } else {
            options.refreshRate = hz;
        }
    } else if (option == "--fps") {
        int fps = 0;
        if (!args.Next(text)) {
            error = "--fps needs a whole number";
        } else if (!ParseInteger(text, fps) || fps < 1 || fps > 1000) {
            error = "--fps: not in 1..1000: " + std::string(text);
        } else {
            // Stored as the length of a frame: `--fps 50` gives 0.02 s. The lower bound of 1 keeps
            // zero out of the division.
            options.frameSeconds = 1.0 / fps;
        }
    } else {
        return ReadCountOption(option, args, options, error);
    }
    return true;
}

// An option with a path or a size after it; false when `option` is not one.
bool ReadPathOption(std::string_view option, Arguments& args, Options& options, std::string& error) {
    std::string_view text;
    if (option == "--prefs") {
        if (!args.Next(text) || text.empty()) {
            error = "--prefs needs a file path";
        } else {
            options.prefsPath = std::string(text);
        }
    } else if (option == "--levels" || option == "--script" || option == "--trace") {
        if (!args.Next(text) || text.empty()) {
            // One branch serves three options: the conditional below yields a reference to the
            // matching field, so the assignment lands in `options` itself.
            error = std::string(option) + " needs a file path";
        } else {
            (option == "--levels" ? options.levelsPath : option == "--script" ? options.scriptPath : options.tracePath) =
                std::string(text);
        }
    } else if (option == "--screen") {
        if (!args.Next(text) || !ParseSize(text, options.screenWidth, options.screenHeight)) {
            error = "--screen needs WIDTHxHEIGHT in pixels, each 16..8192";
        }
    } else if (option == "--window") {
        if (!args.Next(text) || !ParseSize(text, options.windowWidth, options.windowHeight)) {
            error = "--window needs WIDTHxHEIGHT, each 16..8192";
        }
    } else if (option == "--screenshot") {
        if (!args.Next(text) || text.empty()) {
            error = "--screenshot needs a file path";
        } else {
            options.screenshotPath = std::string(text);
        }
    } else {
        return false;
    }
    return true;
}
}  // namespace

ParseResult ParseOptions(int argc, const char* const* argv) {
    ParseResult result;
    Arguments args(argc, argv);
    for (std::string_view option; args.Next(option);) {
        std::string error;
        // The readers run until one knows the word. One that does not know it takes nothing from
        // the cursor and sets no error, so the next starts from the same state.
        bool known = ReadFlag(option, result.options) || ReadNumberOption(option, args, result.options, error) ||
                     ReadPathOption(option, args, result.options, error);
        if (!known) error = "unknown option: " + std::string(option);
        if (!error.empty()) {
            // Parsing stops at the first error. `--help` does not end the loop, so a mistake after
            // it is still reported.
            result.error = std::move(error);
            return result;
        }
    }
    return result;
}

}  // namespace quayside
