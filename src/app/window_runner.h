#pragma once
// The windowed front end: a window, the GL renderer drawing the engine's scene, the mouse
// and keys going to the engine's input, real time driving the frames.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace engine {
class Window;
namespace gl {
class Renderer;
}
}  // namespace engine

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
    // The frame step, called once a frame after the window's own input with the frame's
    // length; none: the engine's frame alone. A returned exit code ends the run (the step
    // says why where that is an error), and that frame is not shown.
    std::function<std::optional<int>(engine::Engine&, double)> step;
    // Print frame-time percentiles (p50, p95, p99) and draw calls per frame at exit.
    bool printStats = false;
    // Above 0: close after this many drawn frames, printing the monotonic clock's reading
    // once the first was on screen (what the start-up benchmark compares).
    int quitAfterFrames = 0;
    // Where the renderer keeps what it bakes between runs (the font's field, the icon atlas);
    // empty bakes every run. The game passes the user's cache folder.
    std::string cacheFolder;
};

// The window's side of one frame, for a loop that is not ours (the browser's animation
// frames) as much as for RunWindow's: Frame polls, steps and presents one frame, never waits.
class WindowFront {
public:
    // Null, after saying why on stderr, when no window or renderer can be had.
    static std::unique_ptr<WindowFront> Open(engine::Engine& engine, const WindowRun& run);
    ~WindowFront();
    WindowFront(const WindowFront&) = delete;
    WindowFront& operator=(const WindowFront&) = delete;

    // One frame; false once the run is over (window closed, game quit, the step's end, the
    // screenshot taken).
    bool Frame();
    bool drew() const { return _drew; }  // a minimised window does not
    bool simulated() const { return !_run.screenshotPath.empty(); }
    // Application quit and the stats when asked; returns the run's exit code.
    int Close();
    engine::Window& window() { return *_window; }

private:
    WindowFront(engine::Engine& engine, const WindowRun& run);

    engine::Engine& _engine;
    WindowRun _run;
    std::unique_ptr<engine::Window> _window;
    std::unique_ptr<engine::gl::Renderer> _renderer;
    bool _drew = false;
    bool _over = false;
    int _result = 0;
    double _start = 0.0;
    std::chrono::steady_clock::time_point _last;
    std::vector<double> _frameMilliseconds;
    double _drawCalls = 0.0;
    int _drawnFrames = 0;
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
