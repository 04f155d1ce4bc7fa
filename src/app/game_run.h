#pragma once
// One run of the game as the options describe it, and the one frame step that every front
// end calls: the headless loop, the window's loop and the browser's main-loop callback.
#include <memory>
#include <optional>
#include <string>

#include "app/analytics_file.h"
#include "app/autoplayer.h"
#include "app/options.h"
#include "app/script.h"
#include "app/trace.h"
#include "flow/level_file.h"
#include "platform/audio/openal/openal_backend.h"
#include "platform/engine/engine.h"

namespace quayside {

class GameRun {
public:
    // Loads the catalogue and the script, opens the store, the trace and the sound, seeds the
    // random generator and builds the scene. Null, after saying why on stderr and with
    // `exitCode` set to 2, when something the options name cannot be used.
    static std::unique_ptr<GameRun> Open(const Options& options, int& exitCode);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    engine::Engine& engine() { return *_engine; }
    // Opens the sound device (waiting for the sound bank) if the run is heard; once, and by the
    // first Step at the latest. A run kept to real time opens it before it starts its clock.
    void OpenAudio() {
        if (_deviceAudio) _deviceAudio->Open();
    }

    // One frame: this frame's scripted input, then the engine's frame of the given length.
    // Returns the exit code once the run is over: 2 when a script command fails (its message
    // printed, the frame not played), 0 when the automatic player has played its levels, the
    // seconds asked for have passed or the trace could not be written (see LostRecords).
    std::optional<int> Step(double unscaledSeconds);
    // After the last step: application quit (the store written), then the autoplay table.
    void Finish();
    // A trace or analytics record that could not be written, said once on stderr: 1, else 0.
    int LostRecords() const;

private:
    GameRun() = default;

    Options _options;
    bool _hasEnd = false;  // a window without --seconds plays until closed
    double _endSeconds = 0.0;
    std::optional<Catalogue> _catalogue;
    std::optional<ScriptPlayer> _script;
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<AnalyticsFile> _analyticsFile;
    std::unique_ptr<TraceWriter> _trace;
    std::optional<engine::DeviceAudio> _deviceAudio;
    std::optional<Autoplayer> _autoplayer;
};

}  // namespace quayside
