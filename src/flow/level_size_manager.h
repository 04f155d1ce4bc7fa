#pragma once
// Camera presets: where the main camera stands, how it is turned and how much it shows for a
// level, and where the boats enter. Applied first when a level is built.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {
class Camera;
}

namespace quayside {
using namespace engine;

class LevelSizeManager : public Component {
public:
    struct LevelType {
        Vec3 cameraPosition{0.0f};
        Quat cameraRotation{0.0f, 0.0f, 0.0f, 0.0f};  // (w, x, y, z); a new preset is all zero
        Vec3 boatSpawnPoint{0.0f};
        float cameraOrthoSize = 0.0f;
        float cameraPersSize = 0.0f;  // field of view, degrees
    };

    static inline Ref<LevelSizeManager> Instance;

    Ref<GameObject> boatSpawnTransform;
    Ref<Camera> mainCam;
    std::vector<LevelType> levelTypes;

    void LoadLevel(int levelIndex);
    void SaveLevel(int levelIndex);
    void AddNewLevel();

protected:
    void Awake() override { Instance = this; }

private:
    bool IsValidIndex(int levelIndex) const;
};

}  // namespace quayside
