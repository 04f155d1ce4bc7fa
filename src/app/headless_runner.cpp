/*
 * Builds one game from the options and plays it, either by handing the engine to the window's loop
 * or by stepping frames of a fixed simulated length here. What the options name is loaded and
 * checked first, so a bad catalogue or script ends the run before an engine exists. Script and
 * autoplayer both act through the engine's input, the script before each frame and the autoplayer
 * from inside it.
 */
#include "app/headless_runner.h"

#include <algorithm>
#include <chrono>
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
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/engine/engine.h"
#include "scene/harbour_scene.h"
#include "scene/sound_synthesis.h"

namespace quayside {
namespace {

// Simulated seconds allowed for each level asked for: 3 levels give 900 s, and a count of 0 still
// gets 300 s because RunGame raises it to at least 1.
constexpr double kAutoplaySecondsPerLevel = 300.0;

using namespace engine;

// Problems are printed even when the catalogue loads, because warnings alone leave it usable.
std::optional<Catalogue> LoadLevels(const Options& options) {
    std::string path = options.levelsPath.empty() ? DefaultCataloguePath() : options.levelsPath;
    CatalogueLoad load = LoadCatalogue(path, kCameraPresetCount);
    for (const LevelProblem& problem : load.problems) {
        std::cerr << (problem.isError ? "error: " : "warning: ") << problem.message << "\n";
    }
    if (!load.catalogue) std::cerr << "quayside: the level catalogue " << path << " is not valid; not starting.\n";
    return load.catalogue;
}

// An empty result means the reason is already on stderr, so the caller only has to return its exit
// code.
std::optional<ScriptPlayer> LoadScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "quayside: cannot read the script " << path << "\n";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    ScriptParse parse = ParseScript(text.str());
    if (!parse.error.empty()) {
        std::cerr << "quayside: " << path << ": " << parse.error << "\n";
        return std::nullopt;
    }
    return ScriptPlayer(std::move(parse.commands));
}

}  // namespace

int RunGame(const Options& options) {
    std::optional<Catalogue> catalogue = LoadLevels(options);
    if (!catalogue) return 2;
    std::optional<ScriptPlayer> script;
    if (!options.scriptPath.empty()) {
        script = LoadScript(options.scriptPath);
        if (!script) return 2;
    }

    std::string prefsPath = options.prefsPath.empty() ? Prefs::DefaultPath() : options.prefsPath;
    Engine engine(Prefs::OpenFile(prefsPath));
    std::string prefsFolder = std::filesystem::path(prefsPath).parent_path().string();
    // A bare file name has no parent folder, and the current one stands in for it.
    AnalyticsFile analyticsFile(prefsFolder.empty() ? "." : prefsFolder);
    engine.refreshRate = options.refreshRate;
    engine.input().SetScreenSize(options.screenWidth, options.screenHeight);
    std::unique_ptr<TraceWriter> trace;
    if (!options.tracePath.empty()) {
        trace = std::make_unique<TraceWriter>(options.tracePath, engine);
        if (!trace->ok()) {
            std::cerr << "quayside: cannot write the trace " << options.tracePath << "\n";
            return 2;
        }
    }
    // Seeded before the scene is built, so that random draws made while building follow the seed
    // as well.
    Random::InitState(options.seed ? *options.seed
                                   : static_cast<std::uint64_t>(
                                         std::chrono::system_clock::now().time_since_epoch().count()));
    // The window is played aloud; a headless run only when asked. After the trace, so a
    // missing device's warning is in it; before the scene, whose first frames start the music.
    std::optional<DeviceAudio> deviceAudio;
    if (!options.headless || options.audio) deviceAudio.emplace(SynthesiseSoundBank());
    BuildHarbourScene(engine, *catalogue, options.tester);
    if (options.headless) SetBoardFraming(engine, false);  // nothing is drawn: the preset cameras
    std::optional<Autoplayer> autoplayer;
    if (options.autoplay) {
        autoplayer.emplace(options.levelsToPlay);
        // The hook refers to locals of this function, so frames may run only while RunGame is
        // still on the stack.
        engine.pollInput = [&] { autoplayer->Step(engine); };
    }
    if (!options.headless) {
        return RunWindow(engine, options.windowWidth, options.windowHeight, options.screenshotPath,
                         options.screenshotSeconds);
    }

    // An autoplay run ends with its levels; the clock is only its safety net.
    double seconds = options.seconds.value_or(options.autoplay ? kAutoplaySecondsPerLevel * std::max(1, options.levelsToPlay)
                                                               : kDefaultHeadlessSeconds);
    // Taken after the scene is built, so set-up time counts neither in the printed wall time nor
    // in the pacing of a heard run.
    auto wallStart = std::chrono::steady_clock::now();
    // The epsilon absorbs rounding in the summed frame times, which could otherwise leave the
    // clock a hair short of the end and cost one extra frame.
    while (engine.clock().unscaledTime + kTimeEpsilon < seconds) {
        if (script) {
            if (auto error = script->Step(engine)) {
                std::cerr << "quayside: " << options.scriptPath << ": " << *error << "\n";
                return 2;
            }
        }
        engine.Frame(options.frameSeconds);
        // Tested after the frame because the autoplayer records its results during it.
        if (autoplayer && autoplayer->finished()) break;
        // Sound plays in real time, so a run that is heard keeps the simulated clock to it.
        if (options.audio) {
            // The deadline is counted from the start of the run rather than from the last frame,
            // so small oversleeps do not add up and a slow frame is caught up by shorter waits
            // after it.
            std::this_thread::sleep_until(wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                          std::chrono::duration<double>(engine.clock().unscaledTime)));
        }
    }
    engine.Quit();
    if (autoplayer) std::fputs(autoplayer->Table().c_str(), stdout);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("simulated %.3f s in %.3f s wall time\n", engine.clock().unscaledTime, wall);
    return 0;
}

}  // namespace quayside
