/*
 * Gathers a level's cubes at start and tells whether another cube already has a given cell as its
 * candidate; a separate component keeps a line drawn between two objects, moving its ends every
 * frame.
 */
#include "flow/level_holder.h"

#include "board/cube_controller.h"
#include "flow/tutorial_manager.h"
#include "platform/core/game_object.h"
#include "platform/render/renderers.h"

namespace quayside {

void LevelHolder::Start() {
    myCubes.clear();
    for (CubeController* cube : gameObject().GetComponentsInChildren<CubeController>()) {
        myCubes.emplace_back(cube);
        cube->levelHolder = this;
    }
    TutorialManager::instance()->CheckTutorial(tutorialIndex);
}

bool LevelHolder::CheckGridForOthers(const CubeController* cube, const GridSingle* grid) const {
    for (const auto& other : myCubes) {
        // Empty references are skipped, and testing possibleGrid first keeps a null grid from
        // matching cubes that have no candidate.
        if (other && other.Get() != cube && other->possibleGrid && other->possibleGrid == grid) return true;
    }
    return false;
}

void LineSet::Start() {
    lineRenderer = GetComponent<LineRenderer>();
    if (!lineRenderer) lineRenderer = gameObject().AddComponent<LineRenderer>();
}

void LineSet::Update() {
    if (!lineRenderer || !target1 || !target2) return;
    lineRenderer->positions.resize(2);
    lineRenderer->positions[0] = target1->position();
    lineRenderer->positions[1] = target2->position();
}

}  // namespace quayside
