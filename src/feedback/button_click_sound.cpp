#include "feedback/button_click_sound.h"

#include "feedback/sfx_manager.h"

namespace quayside {

void ButtonClickSound::Click() {
    // A button keeps working in a scene without sound (a test's, a tool's).
    if (SFXManager* sfx = SFXManager::Instance.Get()) sfx->PlayClipOneShot(AudioEnums::SFX_Bubble_Pop_2, 1.0f);
}

}  // namespace quayside
