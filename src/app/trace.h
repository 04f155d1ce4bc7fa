#pragma once
// The event trace (--trace FILE): one JSON object a line, in the order things happen, each
// with "t" (simulated seconds since start, three decimals) and "type". Types so far:
//   {"t":..,"type":"log","level":"log|warning|error","text":".."}
//   {"t":..,"type":"analytics","event":"game_started|game_finished","level":"..","won":b,"score":f}
//   {"t":..,"type":"sound","clip":"NAME","volume":v,"kind":"one_shot|play|stop|..."[,"pitch":p][,"loop":true]}
//   {"t":..,"type":"haptic","preset":"LightImpact"}
//   {"t":..,"type":"panel","panel":"Loading_Panel","shown":true}
// The writer attaches to the log and analytics when made and detaches when destroyed.
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace quayside {

class TraceWriter {
public:
    // False from ok() when the file cannot be opened; error() says why.
    TraceWriter(const std::string& path, engine::Engine& engine);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    bool ok() const { return _file != nullptr; }
    // A write failed (a full disk, say): the trace is incomplete from then on, and the run
    // must say so and end non-zero. error() says why.
    bool failed() const { return _failed; }
    const std::string& error() const { return _error; }
    void Write(const std::string& type, nlohmann::ordered_json fields);

private:
    std::FILE* _file = nullptr;
    bool _failed = false;
    std::string _error;
    engine::Engine& _engine;
    int _logSink = 0;
    int _analyticsRecorder = 0;
    int _audioRecorder = 0;
    int _hapticRecorder = 0;
    int _panelRecorder = 0;
};

}  // namespace quayside
