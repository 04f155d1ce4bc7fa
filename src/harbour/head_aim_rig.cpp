/*
 * Blends the head from its holder's facing toward the target in world space, then stores the
 * result as a local rotation.
 */
#include "harbour/head_aim_rig.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace quayside {

void HeadAimRig::LateUpdate() {
    if (!head || !target) return;
    GameObject* holder = head->parent();
    Quat rest = Identity();
    Vec3 headAt = head->localPosition;
    if (holder) holder->RotationAndPoint(head->localPosition, rest, headAt);
    Vec3 toTarget = target->position() - headAt;
    // A target at the head gives no direction, so the last rotation stays.
    if (glm::dot(toTarget, toTarget) < 1e-8f) return;
    // What SetRotation would do, with the holder's rotation already at hand.
    Quat world = Slerp(rest, LookRotation(toTarget), std::clamp(weight, 0.0f, 1.0f));
    head->localRotation = glm::normalize(holder ? glm::inverse(rest) * world : world);
}

}  // namespace quayside
