/*
 * Creates ropes from ropePrefab, which must be set beforehand, and remembers their roots so that
 * one call can destroy those still alive.
 */
#include "board/rope_manager.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/verlet_rope.h"

namespace quayside {

VerletRope* RopeManager::GetRope() {
    GameObject* rope = gameObject().scene().Instantiate(*ropePrefab);
    solvers.emplace_back(rope);
    return rope->GetComponentInChildren<VerletRope>();
}

void RopeManager::ResetRopes() {
    for (auto& solver : solvers) {
        if (solver) gameObject().scene().Destroy(solver.Get());
    }
    solvers.clear();
}

}  // namespace quayside
