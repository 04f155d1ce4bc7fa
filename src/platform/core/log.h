#pragma once
// The engine log: debug, warning and error lines go to stderr and to every attached sink.
// The game's own log texts must come out exactly, so nothing is prefixed to the text a sink sees.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/recorder_list.h"

namespace engine {

enum class LogLevel { Debug, Warning, Error };

std::string_view LogLevelName(LogLevel level);  // "log", "warning", "error"

class Log {
public:
    using Sink = RecorderList<LogLevel, const std::string&>::Recorder;

    static void Debug(const std::string& text) { Write(LogLevel::Debug, text); }
    static void Warning(const std::string& text) { Write(LogLevel::Warning, text); }
    static void Error(const std::string& text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, const std::string& text);

    // Returns an id for RemoveSink. Sinks are called in the order they were added.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // stderr output; tests and the quiet runner turn it off, sinks still see every line.
    static void SetEchoToStderr(bool echo);
    static void SetEchoDebug(bool echo);

private:
    static RecorderList<LogLevel, const std::string&>& Sinks();
};

// Collects lines for tests; detaches itself when destroyed.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return _lines; }
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level, std::string_view text) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<Line> _lines;
    int _sinkId;
};

}  // namespace engine
