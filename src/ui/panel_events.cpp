#include "ui/panel_events.h"

#include <algorithm>
#include <vector>

namespace quayside {
namespace {
struct Entry {
    int id;
    PanelEvents::Recorder recorder;
};
std::vector<Entry>& Recorders() {
    static std::vector<Entry> recorders;
    return recorders;
}
int nextId = 1;
}  // namespace

std::string_view PanelTypeName(PanelType type) {
    switch (type) {
        case PanelType::Coin_Panel: return "Coin_Panel";
        case PanelType::Settings_Panel: return "Settings_Panel";
        case PanelType::Admin_Panel: return "Admin_Panel";
        case PanelType::Progress_Panel: return "Progress_Panel";
        case PanelType::Diamond_Panel: return "Diamond_Panel";
        case PanelType::Money_Panel: return "Money_Panel";
        case PanelType::Next_Level_Panel: return "Next_Level_Panel";
        case PanelType::Level_Failed_Panel: return "Level_Failed_Panel";
        case PanelType::Loading_Panel: return "Loading_Panel";
        case PanelType::MoveCountPanel: return "MoveCountPanel";
        case PanelType::TimerPanel: return "TimerPanel";
    }
    return "Coin_Panel";
}

void PanelEvents::Send(PanelType type, bool shown) {
    PanelEvent event{std::string(PanelTypeName(type)), shown};
    auto recorders = Recorders();  // a recorder may detach itself
    for (auto& e : recorders) e.recorder(event);
}

int PanelEvents::AddRecorder(Recorder recorder) {
    Recorders().push_back({nextId, std::move(recorder)});
    return nextId++;
}

void PanelEvents::RemoveRecorder(int id) {
    std::erase_if(Recorders(), [id](const Entry& e) { return e.id == id; });
}

}  // namespace quayside
