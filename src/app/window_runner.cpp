/*
 * Runs the game in a window by letting the engine draw through a callback that this code installs.
 * Opening creates the window and the renderer, then hooks the callback; each frame polls input,
 * advances the game, and presents and swaps only if the callback reported a drawing through a
 * shared flag. The outer loop decides how long to sleep between frames, so a single frame stays
 * usable from another loop. Closing unhooks the callback, quits the engine and hands back the exit
 * code gathered on the way.
 */
#include "app/window_runner.h"

#include "app/frame_pacer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <time.h>
#include <vector>

#include "look/harbour_look.h"
#include "platform/render/gl/gl_compat.h"
#include "platform/render/gl/image_io.h"
#include "platform/render/gl/renderer.h"
#include "platform/window/window.h"

namespace quayside {
namespace {

using Clock = std::chrono::steady_clock;

// Long stalls (a dragged window, a breakpoint) become one slow frame, not a jump.
constexpr double kMaxFrameSeconds = 1.0 / 15.0;

// The frame period the game asked for. With vsync the swap paces the loop, and the period is
// only a guard for drivers whose swap returns at once (Xvfb, some compositors).
double FramePeriod(const engine::Engine& engine) {
    double refresh = engine.refreshRate > 0 ? engine.refreshRate : 60.0;
    // Each image stays up for vSyncCount refreshes: a count of 2 at 60 Hz gives 2 / 60, about 33.3
    // ms.
    if (engine.vSyncCount > 0) return engine.vSyncCount / refresh;
    if (engine.targetFrameRate > 0) return 1.0 / engine.targetFrameRate;
    return 1.0 / refresh;  // no cap asked for: the display rate rather than a busy loop
}

// Sleeps out the rest of the period (the pacer's, which may be longer than the display's).
void Pace(const engine::Engine& engine, Clock::time_point frameStart, bool swapped, double period) {
    double spent = std::chrono::duration<double>(Clock::now() - frameStart).count();
    // A frame that used over half its period is taken as one whose swap waited. With a 16.7 ms
    // period, a swap done at 2 ms still sleeps, while one done at 12 ms does not.
    bool swapBlocks = swapped && engine.vSyncCount > 0 && spent > 0.5 * period;
    if (!swapBlocks && spent < period) {
        // The deadline counts from the frame's start, so time already spent working is not added
        // to the period.
        std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(period)));
    }
}

bool SaveScreenshot(engine::gl::Renderer& renderer, const std::string& path) {
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    if (renderer.ReadPixels(pixels, w, h) && engine::gl::WritePng(path, pixels, w, h)) {
        std::printf("saved %s (%dx%d)\n", path.c_str(), w, h);
        return true;
    }
    std::fprintf(stderr, "quayside: cannot save the screenshot %s\n", path.c_str());
    return false;
}

void PrintFirstFrameShown() {
    // Waits for the GPU to finish the issued commands, so the time read next includes the first
    // frame's rendering.
    glFinish();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("first frame shown at %.6f s (monotonic clock)\n",
                static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9);
    std::fflush(stdout);
}

}  // namespace

FrameStats SummariseFrames(std::vector<double> frameMilliseconds, double meanDrawCalls) {
    FrameStats stats;
    stats.frames = static_cast<int>(frameMilliseconds.size());
    stats.drawCalls = meanDrawCalls;
    // With no frames the percentiles stay 0, and the rank lookup below never indexes an empty
    // vector.
    if (frameMilliseconds.empty()) return stats;
    std::sort(frameMilliseconds.begin(), frameMilliseconds.end());
    auto rank = [&](double p) {
        auto n = static_cast<double>(frameMilliseconds.size());
        // Ranks count from 1, indices from 0: for 10 frames p50 is rank 5, index 4, and p95 is
        // ceil(9.5) = 10, index 9. The floor of 1 keeps the subtraction from wrapping below zero.
        auto i = static_cast<std::size_t>(std::max(1.0, std::ceil(p * n))) - 1;
        return frameMilliseconds[std::min(i, frameMilliseconds.size() - 1)];
    };
    stats.p50 = rank(0.50);
    stats.p95 = rank(0.95);
    stats.p99 = rank(0.99);
    return stats;
}

std::string FormatFrameStats(const FrameStats& stats) {
    char text[160];
    std::snprintf(text, sizeof text, "frames %d: frame time p50 %.2f ms, p95 %.2f ms, p99 %.2f ms; %.1f draw calls per frame",
                  stats.frames, stats.p50, stats.p95, stats.p99, stats.drawCalls);
    return text;
}

int RunWindow(engine::Engine& engine, int width, int height, const std::string& screenshotPath,
              double screenshotAfterSeconds) {
    WindowRun run;
    // A zero or negative size keeps WindowRun's default.
    run.width = width > 0 ? width : run.width;
    run.height = height > 0 ? height : run.height;
    run.screenshotPath = screenshotPath;
    run.screenshotAfterSeconds = screenshotAfterSeconds;
    return RunWindow(engine, run);
}

WindowFront::WindowFront(engine::Engine& engine, const WindowRun& run) : _engine(engine), _run(run) {}

WindowFront::~WindowFront() {
    // The callback holds a raw pointer to this object, so it must not outlive it; the engine
    // itself must outlive the front.
    if (_engine.draw) _engine.draw = nullptr;
}

std::unique_ptr<WindowFront> WindowFront::Open(engine::Engine& engine, const WindowRun& run) {
    engine::WindowOptions options;
    options.width = run.width;
    options.height = run.height;
    options.title = "Quayside";
    std::string error;
    std::unique_ptr<WindowFront> front(new WindowFront(engine, run));
    front->_window = engine::Window::Create(options, error);
    if (!front->_window) {
        std::fprintf(stderr, "quayside: %s\nquayside: run with --headless where there is no display.\n", error.c_str());
        return nullptr;
    }
    engine::gl::RenderSettings settings;
    settings.cacheFolder = run.cacheFolder;
    // Declared after the window in the class, the renderer is destroyed before it.
    front->_renderer = std::make_unique<engine::gl::Renderer>(settings, quayside::look::HarbourLook());
    if (!front->_renderer->Init(error)) {
        std::fprintf(stderr, "quayside: the renderer cannot start: %s\n", error.c_str());
        return nullptr;
    }
    front->_window->AttachInput(&engine.input());
    // The object lives on the heap, so this address stays good when the unique_ptr moves to the
    // caller.
    WindowFront* self = front.get();
    engine.draw = [self] {
        self->_drew = false;
        if (self->_window->minimised()) return;
        self->_renderer->Render(self->_engine.scene(), self->_window->framebufferWidth(),
                                self->_window->framebufferHeight(), self->_engine.clock().unscaledTime);
        self->_drew = true;
    };
    front->_start = engine.clock().unscaledTime;
    // Starting the clock here keeps the set-up time above out of the first frame's length.
    front->_last = Clock::now();
    return front;
}

bool WindowFront::Frame() {
    if (_over || _window->shouldClose() || _engine.isQuitting()) return false;
    auto frameStart = Clock::now();
    _window->PollEvents();
    // Set anew each frame, so a change of vSyncCount by the game takes effect on the next one.
    _window->SetSwapInterval(simulated() ? 0 : _engine.vSyncCount);
    double dt = std::min(std::chrono::duration<double>(frameStart - _last).count(), kMaxFrameSeconds);
    _last = frameStart;
    double seconds = simulated() ? _run.fixedFrameSeconds : dt;
    _drew = false;
    // A supplied step replaces the engine's own frame call, so it has to advance the engine
    // itself.
    if (_run.step) {
        if (std::optional<int> end = _run.step(_engine, seconds)) {
            _result = *end;
            _over = true;
            return false;
        }
    } else {
        _engine.Frame(seconds);
    }
    // The small allowance absorbs rounding: 120 frames of 1/60 s may sum to just under 2.0, which
    // would otherwise delay the picture by a frame.
    if (_drew && simulated() && _engine.clock().unscaledTime - _start + 1e-9 >= _run.screenshotAfterSeconds) {
        if (!SaveScreenshot(*_renderer, _run.screenshotPath)) _result = 1;
        _over = true;
    }
    if (_drew) {
        _renderer->Present(_window->framebufferWidth(), _window->framebufferHeight());
        _window->SwapBuffers();
        // The drawn-frame count advances inside this condition, and only when a frame limit is
        // set; the next line relies on it.
        if (_run.quitAfterFrames > 0 && ++_drawnFrames == 1) PrintFirstFrameShown();
        if (_run.quitAfterFrames > 0 && _drawnFrames >= _run.quitAfterFrames) _over = true;
        // Includes any wait in the swap but not the loop's later sleep; undrawn frames add no
        // sample.
        _frameMilliseconds.push_back(std::chrono::duration<double>(Clock::now() - frameStart).count() * 1000.0);
        _drawCalls += _renderer->lastDrawCalls();
    }
    return !_over;
}

int WindowFront::Close() {
    _engine.draw = nullptr;
    _engine.Quit();
    if (_run.printStats) {
        // The mean is taken before the samples are moved away below.
        double mean = _frameMilliseconds.empty() ? 0.0 : _drawCalls / static_cast<double>(_frameMilliseconds.size());
        std::printf("%s\n", FormatFrameStats(SummariseFrames(std::move(_frameMilliseconds), mean)).c_str());
    }
    return _result;
}

int RunWindow(engine::Engine& engine, const WindowRun& run) {
    std::unique_ptr<WindowFront> front = WindowFront::Open(engine, run);
    if (!front) return kWindowUnavailable;
    FramePacer pacer;
    for (;;) {
        auto frameStart = Clock::now();
        // Leaving here skips the sleep after the last frame.
        if (!front->Frame()) break;
        double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
        pacer.Observe(engine, now);
        // A minimised window sleeps, never spins; a quiet harbour draws at the pacer's lower rate.
        if (!front->simulated() || !front->drew()) {
            // Undrawn frames pass false for the swap, so they sleep out the whole period even with
            // vsync on.
            Pace(engine, frameStart, front->drew(), pacer.Period(FramePeriod(engine), now));
        }
    }
    return front->Close();
}

}  // namespace quayside
