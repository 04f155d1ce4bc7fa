/*
 * Removes a rope through its root, doing nothing once that is gone.
 */
#include "board/rope_point.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace quayside {

void RopePoint::DestroyRope() {
    if (parent) gameObject().scene().Destroy(parent.Get());
}

}  // namespace quayside
