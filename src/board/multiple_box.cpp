#include "board/multiple_box.h"

#include <algorithm>
#include <cmath>

#include "board/cube_controller.h"
#include "board/grid_manager.h"
#include "board/grid_single.h"
#include "board/rope_manager.h"
#include "flow/level_holder.h"
#include "flow/level_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/verlet_rope.h"

namespace quayside {

bool MultipleBox::StickClicked() { return Engine::Current().prefs().GetInt("StickClicked", 0) != 0; }
void MultipleBox::SetStickClicked(bool value) { Engine::Current().prefs().SetInt("StickClicked", value ? 1 : 0); }

void MultipleBox::Start() { StartRoutine(StartCor()); }

Routine MultipleBox::StartCor() {
    if (cubes.size() < 2) {
        Log::Error("This script requires at least two cubes.");
        co_return;
    }
    ChooseLeader();
    CreateConnectingColliders(false);
    for (auto& cube : cubes) cube->ReadyForMultipleMove(this);
    co_await WaitForSeconds(0.25f);
    SetLeaderAndArrangeFollowers();
}

void MultipleBox::ChooseLeader() {
    leaderCube = cubes.front();
    for (auto& cube : cubes) cube->stickyCubes = cube != leaderCube;
}

void MultipleBox::SetLeaderAndArrangeFollowers() {
    CubeController* leader = leaderCube.Get();
    leader->SetGrid();
    for (const ConnectorInfo& link : leader->connectors) {
        CubeController* follower = link.cube.Get();
        if (!follower || !follower->fakeRope || !follower->fakeRope->activeInHierarchy()) continue;
        GridSingle* cell = GridManager::Instance->GetGridAtOffset(
            leader->myGrid.Get(), static_cast<int>(std::trunc(link.offset.x)), static_cast<int>(std::trunc(link.offset.y)));
        if (cell && !cell->myCube) {
            follower->SetGridForMultiple(cell);
        } else {
            Log::Warning(follower->gameObject().name + " i\uFFFDin uygun bir grid bulunamad\uFFFD.");
        }
    }
}

void MultipleBox::CubesLookGrids() {
    SetStickClicked(true);
    connectTween.Kill();
    CreateConnectingColliders(true);
}

void MultipleBox::CubesSetGrid() {
    connectTween.Kill();
    Ref<MultipleBox> self(this);
    connectTween = Tweens::DelayedCall(0.2f, [self] {
        if (self) self->CreateConnectingColliders(false);
    });
    SetLeaderAndArrangeFollowers();
}

void MultipleBox::CreateConnectingColliders(bool onClick) {
    Scene& scene = gameObject().scene();
    for (auto& [collider, pair] : connectorMap) {
        if (collider) scene.Destroy(collider.Get());
    }
    connectorMap.clear();
    Vec3 origin = gameObject().position();
    for (std::size_t i = 0; i < cubes.size(); ++i) {
        for (std::size_t j = i + 1; j < cubes.size(); ++j) {
            Vec3 p = cubes[i]->gameObject().position();
            Vec3 q = cubes[j]->gameObject().position();
            bool sameColumn = Approximately(p.x, q.x);
            bool sameRow = Approximately(p.z, q.z);
            if (!sameColumn && !sameRow) continue;
            auto* box = gameObject().AddComponent<BoxCollider>();
            box->material = PhysicMaterial;
            box->center = (p + q) * 0.5f - origin;
            Vec3 size = sameRow ? Vec3(2.8f, 1.2f, 1.35f) : Vec3(1.35f, 1.2f, 2.8f);
            box->size = {size.x * colliderScale, size.y, size.z * colliderScale};
            connectorMap[box] = {cubes[i], cubes[j]};
            if (!justOnceForLevel) AttachRope(cubes[i].Get(), cubes[j].Get());
        }
    }
    justOnceForLevel = true;
    if (onClick) {
        for (auto& cube : cubes) cube->LookForGrids(false);
    }
}

void MultipleBox::AttachRope(CubeController* a, CubeController* b) {
    VerletRope* rope = RopeManager::Instance->GetRope();
    if (!rope || rope->gameObject().childCount() < 2) return;
    GameObject* endA = rope->gameObject().GetChild(0);
    GameObject* endB = rope->gameObject().GetChild(1);
    auto fasten = [](GameObject* end, CubeController* cube) {
        GameObject* anchor = cube->ropeRefPoint.Get();
        end->SetParent(anchor->parent(), true);
        end->localPosition = anchor->localPosition;
    };
    fasten(endA, a);
    fasten(endB, b);
    GameObject* root = &rope->gameObject();
    while (root->parent()) root = root->parent();
    ropeMap[a] = root;
    ropeMap[b] = root;
}

void MultipleBox::RemoveCollidersForCube(CubeController* cube) {
    Scene& scene = gameObject().scene();
    for (auto it = connectorMap.begin(); it != connectorMap.end();) {
        auto& pair = it->second;
        if (std::find(pair.begin(), pair.end(), cube) != pair.end()) {
            if (it->first) scene.Destroy(it->first.Get());
            it = connectorMap.erase(it);
        } else {
            ++it;
        }
    }
    bool wasLeader = leaderCube == cube;
    std::erase(cubes, Ref<CubeController>(cube));
    if (LevelManager::Instance && LevelManager::Instance->_currentLevel) {
        cube->gameObject().SetParent(&LevelManager::Instance->_currentLevel->gameObject(), true);
    }
    if (cubes.empty()) {
        scene.Destroy(&gameObject());
    } else if (cubes.size() == 1) {
        cubes.front()->OpenCubeAgain();
    } else if (wasLeader) {
        ChooseLeader();
    }
}

}  // namespace quayside
