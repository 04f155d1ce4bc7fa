/*
 * Builds a row of waiting cubes once, then hands them out from the front. Start fills cubeList
 * with cubes whose cell search and collider are off; FreeCube takes the first off the list, turns
 * both on and slides the rest along. Update scales only what is still in cubeList, so a released
 * cube is out of its reach.
 */
#include "board/spawner.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/cube_controller.h"
#include "flow/level_holder.h"
#include "flow/level_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/renderers.h"
#include "platform/tween/tween.h"

namespace quayside {
namespace {
constexpr float kWaitingScale = 0.57f;
constexpr float kPi = 3.14159265f;
}  // namespace

void Spawner::Start() {
    const Template* cubeTemplate = Engine::Current().assets().Load<Template>("CubeHolder");
    GameObject* level = nullptr;
    if (LevelManager::Instance && LevelManager::Instance->_currentLevel) {
        level = &LevelManager::Instance->_currentLevel->gameObject();
    } else {
        // With no current level to hold the cubes, they go under the topmost ancestor of this
        // object.
        for (level = &gameObject(); level->parent();) level = level->parent();
    }
    for (std::size_t i = 0; i < cubes.size(); ++i) {
        if (!cubeTemplate) continue;
        GameObject* object = gameObject().scene().Instantiate(*cubeTemplate);
        auto* cube = object->GetComponent<CubeController>();
        if (!cube) continue;
        // Offsets count from refCube: with xDistance at 1.2, the third cube (i = 2) stands 2.4
        // along +x.
        object->SetPosition(refCube->position() + kRight * (static_cast<float>(i) * xDistance));
        object->SetRotation(refCube->rotation());
        object->localScale = Vec3(kWaitingScale);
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
    if (anim) anim->SetTrigger(kReleaseTrigger);
    CubeController* cube = cubeList.front().Get();
    cubeList.erase(cubeList.begin());
    if (cube) {
        // Out of the row's squash before it can be picked up.
        cube->gameObject().localScale = Vec3(kWaitingScale);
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

void Spawner::Update() {
    bool playing = anim && anim->currentState() == kReleaseState && anim->normalizedTime() < 1.0f;
    // One more pass runs after the state ends: u is then 1, the squash is 0 and the row gets
    // exactly kWaitingScale back. That pass clears _posed, so later frames stop here.
    if (!playing && !_posed) return;
    // A damped bounce: down and wide first, a little tall, then at rest.
    float u = playing ? std::clamp(anim->normalizedTime(), 0.0f, 1.0f) : 1.0f;
    // At u = 1/6 the sine is 1 and squash about 0.21, so height is 0.79 and width 1.10 of the
    // waiting size; at u = 1/2 squash is -0.075, a height of 1.075.
    float squash = 0.3f * std::sin(3.0f * kPi * u) * (1.0f - u) * (1.0f - u);
    Vec3 scale = kWaitingScale * Vec3(1.0f + 0.5f * squash, 1.0f - squash, 1.0f + 0.5f * squash);
    for (auto& waiting : cubeList) {
        if (waiting) waiting->gameObject().localScale = scale;
    }
    _posed = playing;
}

void Spawner::ShowCount() {
    if (text) text->text = std::to_string(cubeList.size());
}

}  // namespace quayside
