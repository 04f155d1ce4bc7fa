#pragma once
// A record of every panel shown or hidden, for the event trace and tests. Nothing here acts on
// the game: each change goes to the attached recorders, in the order they were added.
#include <string>
#include <string_view>

#include "core/enums.h"
#include "platform/core/recorder_list.h"

namespace quayside {

std::string_view PanelTypeName(PanelType type);  // "Coin_Panel", "TimerPanel", ...

struct PanelEvent {
    std::string panel;  // the PanelType name
    bool shown = false;
};

class PanelEvents {
public:
    using Recorder = engine::RecorderList<const PanelEvent&>::Recorder;

    static void Send(PanelType type, bool shown);

    static int AddRecorder(Recorder recorder);
    static void RemoveRecorder(int id);
};

}  // namespace quayside
