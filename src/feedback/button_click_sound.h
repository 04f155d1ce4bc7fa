#pragma once
// The click of an interface button: bind Click to the button's click listeners.
#include "platform/core/component.h"

namespace quayside {
using namespace engine;

class ButtonClickSound : public Component {
public:
    void Click();
};

}  // namespace quayside
