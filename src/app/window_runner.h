#pragma once
// The windowed front end: a window, the GL renderer drawing the engine's scene, the mouse
// and keys going to the engine's input, real time driving the frames.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace quayside {

inline constexpr int kWindowUnavailable = 3;  // exit code: no display, or no GL 3.3 context

struct WindowRun {
    int width = 540;  // the window, in screen units
    int height = 960;
    // Save the frame drawn once this much game time has passed as a PNG, then close. Such a
    // run plays on the simulated clock (frames of fixedFrameSeconds, unpaced), so the same
    // command always shows the same picture.
    std::string screenshotPath;
    double screenshotAfterSeconds = 2.0;
    double fixedFrameSeconds = 1.0 / 60.0;
    // Called before every frame, after the window's own input (a script feeding the pointer).
    // A returned text stops the run with exit code 2 after printing it.
    std::function<std::optional<std::string>(engine::Engine&)> beforeFrame;
    // Print frame-time percentiles (p50, p95, p99) and draw calls per frame at exit.
    bool printStats = false;
    // Above 0: close after this many drawn frames, printing the monotonic clock's reading
    // once the first was on screen (what the start-up benchmark compares).
    int quitAfterFrames = 0;
    // Where the renderer keeps what it bakes between runs (the font's field, the icon atlas);
    // empty bakes every run. The game passes the user's cache folder.
    std::string cacheFolder;
};

// Runs until the window closes (or the game quits), then calls engine.Quit() and returns 0;
// 1 when a screenshot cannot be written. Returns kWindowUnavailable, after saying why on
// stderr, when no window can be opened.
int RunWindow(engine::Engine& engine, const WindowRun& run);
int RunWindow(engine::Engine& engine, int width, int height, const std::string& screenshotPath,
              double screenshotAfterSeconds);

// Frame-time statistics of a run, in milliseconds; what --stats and the benchmark print.
struct FrameStats {
    int frames = 0;
    double p50 = 0.0, p95 = 0.0, p99 = 0.0;
    double drawCalls = 0.0;  // mean per frame
};
// Nearest-rank percentiles of the given frame times (milliseconds).
FrameStats SummariseFrames(std::vector<double> frameMilliseconds, double meanDrawCalls);
std::string FormatFrameStats(const FrameStats& stats);

}  // namespace quayside
