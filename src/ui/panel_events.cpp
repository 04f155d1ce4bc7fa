/*
 * Turns each panel change into a name and a shown flag and passes it to the attached recorders.
 */
#include "ui/panel_events.h"

namespace quayside {
namespace {
engine::RecorderList<const PanelEvent&>& Recorders() {
    // Built on first use, so it is ready even for a call made while other static objects are still
    // being set up.
    static engine::RecorderList<const PanelEvent&> recorders;
    return recorders;
}
}  // namespace

std::string_view PanelTypeName(PanelType type) {
    // Without a default label the compiler can warn when a new PanelType has no case.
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
    // Reached by a value that matches no case above.
    return "Coin_Panel";
}

void PanelEvents::Send(PanelType type, bool shown) { Recorders().Send({std::string(PanelTypeName(type)), shown}); }
// Keep the returned id: RemoveRecorder needs it to detach this recorder.
int PanelEvents::AddRecorder(Recorder recorder) { return Recorders().Add(std::move(recorder)); }
void PanelEvents::RemoveRecorder(int id) { Recorders().Remove(id); }

}  // namespace quayside
