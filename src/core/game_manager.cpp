/*
 * Applies the frame pacing once in Start, and makes an object persistent in Awake.
 */
#include "core/game_manager.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace quayside {

void GameManager::Start() {
    Application::SetVSyncCount(0);
    // A 120 Hz display gives 120, a 50 Hz one 60.
    Application::SetTargetFrameRate(std::max(60, Application::refreshRate()));
}

void DontDestroy::Awake() { gameObject().scene().SetPersistent(&gameObject()); }

}  // namespace quayside
