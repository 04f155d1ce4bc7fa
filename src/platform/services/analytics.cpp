/*
 * Turns each analytics call into an AnalyticsEvent and passes it to one shared recorder list,
 * filling fields that an event has no use for with empty or zero values.
 */
#include "platform/services/analytics.h"

namespace engine {
namespace {
RecorderList<const AnalyticsEvent&>& Recorders() {
    // Built on first use, so it exists whenever a recorder is added.
    static RecorderList<const AnalyticsEvent&> recorders;
    return recorders;
}
}  // namespace

void Analytics::Initialise() { Send({"initialise", "", false, 0.0f}); }
void Analytics::GameStarted(const std::string& level) { Send({"game_started", level, false, 0.0f}); }
void Analytics::GameFinished(bool won, float score, const std::string& level) {
    Send({"game_finished", level, won, score});
}

int Analytics::AddRecorder(Recorder recorder) { return Recorders().Add(std::move(recorder)); }
void Analytics::RemoveRecorder(int id) { Recorders().Remove(id); }
void Analytics::Send(const AnalyticsEvent& event) { Recorders().Send(event); }

}  // namespace engine
