#include "scene/harbour_scene.h"

#include "board/drag_cube.h"
#include "board/rope_manager.h"
#include "core/game_manager.h"
#include "flow/camera_framing.h"
#include "flow/data_tracker.h"
#include "flow/level_data.h"
#include "flow/level_manager.h"
#include "look/harbour_meshes.h"
#include "flow/level_size_manager.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "scene/harbour_templates.h"
#include "scene/level_builder.h"
#include "scene/sound_bank.h"
#include "scene/templates.h"
#include "scene/tutorial_scene.h"
#include "scene/ui_scene.h"

namespace quayside {
namespace {

// Presets by board size: small (up to 4 lines), medium (5), large (6 lines or 5+ rows).
// Each frames the board, the road behind it and the quay in front on a portrait screen.
std::vector<LevelSizeManager::LevelType> CameraPresets() {
    // The active boat waits at the spawn point, in front of the board's middle.
    auto preset = [](float height, float back, float pitch, float fov, float quayZ) {
        LevelSizeManager::LevelType t;
        t.cameraPosition = {0.0f, height, -back};
        t.cameraRotation = Euler(pitch, 0.0f, 0.0f);
        t.cameraPersSize = fov;
        t.cameraOrthoSize = height * 0.5f;
        t.boatSpawnPoint = {0.0f, 0.0f, quayZ};
        return t;
    };
    return {preset(18.55f, 10.5f, 58.0f, 40.0f, -3.6f), preset(20.9f, 11.85f, 58.0f, 40.0f, -4.1f),
            preset(23.2f, 13.4f, 58.0f, 40.0f, -4.6f)};
}

}  // namespace

void BuildHarbourScene(Engine& engine, const Catalogue& catalogue, bool tester) {
    Scene& scene = engine.scene();
    RegisterGameAssets(engine.assets());
    RegisterHarbourTemplates(engine.assets());
    RegisterSoundBank(engine.assets());
    RegisterInterfaceAssets(engine.assets());

    GameObject* cameraObject = scene.CreateObject("Main Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->isMain = true;
    cameraObject->AddComponent<RaycastManager>();
    auto* framing = cameraObject->AddComponent<CameraFraming>();
    framing->roadFarZ = kRoadFarZ;
    framing->roadTopY = kQueueHeight - kPassengerPivotHeight;
    framing->queueHeadY = 1.0f;

    // The tutorial's own manager must exist before anything looks it up.
    BuildTutorial(engine);
    BuildFeedback(engine);

    GameObject* managers = scene.CreateObject("Managers");
    managers->AddComponent<GameManager>();
    managers->AddComponent<EventManager>();
    managers->AddComponent<DontDestroy>();
    managers->AddComponent<DataTracker>();

    // The sea around the harbour, its waves made by the renderer; far enough out for a tablet.
    GameObject* sea = scene.CreateObject("Sea");
    sea->localPosition = {0.0f, kSeaLevel, 6.0f};
    sea->localScale = {70.0f, 1.0f, 70.0f};
    auto* water = sea->AddComponent<MeshRenderer>();
    water->mesh = look::kWater;
    water->sharedMaterials = {engine.assets().Load<Material>("Harbour/Sea")};
    water->castShadows = false;

    GameObject* spawnPoint = scene.CreateObject("BoatSpawnPoint");
    scene.Instantiate(*engine.assets().Load<Template>("Quay"), spawnPoint);
    scene.Instantiate(*engine.assets().Load<Template>("Road"));
    scene.Instantiate(*engine.assets().Load<Template>("ColorManager"));
    auto* sizes = scene.CreateObject("LevelSizeManager")->AddComponent<LevelSizeManager>();
    sizes->mainCam = camera;
    sizes->boatSpawnTransform = spawnPoint;
    sizes->levelTypes = CameraPresets();
    sizes->LoadLevel(0);  // a placed camera before the first level is built

    // The panels register as the interface wakes: before the level flow asks for them.
    BuildInterface(engine, tester);
    UseCatalogueFeatures(scene, catalogue);

    auto* ropes = scene.CreateObject("RopeManager")->AddComponent<RopeManager>();
    ropes->ropePrefab = engine.assets().Load<Template>("Rope");

    auto* levels = scene.CreateObject("LevelManager")->AddComponent<LevelManager>();
    for (const LevelData& level : catalogue.levels) levels->_levelList.push_back(BuildLevelTemplate(level));
    levels->levelLoopCount = catalogue.levelLoopCount;
    levels->ClampLevelLoopCount();
}

void SetBoardFraming(Engine& engine, bool on) {
    for (CameraFraming* framing : engine.scene().FindObjectsOfType<CameraFraming>(true)) framing->SetEnabled(on);
}

}  // namespace quayside
