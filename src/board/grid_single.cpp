/*
 * Seats a cube on its cell and drives the tile's highlight. Registering records the holder at
 * once, then starts the glide to the anchor and schedules the board's line check.
 */
#include "board/grid_single.h"

#include "board/cube_controller.h"
#include "board/grid_manager.h"
#include "board/spawner.h"
#include "platform/core/game_object.h"
#include "platform/render/renderers.h"
#include "platform/tween/tween.h"

namespace quayside {

void GridSingle::Start() { spawner = gameObject().GetComponentInChildren<Spawner>(); }

void GridSingle::RegisterCube(CubeController* cube) {
    myCube = cube;
    GameObject* object = &cube->gameObject();
    Tweens::Move(object, refCube->position(), 0.2f).SetEase(Ease::OutBack);
    Tweens::RotateQuaternion(object, refCube->rotation(), 0.2f);
    if (!cube->attachedCube) Tweens::Scale(object, 0.57f, 0.2f).SetEase(Ease::OutBack);
    // The check comes halfway through the 0.2 s glide. The board may be gone by then, so Instance
    // is tested when the call fires, not when it is scheduled.
    Tweens::DelayedCall(0.1f, [] {
        if (GridManager::Instance) GridManager::Instance->CheckIfAnyLineCompleted();
    });
}

void GridSingle::CheckSpawner() {
    if (spawner) spawner->FreeCube();
}

void GridSingle::HighlightGrid(bool highlight) {
    // A repeated call with the same state stops here, so the running tween is not started over.
    if (highlight == gridHighlighted) return;
    gridHighlighted = highlight;
    if (highlight) {
        Tweens::Scale(gridMesh.Get(), 0.88f, 0.2f).SetEase(Ease::OutBack);
        spriteRenderer->color = selectedColor;
    } else {
        Tweens::Scale(gridMesh.Get(), Vec3(1.0f), 0.25f).SetEase(Ease::OutBack);
        spriteRenderer->color = defaultColor;
    }
}

}  // namespace quayside
