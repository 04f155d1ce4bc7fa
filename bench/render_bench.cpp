// The cost of a displayed frame: the busiest shipped level played in a real 540 x 960 window
// (under Xvfb, Mesa's software renderer) while a finger carries a cube round the board, so
// the candidate search, the highlight, the passengers and the interface all run. Each frame
// is timed from the start of the game's frame to the end of the GPU's work (glFinish after
// the swap); prints the median and p99 frame time and the draw calls per frame, and the CPU
// time a frame costs across all the software renderer's threads (steadier than the wall
// clock on a busy machine, so better for comparing changes). The baseline is the empty-frame
// floor measured beside it in the same window: a frame that only clears and swaps, timed the
// same way; the goals are ratios to it. A few frames more count the fragments each pass
// writes, the overdraw.
//
//   render_bench [--frames N] [--window WxH] [--msaa SAMPLES] [--shadow-map PIXELS]
//                [--screenshot FILE] [--no-idle]
//
// --screenshot saves the last timed frame, to compare a change's look with the figures;
// --no-idle leaves out the twenty seconds of idle against busy, for quick comparisons.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <time.h>

#include "app/frame_pacer.h"
#include "app/options.h"
#include "app/window_runner.h"
#include "flow/level_file.h"
#include "look/harbour_look.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_compat.h"
#include "platform/render/gl/image_io.h"
#include "platform/render/gl/renderer.h"
#include "platform/window/window.h"
#include "scene/harbour_scene.h"

namespace {

using namespace engine;
using namespace quayside;
using WallClock = std::chrono::steady_clock;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The most cells, then the most cubes (spawners' waiting ones included).
LevelData Busiest(const Catalogue& catalogue) {
    auto weight = [](const LevelData& level) {
        int cubes = 0;
        for (const auto& line : level.lines) {
            for (const CellLayout& cell : line) cubes += cell.cube != Colors::None;
        }
        for (const SpawnerLayout& spawner : level.spawners) cubes += static_cast<int>(spawner.cubes.size());
        return level.lineCount() * level.rowCount() * 1000 + cubes;
    };
    return *std::max_element(catalogue.levels.begin(), catalogue.levels.end(),
                             [&](const LevelData& a, const LevelData& b) { return weight(a) < weight(b); });
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600, width = 540, height = 960;
    gl::RenderSettings settings;
    std::string screenshot;
    bool idle = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-idle") == 0) {
            idle = false;
            continue;
        }
        if (i + 1 >= argc) break;
        const char* option = argv[i];
        const char* value = argv[++i];
        if (std::strcmp(option, "--frames") == 0) frames = std::max(10, std::atoi(value));
        if (std::strcmp(option, "--msaa") == 0) settings.msaaSamples = std::max(0, std::atoi(value));
        if (std::strcmp(option, "--shadow-map") == 0) settings.shadowMapSize = std::max(64, std::atoi(value));
        if (std::strcmp(option, "--screenshot") == 0) screenshot = value;
        if (std::strcmp(option, "--window") == 0 && !ParseSize(value, width, height)) {
            std::fprintf(stderr, "render_bench: --window needs WIDTHxHEIGHT\n");
            return 2;
        }
    }
    Log::SetEchoToStderr(false);
    CatalogueLoad load = LoadCatalogue(DefaultCataloguePath(), kCameraPresetCount);
    if (!load.catalogue || load.catalogue->levels.empty()) {
        std::fprintf(stderr, "render_bench: the shipped catalogue does not load\n");
        return 2;
    }
    Catalogue busiest;
    busiest.levels = {Busiest(*load.catalogue)};
    const LevelData& level = busiest.levels.front();

    Engine engine;
    WindowOptions options;
    options.width = width;
    options.height = height;
    std::string error;
    auto window = Window::Create(options, error);
    if (!window) {
        std::fprintf(stderr, "render_bench: %s (run it under xvfb-run)\n", error.c_str());
        return 3;
    }
    gl::Renderer renderer(settings, look::HarbourLook());
    auto initStart = WallClock::now();
    if (!renderer.Init(error)) {
        std::fprintf(stderr, "render_bench: the renderer cannot start: %s\n", error.c_str());
        return 3;
    }
    window->AttachInput(&engine.input());
    window->SetSwapInterval(0);
    bool draw = false;
    engine.draw = [&] {
        if (draw) renderer.Render(engine.scene(), window->framebufferWidth(), window->framebufferHeight(), engine.clock().unscaledTime);
    };
    // The first frame also paints the icon atlas.
    renderer.Render(engine.scene(), window->framebufferWidth(), window->framebufferHeight(), 0.0);
    glFinish();
    double startMs = std::chrono::duration<double, std::milli>(WallClock::now() - initStart).count();
    BuildHarbourScene(engine, busiest);
    // Past the loading cover, with the passengers out on the road.
    for (int i = 0; i < 240; ++i) engine.Frame(1.0 / 60.0);

    // The floor: frames of the same size that only clear and swap.
    std::vector<double> floorMs;
    for (int i = 0; i < std::max(100, frames / 2); ++i) {
        auto start = WallClock::now();
        window->PollEvents();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, window->framebufferWidth(), window->framebufferHeight());
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window->SwapBuffers();
        glFinish();
        floorMs.push_back(std::chrono::duration<double, std::milli>(WallClock::now() - start).count());
    }
    FrameStats floor = SummariseFrames(floorMs, 0.0);

    // A finger on the board's middle cube, carrying it round in circles for the whole run.
    Vec2 centre = Vec2(Camera::main()->WorldToScreenPoint({0.5f, 0.3f, 0.5f}));
    engine.input().QueuePointer({PointerEvent::Kind::Press, centre});
    draw = true;
    std::vector<double> milliseconds;
    double drawCalls = 0.0;
    int meshes = 0, quads = 0, triangles = 0, shadowTriangles = 0;
    double cpuStart = ProcessCpuSeconds(), mainStart = ThreadCpuSeconds();
    for (int i = 0; i < frames; ++i) {
        float phase = static_cast<float>(i) * 0.05f;
        Vec2 at = centre + Vec2(std::cos(phase), std::sin(phase)) * (0.18f * static_cast<float>(width));
        auto start = WallClock::now();
        window->PollEvents();
        engine.input().QueuePointer({PointerEvent::Kind::Move, at});
        engine.Frame(1.0 / 60.0);
        renderer.Present(window->framebufferWidth(), window->framebufferHeight());
        window->SwapBuffers();
        glFinish();
        milliseconds.push_back(std::chrono::duration<double, std::milli>(WallClock::now() - start).count());
        drawCalls += renderer.lastDrawCalls();
        meshes = std::max(meshes, renderer.lastStats().meshInstances);
        triangles = std::max(triangles, renderer.lastStats().triangles);
        shadowTriangles = std::max(shadowTriangles, renderer.lastStats().shadowTriangles);
        quads = std::max(quads, renderer.lastStats().uiQuads);
    }
    double cpuPerFrame = (ProcessCpuSeconds() - cpuStart) * 1000.0 / frames;
    double mainPerFrame = (ThreadCpuSeconds() - mainStart) * 1000.0 / frames;
    if (!screenshot.empty()) {
        std::vector<std::uint8_t> rgba;
        int shotWidth = 0, shotHeight = 0;
        if (!renderer.ReadPixels(rgba, shotWidth, shotHeight) || !gl::WritePng(screenshot, rgba, shotWidth, shotHeight)) {
            std::fprintf(stderr, "render_bench: cannot save the screenshot %s\n", screenshot.c_str());
        }
    }

    // Overdraw: the fragments each pass writes, over a few frames of the same play.
    renderer.settings().countFragments = true;
    constexpr int kCountedFrames = 10;
    std::array<double, static_cast<std::size_t>(gl::RenderPass::Count)> fragments{};
    for (int i = 0; i < kCountedFrames; ++i) {
        window->PollEvents();
        engine.input().QueuePointer({PointerEvent::Kind::Move, centre});
        engine.Frame(1.0 / 60.0);
        for (std::size_t p = 0; p < fragments.size(); ++p) fragments[p] += static_cast<double>(renderer.lastStats().fragments[p]);
    }
    renderer.settings().countFragments = false;
    double pixels = static_cast<double>(window->framebufferWidth()) * window->framebufferHeight() *
                    std::max(1, renderer.msaaSamples()) * kCountedFrames;
    auto twoPlaces = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", v);
        return std::string(text);
    };
    std::string passes;
    double onScreen = 0.0;
    for (std::size_t p = 1; p < fragments.size(); ++p) {
        onScreen += fragments[p] / pixels;
        passes += std::string(p > 1 ? ", " : "") + gl::kRenderPassNames[p] + " " + twoPlaces(fragments[p] / pixels);
    }
    int shadowSide = std::max(renderer.lastStats().shadowTexels, 1);
    double shadowTexels = static_cast<double>(shadowSide) * shadowSide * kCountedFrames;

    // Idle against busy, in real time as the window runs: ten seconds of the finger carrying
    // the cube, then, after the release and a quiet lead-in, ten seconds of nothing but the
    // harbour's ambient motion, each paced as the window's loop paces (frame_pacer.h).
    FramePacer pacer;
    auto paced = [&](double seconds, bool finger, int& drawn) {
        auto phaseStart = WallClock::now();
        double cpu = ProcessCpuSeconds();
        drawn = 0;
        for (int i = 0;; ++i) {
            auto start = WallClock::now();
            double now = std::chrono::duration<double>(start - phaseStart).count();
            if (now >= seconds) break;
            window->PollEvents();
            if (finger) {
                float phase = static_cast<float>(i) * 0.05f;
                engine.input().QueuePointer(
                    {PointerEvent::Kind::Move, centre + Vec2(std::cos(phase), std::sin(phase)) * (0.18f * static_cast<float>(width))});
            }
            engine.Frame(1.0 / 60.0);
            renderer.Present(window->framebufferWidth(), window->framebufferHeight());
            window->SwapBuffers();
            ++drawn;
            double after = std::chrono::duration<double>(WallClock::now().time_since_epoch()).count();
            pacer.Observe(engine, after);
            std::this_thread::sleep_until(start + std::chrono::duration_cast<WallClock::duration>(
                                                      std::chrono::duration<double>(pacer.Period(1.0 / 60.0, after))));
        }
        return ProcessCpuSeconds() - cpu;
    };
    int busyFrames = 0, idleFrames = 0, leadFrames = 0;
    double busyCpu = 0.0, idleCpu = 0.0;
    if (idle) {
        busyCpu = paced(10.0, true, busyFrames);
        engine.input().QueuePointer({PointerEvent::Kind::Release, centre});
        paced(3.0, false, leadFrames);
        idleCpu = paced(10.0, false, idleFrames);
    }
    engine.draw = nullptr;

    FrameStats stats = SummariseFrames(milliseconds, drawCalls / frames);
    const char* gl = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string edges = renderer.msaaSamples() > 1 ? std::to_string(renderer.msaaSamples()) + "x MSAA" : "smoothing pass";
    std::printf("render_bench: %s (%s, %d x %d cells) at %d x %d on %s; edges by %s, %d shadow map\n", level.name.c_str(),
                level.file.c_str(), level.lineCount(), level.rowCount(), width, height, gl ? gl : "an unknown renderer",
                edges.c_str(), renderer.settings().shadowMapSize);
    std::printf("  median %.2f ms, p95 %.2f ms, p99 %.2f ms over %d frames; %.1f draw calls per frame "
                "(%d mesh instances, %d interface quads)\n",
                stats.p50, stats.p95, stats.p99, stats.frames, stats.drawCalls, meshes, quads);
    std::printf("  %d triangles in the scene and %d in the shadow map a frame, before culling\n", triangles, shadowTriangles);
    std::printf("  %.2f ms of CPU time per frame, all threads; %.2f ms of it the main thread's (the game and the "
                "renderer's serial part); %.0f ms to start the renderer\n",
                cpuPerFrame, mainPerFrame, startMs);
    double medianRatio = stats.p50 / std::max(floor.p50, 1e-6), p99Ratio = stats.p99 / std::max(floor.p50, 1e-6);
    std::printf("  empty-frame floor (clear and swap, %d x %d, baseline) median %.2f ms, p99 %.2f ms\n", width, height,
                floor.p50, floor.p99);
    std::printf("  median %.1f x the floor (goal: at most 6): %s; p99 %.1f x the floor (goal: at most 10): %s\n", medianRatio,
                medianRatio <= 6.0 ? "met" : "NOT met", p99Ratio, p99Ratio <= 10.0 ? "met" : "NOT met");
    std::printf("  overdraw: %.2f fragments a pixel (%s); the shadow map %.2f a texel of the %d x %d the board needs "
                "of its %d x %d\n",
                onScreen, passes.c_str(), fragments[0] / shadowTexels, shadowSide, shadowSide, renderer.settings().shadowMapSize,
                renderer.settings().shadowMapSize);
    double loadAverage = 0.0;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &loadAverage) != 1) loadAverage = 0.0;
        std::fclose(file);
    }
    // The wall clock's goal holds for a quiet machine; the load says how quiet this one was.
    std::printf("  goal: median under 8 ms on a quiet machine: %s (load average %.1f on %u cores)\n",
                stats.p50 < 8.0 ? "met" : "NOT met", loadAverage, std::thread::hardware_concurrency());
    if (!idle) return 0;
    double idleRatio = idleCpu / std::max(busyCpu, 1e-6);
    std::printf("  CPU of 10 idle s %.2f s (%d frames) against 10 busy s (baseline) %.2f s (%d frames): %.2f "
                "(goal: at most 0.33): %s\n",
                idleCpu, idleFrames, busyCpu, busyFrames, idleRatio, idleRatio <= 1.0 / 3.0 ? "met" : "NOT met");
    return 0;
}
