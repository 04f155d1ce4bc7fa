#pragma once
// A list of calls that the scene wires to an object's moments (activation, an animation
// event), invoked in order.
#include <functional>
#include <vector>

namespace quayside {

using EventList = std::vector<std::function<void()>>;

inline void Invoke(const EventList& events) {
    EventList calls = events;  // a call may change the list it belongs to
    for (auto& call : calls) {
        if (call) call();
    }
}

}  // namespace quayside
