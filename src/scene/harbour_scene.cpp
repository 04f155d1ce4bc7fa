#include "scene/harbour_scene.h"

#include "core/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"

namespace quayside {

void BuildHarbourScene(Engine& engine) {
    Scene& scene = engine.scene();

    GameObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->localPosition = {0.0f, 14.0f, -9.0f};
    cameraObject->SetLocalEulerAngles({55.0f, 0.0f, 0.0f});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->isMain = true;
    camera->fieldOfView = 50.0f;

    GameObject* managers = scene.CreateObject("Managers");
    managers->AddComponent<GameManager>();
    managers->AddComponent<EventManager>();
    managers->AddComponent<DontDestroy>();
}

}  // namespace quayside
