/*
 * Turns each analytics event into one line of JSON in a file. The constructor opens the file and
 * only then registers a recorder, which hands events to Write; the destructor undoes both in
 * reverse. The first failed write sets a flag and unregisters the recorder, so later events are
 * dropped.
 */
#include "app/analytics_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/bounded_input.h"
#include "platform/core/log.h"
#include "platform/services/analytics.h"

namespace quayside {
namespace {
// UTC, to the second, ISO 8601: lines from different runs and machines sort and compare.
std::string UtcNow() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}
}  // namespace

AnalyticsFile::AnalyticsFile(const std::string& folder) {
    std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    _path = (dir / kFileName).string();
    std::error_code ec;
    // An error here goes unreported on its own; it shows when the open below fails.
    std::filesystem::create_directories(dir, ec);
    std::string why;
    _file = engine::OpenOutputFile(_path, true, why);
    if (!_file) {
        engine::Log::Warning("Cannot open " + _path + " for the analytics record; events are not kept");
        return;
    }
    _recorder = engine::Analytics::AddRecorder([this](const engine::AnalyticsEvent& event) { Write(event); });
}

AnalyticsFile::~AnalyticsFile() {
    // Without a file no recorder was registered, so there is nothing to undo.
    if (!_file) return;
    // Comes before the close, so that no event reaches Write with a closed file.
    engine::Analytics::RemoveRecorder(_recorder);
    std::fclose(_file);
}

void AnalyticsFile::Write(const engine::AnalyticsEvent& event) {
    nlohmann::ordered_json line = {{"time", UtcNow()}, {"event", event.name}, {"level", event.level}};
    if (event.name == "game_finished") {
        line["won"] = event.won;
        line["score"] = event.score;
    }
    // Indent -1 keeps the record on one line, and invalid UTF-8 is replaced instead of making dump
    // throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    // One write per line, flushed at once: a crash loses at most the line being written.
    if (std::fwrite(text.data(), 1, text.size(), _file) != text.size() || std::fflush(_file) != 0) {
        _failed = true;
        engine::Log::Error("Writing " + _path + " failed (" + std::strerror(errno) + "); the analytics record stops here");
        engine::Analytics::RemoveRecorder(_recorder);
    }
}

}  // namespace quayside
