/*
 * Runs the small visual helpers from pointer events, frame updates and activation. Both hand
 * images take their place from one shared pointer-to-world conversion, while the fade and the
 * emoji choice keep their own state between calls.
 */
#include "ui/board_helpers.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_tweens.h"

namespace quayside {

void HoldToSeeBoard::FadeTo(float alpha) {
    // The running fade is stopped first, so that a quick press and release never leaves two tweens
    // writing the same alpha.
    if (alphaTween.IsActive()) alphaTween.Kill();
    if (!_canvasGroup) return;
    alphaTween = UITweens::Alpha(_canvasGroup.Get(), alpha, kFadeSeconds);
}

void HoldToSeeBoard::OnPointerDown(const PointerEventData&) { FadeTo(0.0f); }

void HoldToSeeBoard::OnPointerUp(const PointerEventData&) { FadeTo(1.0f); }

Vec3 PointerWorldPoint() {
    const Camera* camera = Camera::main();
    Vec2 pointer = Input::Current().mousePosition();
    if (!camera) return Vec3(pointer, 0.0f);
    return camera->ScreenToWorldPoint(Vec3(pointer, -camera->gameObject().position().z));
}

void CreativeHand::Update() {
    gameObject().SetPosition(PointerWorldPoint());
    const Input& input = Input::Current();
    if (input.GetMouseButtonDown()) Tweens::Scale(&gameObject(), 0.8f, 0.1f).SetEase(Ease::OutBack);
    if (input.GetMouseButtonUp()) Tweens::Scale(&gameObject(), 1.0f, 0.1f).SetEase(Ease::OutBack);
}

void HandHolder::Update() {
    gameObject().SetPosition(PointerWorldPoint());
    float target = Input::Current().GetMouseButton() ? 0.4f : 0.45f;
    Vec3& scale = gameObject().localScale;
    // Held from 0.45, the scale goes to 0.42, then 0.408, closing in on 0.4; the step is per
    // frame, so its speed follows the frame rate.
    scale += (Vec3(target) - scale) * 0.6f;
}

void EmojiBase::Awake() {
    _emojis.clear();
    for (Animator* emoji : gameObject().GetComponentsInChildren<Animator>(true)) _emojis.emplace_back(emoji);
}

// Relies on Awake having filled the list; an empty one fails the check before back() is read.
void EmojiBase::OnEnable() {
    QS_CHECK(!_emojis.empty(), "EmojiBase on " + gameObject().name + " has no emoji; give it at least one Animator");
    for (const Ref<Animator>& emoji : _emojis) {
        if (emoji) emoji->gameObject().SetActive(false);
    }
    if (const Ref<Animator>& last = _emojis.back()) last->gameObject().SetActive(true);
}

}  // namespace quayside
