/*
 * Flashes the mesh renderers found through its object: HitFX starts at full strength, and Update
 * fades it evenly to nothing.
 */
#include "platform/render/highlight_effect.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/render/renderers.h"

namespace engine {

void HighlightEffect::HitFX() {
    _remaining = flashSeconds;
    Apply(flashPeak);
}

void HighlightEffect::Update() {
    if (_remaining <= 0.0f) return;
    // Stopping at zero makes the last step write a flash of 0; later updates return early.
    _remaining = std::max(0.0f, _remaining - Time::deltaTime());
    // Bright at once, then fading out.
    Apply(flashSeconds > 0.0f ? flashPeak * _remaining / flashSeconds : 0.0f);
}

void HighlightEffect::Apply(float amount) {
    for (MeshRenderer* renderer : gameObject().GetComponentsInChildren<MeshRenderer>()) {
        renderer->flash = amount;
        renderer->flashColor = flashColor;
    }
}

}  // namespace engine
