#include "app/headless_runner.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include "app/analytics_file.h"
#include "app/autoplayer.h"
#include "app/script.h"
#include "app/trace.h"
#include "app/window_runner.h"
#include "flow/level_file.h"
#include "platform/audio/openal/openal_backend.h"
#include "platform/core/bounded_input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/engine/engine.h"
#include "platform/render/gl/baked_cache.h"
#include "scene/harbour_scene.h"
#include "scene/sound_synthesis.h"

namespace quayside {
namespace {

constexpr double kAutoplaySecondsPerLevel = 300.0;
constexpr std::size_t kMaxScriptBytes = 1u << 20;

volatile std::sig_atomic_t stopRequested = 0;
extern "C" void OnStopSignal(int) { stopRequested = 1; }

using namespace engine;

std::optional<Catalogue> LoadLevels(const Options& options) {
    std::string path = options.levelsPath.empty() ? DefaultCataloguePath() : options.levelsPath;
    CatalogueLoad load = LoadCatalogue(path, kCameraPresetCount);
    for (const LevelProblem& problem : load.problems) {
        std::cerr << (problem.isError ? "error: " : "warning: ") << problem.message << "\n";
    }
    if (!load.catalogue) std::cerr << "quayside: the level catalogue " << path << " is not valid; not starting.\n";
    return load.catalogue;
}

std::optional<ScriptPlayer> LoadScript(const std::string& path) {
    std::string text, why;
    switch (ReadRegularFile(path, kMaxScriptBytes, text, why)) {
        case FileRead::Ok: break;
        case FileRead::Missing: why = "no such file"; [[fallthrough]];
        case FileRead::Failed:
            std::cerr << "quayside: cannot read the script " << path << ": " << why << "\n";
            return std::nullopt;
    }
    ScriptParse parse = ParseScript(text);
    if (!parse.error.empty()) {
        std::cerr << "quayside: " << path << ": " << parse.error << "\n";
        return std::nullopt;
    }
    return ScriptPlayer(std::move(parse.commands));
}

}  // namespace

int RunGame(const Options& options) {
    // SIGTERM or SIGINT ends a headless run as its clock would: the store synced, the table
    // and the timing printed, exit code 0.
    if (options.headless) {
        std::signal(SIGTERM, OnStopSignal);
        std::signal(SIGINT, OnStopSignal);
    }
    std::optional<Catalogue> catalogue = LoadLevels(options);
    if (!catalogue) return 2;
    std::optional<ScriptPlayer> script;
    if (!options.scriptPath.empty()) {
        script = LoadScript(options.scriptPath);
        if (!script) return 2;
    }

    std::string prefsPath = options.prefsPath.empty() ? Prefs::DefaultPath() : options.prefsPath;
    Engine engine(Prefs::OpenFile(prefsPath));
    // Routine saves (a counter at every pick-up) never make a frame wait on the disk; a win,
    // a balance and the quit are still written and synced before they are reported.
    engine.prefs().StartBackgroundWriter();
    std::string prefsFolder = std::filesystem::path(prefsPath).parent_path().string();
    AnalyticsFile analyticsFile(prefsFolder.empty() ? "." : prefsFolder);
    engine.refreshRate = options.refreshRate;
    engine.input().SetScreenSize(options.screenWidth, options.screenHeight);
    std::unique_ptr<TraceWriter> trace;
    if (!options.tracePath.empty()) {
        trace = std::make_unique<TraceWriter>(options.tracePath, engine);
        if (!trace->ok()) {
            std::cerr << "quayside: cannot write the trace " << options.tracePath << ": " << trace->error() << "\n";
            return 2;
        }
    }
    Random::InitState(options.seed ? *options.seed
                                   : static_cast<std::uint64_t>(
                                         std::chrono::system_clock::now().time_since_epoch().count()));
    // The window is played aloud; a headless run only when asked. After the trace, so a
    // missing device's warning is in it; before the scene, whose first frames start the music.
    // The bank is made while the scene is built and the window opens; the first sound waits
    // for it.
    std::optional<DeviceAudio> deviceAudio;
    if (!options.headless || options.audio) deviceAudio.emplace([] { return SynthesiseSoundBank(); });
    BuildHarbourScene(engine, *catalogue, options.tester);
    std::optional<Autoplayer> autoplayer;
    if (options.autoplay) {
        autoplayer.emplace(options.levelsToPlay);
        engine.pollInput = [&] { autoplayer->Step(engine); };
    }
    // A record that could not be written is said once, at the end, and fails the run.
    auto lostRecords = [&] {
        int code = 0;
        if (trace && trace->failed()) {
            std::cerr << "quayside: writing the trace " << options.tracePath << " failed: " << trace->error()
                      << "; the trace is incomplete\n";
            code = 1;
        }
        if (analyticsFile.failed()) {
            std::cerr << "quayside: writing " << analyticsFile.path() << " failed; the analytics record is incomplete\n";
            code = 1;
        }
        return code;
    };
    if (!options.headless) {
        WindowRun run;
        run.width = options.windowWidth;
        run.height = options.windowHeight;
        run.screenshotPath = options.screenshotPath;
        run.screenshotAfterSeconds = options.screenshotSeconds;
        run.quitAfterFrames = options.quitAfterFrames;
        run.cacheFolder = gl::DefaultCacheFolder();
        // The device opens (and the file of a wave device starts) just before the first frame.
        run.beforeFrame = [&](Engine&) -> std::optional<std::string> {
            if (deviceAudio) deviceAudio->Open();
            return std::nullopt;
        };
        int code = RunWindow(engine, run);
        int lost = lostRecords();
        return code != 0 ? code : lost;
    }

    // An autoplay run ends with its levels; the clock is only its safety net.
    double seconds = options.seconds.value_or(options.autoplay ? kAutoplaySecondsPerLevel * std::max(1, options.levelsToPlay)
                                                               : kDefaultHeadlessSeconds);
    if (deviceAudio) deviceAudio->Open();
    auto wallStart = std::chrono::steady_clock::now();
    while (engine.clock().unscaledTime + kTimeEpsilon < seconds && !stopRequested) {
        if (script) {
            if (auto error = script->Step(engine)) {
                std::cerr << "quayside: " << options.scriptPath << ": " << *error << "\n";
                return 2;
            }
        }
        engine.Frame(options.frameSeconds);
        if (autoplayer && autoplayer->finished()) break;
        if (trace && trace->failed()) break;  // a run that is traced is worth nothing untraced
        // Sound plays in real time, so a run that is heard keeps the simulated clock to it.
        if (options.audio) {
            std::this_thread::sleep_until(wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                          std::chrono::duration<double>(engine.clock().unscaledTime)));
        }
    }
    engine.Quit();
    if (autoplayer) std::fputs(autoplayer->Table().c_str(), stdout);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("simulated %.3f s in %.3f s wall time\n", engine.clock().unscaledTime, wall);
    return lostRecords();
}

}  // namespace quayside
