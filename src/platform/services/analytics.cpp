#include "platform/services/analytics.h"

#include <algorithm>

namespace engine {
namespace {
struct Entry {
    int id;
    Analytics::Recorder recorder;
};
std::vector<Entry>& Recorders() {
    static std::vector<Entry> recorders;
    return recorders;
}
int nextId = 1;
}  // namespace

void Analytics::Initialise() { Send({"initialise", "", false, 0.0f}); }
void Analytics::GameStarted(const std::string& level) { Send({"game_started", level, false, 0.0f}); }
void Analytics::GameFinished(bool won, float score, const std::string& level) {
    Send({"game_finished", level, won, score});
}

int Analytics::AddRecorder(Recorder recorder) {
    Recorders().push_back({nextId, std::move(recorder)});
    return nextId++;
}

void Analytics::RemoveRecorder(int id) {
    std::erase_if(Recorders(), [id](const Entry& e) { return e.id == id; });
}

void Analytics::Send(const AnalyticsEvent& event) {
    auto recorders = Recorders();  // a recorder may detach itself
    for (auto& e : recorders) e.recorder(event);
}

}  // namespace engine
