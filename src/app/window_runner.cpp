#include "app/window_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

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

void Pace(const engine::Engine& engine, Clock::time_point frameStart, bool swapped) {
    double period = FramePeriod(engine);
    double spent = std::chrono::duration<double>(Clock::now() - frameStart).count();
    bool swapBlocks = swapped && engine.vSyncCount > 0 && spent > 0.5 * period;
    if (!swapBlocks && spent < period) {
        std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(period)));
    }
}

}  // namespace

int RunWindow(engine::Engine& engine, int width, int height, const std::string& screenshotPath,
              double screenshotAfterSeconds) {
    engine::WindowOptions options;
    if (width > 0) options.width = width;
    if (height > 0) options.height = height;
    std::string error;
    auto window = engine::Window::Create(options, error);
    if (!window) {
        std::fprintf(stderr, "quayside: %s\nquayside: run with --headless where there is no display.\n", error.c_str());
        return kWindowUnavailable;
    }
    engine::gl::Renderer renderer;
    if (!renderer.Init(error)) {
        std::fprintf(stderr, "quayside: the renderer cannot start: %s\n", error.c_str());
        return kWindowUnavailable;
    }
    window->AttachInput(&engine.input());
    engine.draw = [&] {
        if (window->minimised()) return;
        renderer.Render(engine.scene(), window->framebufferWidth(), window->framebufferHeight(),
                        engine.clock().unscaledTime);
    };

    int result = 0;
    double start = engine.clock().unscaledTime;
    auto last = Clock::now();
    while (!window->shouldClose() && !engine.isQuitting()) {
        auto frameStart = Clock::now();
        window->PollEvents();
        window->SetSwapInterval(engine.vSyncCount);
        double dt = std::min(std::chrono::duration<double>(frameStart - last).count(), kMaxFrameSeconds);
        last = frameStart;
        engine.Frame(dt);

        bool visible = !window->minimised();
        if (visible && !screenshotPath.empty() && engine.clock().unscaledTime - start >= screenshotAfterSeconds) {
            std::vector<std::uint8_t> pixels;
            int w = 0, h = 0;
            if (renderer.ReadPixels(pixels, w, h) && engine::gl::WritePng(screenshotPath, pixels, w, h)) {
                std::printf("saved %s (%dx%d)\n", screenshotPath.c_str(), w, h);
            } else {
                std::fprintf(stderr, "quayside: cannot save the screenshot %s\n", screenshotPath.c_str());
                result = 1;
            }
            window->RequestClose();
        }
        if (visible) {
            renderer.Present(window->framebufferWidth(), window->framebufferHeight());
            window->SwapBuffers();
        }
        Pace(engine, frameStart, visible);
    }
    engine.draw = nullptr;
    engine.Quit();
    return result;
}

}  // namespace quayside
