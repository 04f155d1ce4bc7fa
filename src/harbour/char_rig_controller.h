#pragma once
// References a designer needs to steer a passenger's head aim; no behaviour of its own.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace quayside {
using namespace engine;

class HeadAimRig;

class CharRigController : public Component {
public:
    Ref<HeadAimRig> headTargetRig;
    Ref<GameObject> headTarget;
    std::vector<Vec3> headTargetLocalPositions;
};

}  // namespace quayside
