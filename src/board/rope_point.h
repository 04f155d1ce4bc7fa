#pragma once
// One end of a rope between two linked cubes; destroying it removes the whole rope.
#include "platform/core/component.h"

namespace quayside {
using namespace engine;

class RopePoint : public Component {
public:
    Ref<GameObject> ropeRoot;
    void DestroyRope();
};

}  // namespace quayside
