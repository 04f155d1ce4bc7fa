/*
 * Builds tweens for interface components by pairing a getter and a setter for one property. Both
 * lambdas hold a Ref to the component, and the same Ref is passed as the tween's target, which
 * ties the tween to the component's life.
 */
#include "platform/ui/ui_tweens.h"

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace engine {

// The getters and setters run only while the target lives (the manager stops the tween
// first), so they may use the Ref directly.

Tween UITweens::AnchorPos(RectTransform* rect, const Vec2& to, float seconds) {
    Ref<RectTransform> r(rect);
    return Tweens::Vector2([r] { return r->anchoredPosition; }, [r](Vec2 v) { r->anchoredPosition = v; }, to,
                           seconds, r);
}

Tween UITweens::AnchorPosX(RectTransform* rect, float to, float seconds) {
    // Only x is written, so y stays free for other code to change meanwhile.
    Ref<RectTransform> r(rect);
    return Tweens::Float([r] { return r->anchoredPosition.x; }, [r](float x) { r->anchoredPosition.x = x; }, to,
                         seconds, r);
}

Tween UITweens::Position(RectTransform* rect, const Vec2& screenTo, float seconds) {
    Ref<RectTransform> r(rect);
    // Each step goes through SetPosition, which converts the pixels using the parent's frame at
    // that moment. On an object with a Canvas the steps change nothing.
    return Tweens::Vector2([r] { return r->position(); }, [r](Vec2 v) { r->SetPosition(v); }, screenTo, seconds, r);
}

Tween UITweens::Fill(Image* image, float to, float seconds) {
    Ref<Image> i(image);
    return Tweens::Float([i] { return i->fillAmount; }, [i](float v) { i->fillAmount = v; }, to, seconds, i);
}

Tween UITweens::Alpha(CanvasGroup* group, float to, float seconds) {
    Ref<CanvasGroup> g(group);
    return Tweens::Float([g] { return g->alpha; }, [g](float v) { g->alpha = v; }, to, seconds, g);
}

Tween UITweens::ColorTo(Graphic* graphic, const Color& to, float seconds) {
    Ref<Graphic> g(graphic);
    return Tweens::ColorTo([g] { return g->color; }, [g](Color c) { g->color = c; }, to, seconds, g);
}

Tween UITweens::CharacterOffset(Text* text, int index, const Vec2& to, float seconds) {
    Ref<Text> t(text);
    // An index with no stored offset starts from zero, and the first write extends the list to
    // hold it. The index must not be negative, since the setter checks for that.
    return Tweens::Vector2([t, index] { return t->CharacterOffset(index); },
                           [t, index](Vec2 v) { t->SetCharacterOffset(index, v); }, to, seconds, t);
}

}  // namespace engine
