#include "platform/render/camera.h"

#include "platform/engine/engine.h"

namespace engine {

Camera* Camera::main() {
    for (Camera* camera : Engine::Current().scene().FindObjectsOfType<Camera>()) {
        if (camera->isMain && camera->enabled()) return camera;
    }
    return nullptr;
}

}  // namespace engine
