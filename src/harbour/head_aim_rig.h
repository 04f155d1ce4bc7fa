#pragma once
// The head-aim constraint: turns the head toward a target, blended with the body's own facing
// by weight (0 = no aim, 1 = full aim). Lives on the passenger; applies in LateUpdate.
#include "platform/core/component.h"

namespace quayside {
using namespace engine;

class HeadAimRig : public Component {
public:
    float weight = 1.0f;
    Ref<GameObject> head;
    Ref<GameObject> target;

protected:
    void LateUpdate() override;
};

}  // namespace quayside
