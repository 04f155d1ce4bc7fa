#include "app/game_run.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/core/bounded_input.h"
#include "platform/core/random.h"
#include "scene/harbour_scene.h"
#include "scene/sound_synthesis.h"

namespace quayside {
namespace {

constexpr double kAutoplaySecondsPerLevel = 300.0;
constexpr std::size_t kMaxScriptBytes = 1u << 20;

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
    switch (engine::ReadRegularFile(path, kMaxScriptBytes, text, why)) {
        case engine::FileRead::Ok: break;
        case engine::FileRead::Missing: why = "no such file"; [[fallthrough]];
        case engine::FileRead::Failed:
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

std::unique_ptr<GameRun> GameRun::Open(const Options& options, int& exitCode) {
    exitCode = 2;
    std::unique_ptr<GameRun> run(new GameRun());
    run->_options = options;
    run->_catalogue = LoadLevels(options);
    if (!run->_catalogue) return nullptr;
    if (!options.scriptPath.empty()) {
        run->_script = LoadScript(options.scriptPath);
        if (!run->_script) return nullptr;
    }

    std::string prefsPath = options.prefsPath.empty() ? engine::Prefs::DefaultPath("quayside") : options.prefsPath;
    run->_engine = std::make_unique<engine::Engine>(engine::Prefs::OpenFile(prefsPath));
    engine::Engine& engine = *run->_engine;
    // Routine saves (a counter at every pick-up) never make a frame wait on the disk; a win,
    // a balance and the quit are still written and synced before they are reported.
    engine.prefs().StartBackgroundWriter();
    std::string prefsFolder = std::filesystem::path(prefsPath).parent_path().string();
    run->_analyticsFile = std::make_unique<AnalyticsFile>(prefsFolder.empty() ? "." : prefsFolder);
    engine.refreshRate = options.refreshRate;
    engine.input().SetScreenSize(options.screenWidth, options.screenHeight);
    if (!options.tracePath.empty()) {
        run->_trace = std::make_unique<TraceWriter>(options.tracePath, engine);
        if (!run->_trace->ok()) {
            std::cerr << "quayside: cannot write the trace " << options.tracePath << ": " << run->_trace->error()
                      << "\n";
            return nullptr;
        }
    }
    engine::Random::InitState(options.seed ? *options.seed
                                           : static_cast<std::uint64_t>(
                                                 std::chrono::system_clock::now().time_since_epoch().count()));
    // The window is played aloud; a headless run only when asked. After the trace, so a
    // missing device's warning is in it; before the scene, whose first frames start the music.
    // The bank is made while the scene is built and the window opens; the device opens just
    // before the first frame, and the first sound waits for the bank.
    if (!options.headless || options.audio) run->_deviceAudio.emplace([] { return SynthesiseSoundBank(); });
    BuildHarbourScene(engine, *run->_catalogue, options.tester);
    if (options.headless) SetBoardFraming(engine, false);  // nothing is drawn: the preset cameras
    if (options.autoplay) {
        run->_autoplayer.emplace(options.levelsToPlay);
        GameRun* self = run.get();
        engine.pollInput = [self] { self->_autoplayer->Step(*self->_engine); };
    }
    // An autoplay run ends with its levels, the clock only its safety net; a window plays
    // until it is closed unless a length is asked for.
    run->_hasEnd = options.seconds || options.headless;
    if (options.seconds) {
        run->_endSeconds = *options.seconds;
    } else if (options.headless) {
        run->_endSeconds = options.autoplay ? kAutoplaySecondsPerLevel * std::max(1, options.levelsToPlay)
                                            : kDefaultHeadlessSeconds;
    }
    exitCode = 0;
    return run;
}

GameRun::~GameRun() {
    // The autoplayer's hook points into this run.
    if (_engine) _engine->pollInput = nullptr;
}

std::optional<int> GameRun::Step(double unscaledSeconds) {
    engine::Engine& engine = *_engine;
    if (_hasEnd && engine.clock().unscaledTime + engine::kTimeEpsilon >= _endSeconds) return 0;
    OpenAudio();
    if (_script) {
        if (auto error = _script->Step(engine)) {
            std::cerr << "quayside: " << _options.scriptPath << ": " << *error << "\n";
            return 2;
        }
    }
    engine.Frame(unscaledSeconds);
    if (_autoplayer && _autoplayer->finished()) return 0;
    if (_trace && _trace->failed()) return 0;  // a run that is traced is worth nothing untraced
    return std::nullopt;
}

int GameRun::LostRecords() const {
    int code = 0;
    if (_trace && _trace->failed()) {
        std::cerr << "quayside: writing the trace " << _options.tracePath << " failed: " << _trace->error()
                  << "; the trace is incomplete\n";
        code = 1;
    }
    if (_analyticsFile->failed()) {
        std::cerr << "quayside: writing " << _analyticsFile->path() << " failed; the analytics record is incomplete\n";
        code = 1;
    }
    return code;
}

void GameRun::Finish() {
    if (!_engine->isQuitting()) _engine->Quit();
    if (_autoplayer) std::fputs(_autoplayer->Table().c_str(), stdout);
}

}  // namespace quayside
