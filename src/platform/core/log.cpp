/*
 * Passes each log line to stderr, as the two echo switches allow, and then to every sink in one
 * shared list, through which a capture also records its lines.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/error.h"

namespace engine {
namespace {
bool echoToStderr = true;
bool echoDebug = true;
}  // namespace

void Fail(const std::string& message) { throw Error(message); }

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "log";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "log";
}

RecorderList<LogLevel, const std::string&>& Log::Sinks() {
    // Built on first use, so logging works even while other static objects are being constructed.
    static RecorderList<LogLevel, const std::string&> sinks;
    return sinks;
}

void Log::Write(LogLevel level, const std::string& text) {
    if (echoToStderr && (level != LogLevel::Debug || echoDebug)) {
        // Passing data() to %s is valid only because the level names are string literals, which
        // end in a null.
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(level).data(), text.c_str());
    }
    Sinks().Send(level, text);
}

int Log::AddSink(Sink sink) { return Sinks().Add(std::move(sink)); }
void Log::RemoveSink(int id) { Sinks().Remove(id); }

void Log::SetEchoToStderr(bool echo) { echoToStderr = echo; }
void Log::SetEchoDebug(bool echo) { echoDebug = echo; }

LogCapture::LogCapture() {
    _sinkId = Log::AddSink([this](LogLevel level, const std::string& text) { _lines.push_back({level, text}); });
}

LogCapture::~LogCapture() { Log::RemoveSink(_sinkId); }

bool LogCapture::Contains(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }

int LogCapture::Count(LogLevel level, std::string_view text) const {
    // Matches the whole text, not a part: a captured "load failed" is not counted for "load".
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(),
                                          [&](const Line& l) { return l.level == level && l.text == text; }));
}

}  // namespace engine
