#include "app/window_runner.h"

#include "app/frame_pacer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <time.h>
#include <vector>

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
    if (engine.vSyncCount > 0) return engine.vSyncCount / refresh;
    if (engine.targetFrameRate > 0) return 1.0 / engine.targetFrameRate;
    return 1.0 / refresh;  // no cap asked for: the display rate rather than a busy loop
}

// Sleeps out the rest of the period (the pacer's, which may be longer than the display's).
void Pace(const engine::Engine& engine, Clock::time_point frameStart, bool swapped, double period) {
    double spent = std::chrono::duration<double>(Clock::now() - frameStart).count();
    bool swapBlocks = swapped && engine.vSyncCount > 0 && spent > 0.5 * period;
    if (!swapBlocks && spent < period) {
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
    if (frameMilliseconds.empty()) return stats;
    std::sort(frameMilliseconds.begin(), frameMilliseconds.end());
    auto rank = [&](double p) {
        auto n = static_cast<double>(frameMilliseconds.size());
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
    run.width = width > 0 ? width : run.width;
    run.height = height > 0 ? height : run.height;
    run.screenshotPath = screenshotPath;
    run.screenshotAfterSeconds = screenshotAfterSeconds;
    return RunWindow(engine, run);
}

int RunWindow(engine::Engine& engine, const WindowRun& run) {
    engine::WindowOptions options;
    options.width = run.width;
    options.height = run.height;
    std::string error;
    auto window = engine::Window::Create(options, error);
    if (!window) {
        std::fprintf(stderr, "quayside: %s\nquayside: run with --headless where there is no display.\n", error.c_str());
        return kWindowUnavailable;
    }
    engine::gl::RenderSettings settings;
    settings.cacheFolder = run.cacheFolder;
    engine::gl::Renderer renderer(settings);
    if (!renderer.Init(error)) {
        std::fprintf(stderr, "quayside: the renderer cannot start: %s\n", error.c_str());
        return kWindowUnavailable;
    }
    window->AttachInput(&engine.input());
    bool drew = false;
    engine.draw = [&] {
        drew = false;
        if (window->minimised()) return;
        renderer.Render(engine.scene(), window->framebufferWidth(), window->framebufferHeight(),
                        engine.clock().unscaledTime);
        drew = true;
    };

    const bool simulated = !run.screenshotPath.empty();
    std::vector<double> frameMilliseconds;
    double drawCalls = 0.0;
    int result = 0;
    int drawnFrames = 0;
    FramePacer pacer;
    double start = engine.clock().unscaledTime;
    auto last = Clock::now();
    while (!window->shouldClose() && !engine.isQuitting()) {
        auto frameStart = Clock::now();
        window->PollEvents();
        window->SetSwapInterval(simulated ? 0 : engine.vSyncCount);
        if (run.beforeFrame) {
            if (auto failure = run.beforeFrame(engine)) {
                std::fprintf(stderr, "quayside: %s\n", failure->c_str());
                result = 2;
                break;
            }
        }
        double dt = std::min(std::chrono::duration<double>(frameStart - last).count(), kMaxFrameSeconds);
        last = frameStart;
        engine.Frame(simulated ? run.fixedFrameSeconds : dt);

        if (drew && simulated && engine.clock().unscaledTime - start + 1e-9 >= run.screenshotAfterSeconds) {
            if (!SaveScreenshot(renderer, run.screenshotPath)) result = 1;
            window->RequestClose();
        }
        if (drew) {
            renderer.Present(window->framebufferWidth(), window->framebufferHeight());
            window->SwapBuffers();
            if (run.quitAfterFrames > 0 && ++drawnFrames == 1) PrintFirstFrameShown();
            if (run.quitAfterFrames > 0 && drawnFrames >= run.quitAfterFrames) window->RequestClose();
            frameMilliseconds.push_back(std::chrono::duration<double>(Clock::now() - frameStart).count() * 1000.0);
            drawCalls += renderer.lastDrawCalls();
        }
        double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
        pacer.Observe(engine, now);
        if (!simulated || !drew) Pace(engine, frameStart, drew, pacer.Period(FramePeriod(engine), now));  // never spins
    }
    engine.draw = nullptr;
    engine.Quit();
    if (run.printStats) {
        double mean = frameMilliseconds.empty() ? 0.0 : drawCalls / static_cast<double>(frameMilliseconds.size());
        std::printf("%s\n", FormatFrameStats(SummariseFrames(std::move(frameMilliseconds), mean)).c_str());
    }
    return result;
}

}  // namespace quayside
