/*
 * Polls the tutorial late in each frame and mirrors one caption into the interface. The search
 * yields a string, and that string alone decides whether the banner is hidden or filled and shown.
 * Only the TutorialManager reference is kept between frames.
 */
#include "ui/tutorial_banner.h"

#include <string>

#include "flow/tutorial_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/renderers.h"
#include "platform/ui/graphic.h"

namespace quayside {

void TutorialBanner::LateUpdate() {
    // Looked up, never created: a scene without a tutorial shows no banner.
    if (!_tutorial) _tutorial = gameObject().scene().FindObjectOfType<TutorialManager>();
    std::string caption;
    if (TutorialManager* tutorial = _tutorial.Get()) {
        for (const Ref<GameObject>& part : tutorial->tutorialParts()) {
            if (!part || !part->activeInHierarchy()) continue;
            // A part without a label is passed over, but a label with empty text ends the search
            // and so hides the banner.
            if (const TextMesh* text = part->GetComponentInChildren<TextMesh>(true)) {
                caption = text->text;
                break;
            }
        }
    }
    GameObject* banner = holder.Get();
    if (!banner) return;
    if (caption.empty()) {
        if (banner->activeSelf()) banner->SetActive(false);
        return;
    }
    // The text is set before the banner is shown, so it does not appear with the previous caption.
    if (label && label->text != caption) label->text = caption;
    if (!banner->activeSelf()) banner->SetActive(true);
}

}  // namespace quayside
