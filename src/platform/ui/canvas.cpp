/*
 * Turns the screen's pixel size into a canvas rectangle, and combines group settings over an
 * object and its parents. The frame divides the pixel size by the scale of an optional
 * CanvasScaler on the same object. Both group walks start at the object itself and skip disabled
 * groups. Nothing is kept between calls, so a resize or a changed group counts at the next one.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/input/input.h"

namespace engine {

float CanvasScaler::ScaleFor(const Vec2& screenPixels) const {
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    float scale = std::min(screenPixels.x / referenceResolution.x, screenPixels.y / referenceResolution.y);
    // A minimised window reports a zero size; keep the layout finite.
    return scale > 0.0f ? scale : 1.0f;
}

Vec2 Canvas::screenSize() const {
    const Input& input = Input::Current();
    return {static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
}

float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    return scaler ? scaler->ScaleFor(screenSize()) : 1.0f;
}

RectTransform::Frame Canvas::frame() const {
    Vec2 screen = screenSize();
    float scale = scaleFactor();
    Vec2 size = screen / scale;
    RectTransform::Frame f;
    // The origin is in pixels, the local rectangle in reference units around its centre: a 2160 x
    // 3840 screen at scale 2 gives -540, -960, 1080, 1920.
    f.origin = screen * 0.5f;
    f.scale = {scale, scale};
    f.local = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    return f;
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            if (group->enabled()) alpha *= group->alpha;
        }
    }
    return alpha;
}

bool CanvasGroup::IsInteractable(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            if (group->enabled() && !group->interactable) return false;
        }
    }
    return true;
}

}  // namespace engine
