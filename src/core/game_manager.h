#pragma once
// Frame pacing: vertical sync off and a target frame rate of the display's refresh rate,
// never below 60, set before the first frame.
#include "platform/core/component.h"

namespace quayside {
using namespace engine;

class GameManager : public Component {
protected:
    void Start() override;
};

// An empty component the scene designer places; it has no behaviour.
class EventManager : public Component {};

// Marks its object persistent across scene loads (the game never loads another scene).
class DontDestroy : public Component {
protected:
    void Awake() override;
};

}  // namespace quayside
