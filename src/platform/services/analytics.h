#pragma once
// The analytics services the game reports to. Nothing leaves the machine: every call goes to
// the attached recorders (the event trace, a JSON-lines file, tests).
#include <string>

#include "platform/core/recorder_list.h"

namespace engine {

struct AnalyticsEvent {
    std::string name;  // "initialise", "game_started", "game_finished"
    std::string level;
    bool won = false;
    float score = 0.0f;
};

class Analytics {
public:
    using Recorder = RecorderList<const AnalyticsEvent&>::Recorder;
    static void Initialise();
    static void GameStarted(const std::string& level);
    static void GameFinished(bool won, float score, const std::string& level);

    static int AddRecorder(Recorder recorder);
    static void RemoveRecorder(int id);

private:
    static void Send(const AnalyticsEvent& event);
};

}  // namespace engine
