#pragma once
// Tweens of interface fields, made through Tweens::Vector2, Float and ColorTo. Each targets the
// component it changes, so it stops silently when that component is gone; the start value is
// read when the tween starts (after its delay), as for every tween.
#include "platform/core/math.h"
#include "platform/tween/tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Text;

class UITweens {
public:
    static Tween AnchorPos(RectTransform* rect, const Vec2& to, float seconds);
    static Tween AnchorPosX(RectTransform* rect, float to, float seconds);
    // The pivot's screen position, in pixels.
    static Tween Position(RectTransform* rect, const Vec2& screenTo, float seconds);
    static Tween Fill(Image* image, float to, float seconds);
    static Tween Alpha(CanvasGroup* group, float to, float seconds);
    static Tween ColorTo(Graphic* graphic, const Color& to, float seconds);
    static Tween CharacterOffset(Text* text, int index, const Vec2& to, float seconds);
};

}  // namespace engine
