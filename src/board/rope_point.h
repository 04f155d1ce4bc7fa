#pragma once
// A marker on each end of a rope between two linked cubes: destroying its parent (the rope's
// root) removes the rope. The ends stay on their cubes afterwards and are destroyed with them.
#include "platform/core/component.h"

namespace quayside {
using namespace engine;

class RopePoint : public Component {
public:
    Ref<GameObject> parent;
    void DestroyRope();
};

}  // namespace quayside
