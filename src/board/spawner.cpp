#include "board/spawner.h"

#include <string>

#include "board/cube_controller.h"
#include "flow/level_holder.h"
#include "flow/level_manager.h"
#include "platform/core/game_object.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/renderers.h"
#include "platform/tween/tween.h"

namespace quayside {

void Spawner::Start() {
    const Template* cubeTemplate = Engine::Current().assets().Load<Template>("CubeHolder");
    GameObject* level = nullptr;
    if (LevelManager::Instance && LevelManager::Instance->_currentLevel) {
        level = &LevelManager::Instance->_currentLevel->gameObject();
    } else {
        for (level = &gameObject(); level->parent();) level = level->parent();
    }
    for (std::size_t i = 0; i < cubes.size(); ++i) {
        if (!cubeTemplate) continue;
        GameObject* object = gameObject().scene().Instantiate(*cubeTemplate);
        auto* cube = object->GetComponent<CubeController>();
        if (!cube) continue;
        object->SetPosition(refCube->position() + kRight * (static_cast<float>(i) * xDistance));
        object->SetRotation(refCube->rotation());
        object->localScale = Vec3(0.57f);
        object->SetParent(level, true);
        cube->SetCube(cubes[i]);
        cube->cantSearchForGrids = true;
        if (auto* box = object->GetComponent<BoxCollider>()) box->SetEnabled(false);
        cubeList.emplace_back(cube);
    }
    ShowCount();
}

void Spawner::FreeCube() {
    if (cubeList.empty()) return;
    CubeController* cube = cubeList.front().Get();
    cubeList.erase(cubeList.begin());
    if (cube) {
        cube->cantSearchForGrids = false;
        cube->searchForGrids = true;
        if (auto* box = cube->GetComponent<BoxCollider>()) box->SetEnabled(true);
    }
    for (auto& waiting : cubeList) {
        if (!waiting) continue;
        GameObject* object = &waiting->gameObject();
        Tweens::MoveX(object, object->position().x - xDistance, 0.25f).SetEase(Ease::OutBack);
    }
    ShowCount();
}

void Spawner::ShowCount() {
    if (text) text->text = std::to_string(cubeList.size());
}

}  // namespace quayside
