#pragma once
// A one-line text entry of the interface; the window backend types into it.
#include <string>

#include "platform/core/component.h"

namespace engine {

class InputField : public Component {
public:
    std::string text;
};

}  // namespace engine
