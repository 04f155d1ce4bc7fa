#pragma once
// A headless harbour: the palette and harbour templates registered, and builders for the
// pieces a test needs (a small queue, a row of boats, a board that is never full, the level
// flow with its start routine held back).
#include <vector>

#include "board/grid_manager.h"
#include "board/grid_single.h"
#include "flow/data_tracker.h"
#include "flow/level_manager.h"
#include "harbour/boat.h"
#include "harbour/boat_controller.h"
#include "harbour/char_animator.h"
#include "harbour/char_controller.h"
#include "harbour/color_changer.h"
#include "harbour/head_aim_rig.h"
#include "harbour/queue_manager.h"
#include "platform/assets/assets.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/renderers.h"
#include "scene/harbour_templates.h"
#include "scene/templates.h"
#include "support/engine_fixture.h"

namespace testing_support {
using namespace quayside;

class HarbourTest : public EngineTest {
protected:
    HarbourTest() {
        RegisterGameAssets(engine->assets());
        RegisterHarbourTemplates(engine->assets());
    }

    const Template& Prefab(const char* path) { return *engine->assets().Load<Template>(path); }

    // Queue positions one unit apart along +z from the origin, the front at z = 0.
    QueueManager* Queue(int positions, float cooldown = 0.0f) {
        GameObject* road = scene().CreateObject("TestRoad");
        auto* queue = road->AddComponent<QueueManager>();
        queue->characterPrefab = Prefab("Passenger");
        queue->cooldown = cooldown;
        for (int i = 0; i < positions; ++i) {
            GameObject* point = scene().CreateObject("Q" + std::to_string(i), road);
            point->localPosition = {0.0f, 0.0f, static_cast<float>(i)};
            queue->queuePositions.emplace_back(point);
        }
        GameObject* label = scene().CreateObject("Label", road);
        queue->queueCountText = label->AddComponent<TextMesh>();
        return queue;
    }

    BoatController* Boats(Vec3 spawn, const std::vector<Colors>& colors, float spacing = 5.0f) {
        GameObject* quay = scene().CreateObject("TestQuay");
        quay->localPosition = spawn;
        auto* boats = quay->AddComponent<BoatController>();
        boats->boatPrefab = Prefab("Boat");
        boats->spawnPoint = quay;
        boats->boatSpacing = spacing;
        for (int i = 0; i < 6; ++i) {
            GameObject* seat = scene().CreateObject("Seat" + std::to_string(i), quay);
            seat->localPosition = {static_cast<float>(i) * 0.1f, 0.6f, 0.0f};
            boats->seats.emplace_back(seat);
        }
        boats->SpawnBoats(colors);
        return boats;
    }

    // One free cell, so a check of the lines never finds the board full.
    GridManager* Board() {
        GameObject* board = scene().CreateObject("TestBoard");
        auto* grid = board->AddComponent<GridManager>();
        scene().CreateObject("Cell", board)->AddComponent<GridSingle>();
        return grid;
    }

    // The level flow without its start routine (which would build a level).
    LevelManager* Flow() {
        GameObject* flow = scene().CreateObject("TestFlow");
        flow->AddComponent<DataTracker>();
        auto* levels = flow->AddComponent<LevelManager>();
        levels->SetEnabled(false);
        return levels;
    }

    static bool Run(CharController* c) { return c->animator->GetBool("Run"); }
    static bool Sit(CharController* c) { return c->animator->GetBool("Sit"); }
    static const Material* BodyMaterial(CharController* c) {
        return c->colorChanger->rendererr->sharedMaterials.at(0);
    }
    const Material* Palette(const std::string& path) { return engine->assets().Load<Material>(path); }
};

inline void ExpectNear(const engine::Vec3& actual, const engine::Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace testing_support
