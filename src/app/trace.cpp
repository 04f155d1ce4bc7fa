/*
 * Writes what happens in a run as a stream of JSON objects, one a line. The constructor hooks a
 * callback into each source of events; the callbacks pick the fields, and Write adds the time and
 * type and puts the line out at once. The callbacks hold `this`, so the writer must stay where it
 * is until the destructor has unhooked them.
 */
#include "app/trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/core/bounded_input.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/audio/audio.h"
#include "platform/services/analytics.h"
#include "platform/services/haptics.h"
#include "ui/panel_events.h"

namespace quayside {
namespace {
// Floats as a person reads them: 0.4, not 0.4000000059604645.
double Tidy(float value) { return std::round(static_cast<double>(value) * 1e6) / 1e6; }
}  // namespace

TraceWriter::TraceWriter(const std::string& path, engine::Engine& engine) : _engine(engine) {
    _file = engine::OpenOutputFile(path, false, _error);
    // Without a file nothing is hooked up, and the destructor returns early to match.
    if (!_file) return;
    _logSink = engine::Log::AddSink([this](engine::LogLevel level, const std::string& text) {
        Write("log", {{"level", std::string(engine::LogLevelName(level))}, {"text", text}});
    });
    _analyticsRecorder = engine::Analytics::AddRecorder([this](const engine::AnalyticsEvent& event) {
        if (event.name == "initialise") return;
        nlohmann::ordered_json fields = {{"event", event.name}, {"level", event.level}};
        if (event.name == "game_finished") {
            // Only a finished game carries a result, so other events omit these fields.
            fields["won"] = event.won;
            fields["score"] = Tidy(event.score);
        }
        Write("analytics", std::move(fields));
    });
    _audioRecorder = engine::Audio::AddRecorder([this](const engine::AudioRequest& request) {
        nlohmann::ordered_json fields = {{"clip", request.clip},
                                         {"volume", Tidy(request.volume)},
                                         {"kind", std::string(engine::AudioRequestKindName(request.kind))}};
        // Pitch and loop appear only when they differ from 1 and false, which keeps common lines
        // short.
        if (request.pitch != 1.0f) fields["pitch"] = Tidy(request.pitch);
        if (request.loop) fields["loop"] = true;
        Write("sound", std::move(fields));
    });
    _panelRecorder = PanelEvents::AddRecorder([this](const PanelEvent& event) {
        Write("panel", {{"panel", event.panel}, {"shown", event.shown}});
    });
    _hapticRecorder = engine::Haptics::AddRecorder([this](engine::HapticPreset preset) {
        Write("haptic", {{"preset", std::string(engine::HapticPresetName(preset))}});
    });
}

TraceWriter::~TraceWriter() {
    if (!_file) return;
    // The callbacks go before the file is closed, or a late event would write to a closed file.
    engine::Log::RemoveSink(_logSink);
    engine::Analytics::RemoveRecorder(_analyticsRecorder);
    engine::Audio::RemoveRecorder(_audioRecorder);
    engine::Haptics::RemoveRecorder(_hapticRecorder);
    PanelEvents::RemoveRecorder(_panelRecorder);
    std::fclose(_file);
}

void TraceWriter::Write(const std::string& type, nlohmann::ordered_json fields) {
    // After one failed write the trace stays silent, so `_error` keeps the first reason.
    if (!_file || _failed) return;
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    // Rounded to milliseconds: 1.23456 becomes 1.235. The ordered object keeps `t` and `type`
    // ahead of the event's own fields.
    line["t"] = std::round(_engine.clock().unscaledTime * 1000.0) / 1000.0;
    line["type"] = type;
    for (auto& [key, value] : fields.items()) line[key] = value;
    // Invalid UTF-8 in a text (a designer's file name, say) is replaced, never fatal.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    text += '\n';
    // Flushing each line shows a failure on the line that met it, and leaves earlier lines with
    // the system if the program dies.
    if (std::fwrite(text.data(), 1, text.size(), _file) != text.size() || std::fflush(_file) != 0) {
        _failed = true;
        _error = std::strerror(errno);
    }
}

}  // namespace quayside
