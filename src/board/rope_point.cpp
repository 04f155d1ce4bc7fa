#include "board/rope_point.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace quayside {

void RopePoint::DestroyRope() {
    if (ropeRoot) gameObject().scene().Destroy(ropeRoot.Get());
}

}  // namespace quayside
