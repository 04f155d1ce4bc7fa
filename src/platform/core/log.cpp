#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/error.h"

namespace engine {
namespace {
bool echoToStderr = true;
bool echoDebug = true;
int nextSinkId = 1;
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

std::vector<Log::Entry>& Log::Sinks() {
    static std::vector<Entry> sinks;
    return sinks;
}

void Log::Write(LogLevel level, const std::string& text) {
    if (echoToStderr && (level != LogLevel::Debug || echoDebug)) {
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(level).data(), text.c_str());
    }
    // A sink may add or remove sinks; walk a copy.
    auto sinks = Sinks();
    for (auto& entry : sinks) entry.sink(level, text);
}

int Log::AddSink(Sink sink) {
    int id = nextSinkId++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = Sinks();
    std::erase_if(sinks, [id](const Entry& e) { return e.id == id; });
}

void Log::SetEchoToStderr(bool echo) { echoToStderr = echo; }
void Log::SetEchoDebug(bool echo) { echoDebug = echo; }

LogCapture::LogCapture() {
    _sinkId = Log::AddSink([this](LogLevel level, const std::string& text) { _lines.push_back({level, text}); });
}

LogCapture::~LogCapture() { Log::RemoveSink(_sinkId); }

bool LogCapture::Contains(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }

int LogCapture::Count(LogLevel level, std::string_view text) const {
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(),
                                          [&](const Line& l) { return l.level == level && l.text == text; }));
}

}  // namespace engine
