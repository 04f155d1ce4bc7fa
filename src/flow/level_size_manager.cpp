/*
 * Copies camera and boat spawn settings between the scene and a list of presets chosen by index.
 * Loading writes a preset to the scene, and saving records the scene's current state over one.
 * With an index outside the list, both log an error and change nothing, so a preset has to be
 * appended before it can be saved.
 */
#include "flow/level_size_manager.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"

namespace quayside {

bool LevelSizeManager::IsValidIndex(int levelIndex) const {
    // With three presets, 0 to 2 pass; with an empty list no index does.
    if (levelIndex < 0 || levelIndex >= static_cast<int>(levelTypes.size())) {
        Log::Error("Invalid level index");
        return false;
    }
    return true;
}

void LevelSizeManager::LoadLevel(int levelIndex) {
    if (!IsValidIndex(levelIndex)) return;
    const LevelType& preset = levelTypes[static_cast<std::size_t>(levelIndex)];
    GameObject& cameraObject = mainCam->gameObject();
    cameraObject.SetPosition(preset.cameraPosition);
    // An all-zero rotation (a preset never recorded) is stored as given; the transform
    // normalises what it can, so keep it out of the transform's maths.
    if (glm::dot(preset.cameraRotation, preset.cameraRotation) > 0.0f) {
        cameraObject.SetRotation(preset.cameraRotation);
    } else {
        cameraObject.SetRotation(Identity());
    }
    mainCam->orthographicSize = preset.cameraOrthoSize;
    mainCam->fieldOfView = preset.cameraPersSize;
    boatSpawnTransform->SetPosition(preset.boatSpawnPoint);
}

void LevelSizeManager::SaveLevel(int levelIndex) {
    if (!IsValidIndex(levelIndex)) return;
    LevelType& preset = levelTypes[static_cast<std::size_t>(levelIndex)];
    preset.cameraPosition = mainCam->gameObject().position();
    preset.cameraRotation = mainCam->gameObject().rotation();
    preset.cameraOrthoSize = mainCam->orthographicSize;
    preset.cameraPersSize = mainCam->fieldOfView;
    preset.boatSpawnPoint = boatSpawnTransform->position();
}

// The new preset takes the old list size as its index; loaded before any save, it gives the camera
// the identity rotation and zero sizes.
void LevelSizeManager::AddNewLevel() { levelTypes.emplace_back(); }

}  // namespace quayside
