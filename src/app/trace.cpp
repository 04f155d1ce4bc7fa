#include "app/trace.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/services/analytics.h"

namespace quayside {

TraceWriter::TraceWriter(const std::string& path, engine::Engine& engine) : _engine(engine) {
    _file = std::fopen(path.c_str(), "w");
    if (!_file) return;
    _logSink = engine::Log::AddSink([this](engine::LogLevel level, const std::string& text) {
        Write("log", {{"level", std::string(engine::LogLevelName(level))}, {"text", text}});
    });
    _analyticsRecorder = engine::Analytics::AddRecorder([this](const engine::AnalyticsEvent& event) {
        if (event.name == "initialise") return;
        nlohmann::ordered_json fields = {{"event", event.name}, {"level", event.level}};
        if (event.name == "game_finished") {
            fields["won"] = event.won;
            fields["score"] = event.score;
        }
        Write("analytics", std::move(fields));
    });
}

TraceWriter::~TraceWriter() {
    if (!_file) return;
    engine::Log::RemoveSink(_logSink);
    engine::Analytics::RemoveRecorder(_analyticsRecorder);
    std::fclose(_file);
}

void TraceWriter::Write(const std::string& type, nlohmann::ordered_json fields) {
    if (!_file) return;
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["t"] = std::round(_engine.clock().unscaledTime * 1000.0) / 1000.0;
    line["type"] = type;
    for (auto& [key, value] : fields.items()) line[key] = value;
    // Invalid UTF-8 in a text (a designer's file name, say) is replaced, never fatal.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::fprintf(_file, "%s\n", text.c_str());
    std::fflush(_file);
}

}  // namespace quayside
