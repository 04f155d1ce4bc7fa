#pragma once
// Small interface helpers that work on their own: a control that fades a covering interface
// out while it is held, two hand images that follow the pointer (for recording footage), and
// an emoji holder that shows one emoji at a time.
#include <vector>

#include "platform/core/component.h"
#include "platform/tween/tween.h"
#include "platform/ui/pointer_events.h"

namespace engine {
class Animator;
class CanvasGroup;
}  // namespace engine

namespace quayside {
using namespace engine;

// Pressed: the group fades to 0 over 0.25 s; released: back to 1, each from wherever the
// running fade had got to. Only the look changes; the group still takes touches.
class HoldToSeeBoard : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    static constexpr float kFadeSeconds = 0.25f;

    Ref<CanvasGroup> _canvasGroup;
    Tween alphaTween;

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

private:
    void FadeTo(float alpha);
};

// The world point under the pointer on the plane through the world origin facing the main
// camera (depth = -camera z), where the hand images are placed each frame.
Vec3 PointerWorldPoint();

// Follows the pointer; presses in to 0.8 when the button goes down, back to 1 when it goes up.
class CreativeHand : public Component {
protected:
    void Update() override;
};

// Follows the pointer; eases 60 % of the way to 0.4 each frame while held, to 0.45 otherwise.
class HandHolder : public Component {
protected:
    void Update() override;
};

// On every activation only the last emoji (animator) below it shows.
class EmojiBase : public Component {
public:
    std::vector<Ref<Animator>> _emojis;

protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace quayside
