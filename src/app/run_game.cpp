/*
 * Opens a GameRun and drives it to its end by one of two loops: RunWindow calls its step for a
 * window, while the headless loop here steps it by a fixed frame length until it gives a result or
 * a signal asks it to stop. Where both are called, Finish comes before LostRecords, whose value is
 * the exit code when nothing else failed.
 */
#include "app/run_game.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "app/game_run.h"
#include "app/window_runner.h"
#include "platform/render/gl/baked_cache.h"

namespace quayside {
namespace {

volatile std::sig_atomic_t stopRequested = 0;
// Little is allowed inside a signal handler, so it only sets a flag, which the headless loop reads
// before each step.
extern "C" void OnStopSignal(int) { stopRequested = 1; }

}  // namespace

int RunGame(const Options& options) {
    // SIGTERM or SIGINT ends a headless run as its clock would: the store synced, the table
    // and the timing printed, exit code 0.
    if (options.headless) {
        std::signal(SIGTERM, OnStopSignal);
        std::signal(SIGINT, OnStopSignal);
    }
    int exitCode = 0;
    std::unique_ptr<GameRun> run = GameRun::Open(options, exitCode);
    if (!run) return exitCode;
    engine::Engine& engine = run->engine();
    if (!options.headless) {
        WindowRun window;
        window.width = options.windowWidth;
        window.height = options.windowHeight;
        window.screenshotPath = options.screenshotPath;
        window.screenshotAfterSeconds = options.screenshotSeconds;
        window.fixedFrameSeconds = options.frameSeconds;
        window.quitAfterFrames = options.quitAfterFrames;
        window.cacheFolder = engine::gl::DefaultCacheFolder("quayside");
        window.step = [&](engine::Engine&, double seconds) { return run->Step(seconds); };
        int code = RunWindow(engine, window);
        run->Finish();
        int lost = run->LostRecords();
        return code != 0 ? code : lost;
    }

    run->OpenAudio();
    auto wallStart = std::chrono::steady_clock::now();
    std::optional<int> result;
    // A stop leaves `result` empty, which counts below as an ordinary end.
    while (!stopRequested && !(result = run->Step(options.frameSeconds))) {
        // Sound plays in real time, so a run that is heard keeps the simulated clock to it.
        if (options.audio) {
            // The deadline counts from the start of the run, not from the last frame, so a late
            // wake-up is made good and does not add up.
            std::this_thread::sleep_until(wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                          std::chrono::duration<double>(engine.clock().unscaledTime)));
        }
    }
    if (result && *result != 0) return *result;
    run->Finish();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("simulated %.3f s in %.3f s wall time\n", engine.clock().unscaledTime, wall);
    return run->LostRecords();
}

}  // namespace quayside
