/*
 * Turns button clicks into popup visibility and into stored settings, and draws each setting's
 * state. Every control attaches its listener in Start, and the two setting controls also draw the
 * remembered value there. A click then writes the opposite value through CanvasManager and redraws
 * from that same value, so no second read is needed. The listeners hold a reference that they test
 * at each click, because a click can come long after Start.
 */
#include "ui/settings_controls.h"

#include "feedback/sfx_manager.h"
#include "platform/core/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"
#include "ui/canvas_manager.h"

namespace quayside {
namespace {
constexpr float kStep = 0.1f;  // seconds per stage of a switch's motion
}  // namespace

void SettingsButton::Start() {
    // The listeners capture this copy and not the component, so they depend on the popup alone.
    Ref<GameObject> popup = _holder;
    if (_settingsButton) _settingsButton->onClick.AddListener([popup] {
        if (popup) ShowPanelRoot(*popup, true);
    });
    if (_closeButton) _closeButton->onClick.AddListener([popup] {
        if (popup) ShowPanelRoot(*popup, false);
    });
}

void PanelCloseButtons::Start() {
    // Must come first: it fills in `button` when the scene left it unset, and
    // SetButtonOnClickEvent checks for it.
    UIButtonBase::Start();
    Ref<GameObject> closed = holder;
    SetButtonOnClickEvent([closed] {
        if (closed) ShowPanelRoot(*closed, false);
    });
}

void GameSettingsButton::Start() {
    UIButtonBase::Start();
    Ref<GameSettingsButton> self(this);
    SetButtonOnClickEvent([self] {
        if (self) self->ChangeSettingsOnOff();
    });
    UpdateSettingsPanel();
}

// Draws without writing, so it can be called again whenever another control may have changed the
// setting.
void GameSettingsButton::UpdateSettingsPanel() { ShowState(CanvasManager::GetGameSettings(settingsType)); }

void GameSettingsButton::ChangeSettingsOnOff() {
    // Reads the store at each click, so the remembered value is what flips, even when the look is
    // out of date.
    bool on = !CanvasManager::GetGameSettings(settingsType);
    CanvasManager::SetGameSettings(settingsType, on);
    ShowState(on);
}

void GameSettingsButton::ShowState(bool on) {
    // The knob look wins when both look flags are set.
    if (_isToggle) {
        if (on) {
            // The first argument is the visibility of the off marker, so it is the opposite of
            // `on`. With toggleCircleTargetXPos at -30, on slides the knob to 30 and off to -30.
            ToggleState(false, -toggleCircleTargetXPos, toggleCircleOffColor);
        } else {
            ToggleState(true, toggleCircleTargetXPos, toggleCircleOnColor);
        }
    } else if (_isToggleCasual) {
        ToggleCasualState(on);
    } else {
        if (onSprite) onSprite->SetActive(on);
        if (offSprite) offSprite->SetActive(!on);
    }
}

void GameSettingsButton::ToggleState(bool state, float targetXPos, Color32 toggleCircleColor) {
    // Comes before the knob test, so the marker still changes on a control that has no knob.
    if (offSpriteToggle) offSpriteToggle->SetActive(state);
    RectTransform* knob = toggleCircle.Get();
    if (!knob) return;
    GameObject* knobObject = &knob->gameObject();
    // Three stages of 0.1 s, 0.3 s in all: slide and recolour together, swell to 1.15 times,
    // settle back. The end scale is the fixed toggleCircleFirstScale, not one read from the knob,
    // so repeated clicks add no growth.
    Tween motion = Tweens::Sequence();
    motion.Append(UITweens::AnchorPosX(knob, targetXPos, kStep));
    if (Image* image = knob->GetComponent<Image>()) motion.Join(UITweens::ColorTo(image, toggleCircleColor.ToColor(), kStep));
    motion.Append(Tweens::Scale(knobObject, toggleCircleFirstScale * 1.15f, kStep));
    motion.Append(Tweens::Scale(knobObject, toggleCircleFirstScale, kStep));
    motion.SetTarget(knob);
}

void GameSettingsButton::ToggleCasualState(bool state) {
    RectTransform* moved = state ? toggleRect.Get() : GetComponent<RectTransform>();
    if (moved) UITweens::AnchorPosX(moved, state ? toggleOnPos : toggleOffPos, kStep);
    Ref<Image> background = toggleBG;
    Ref<Image> foreground = toggleImage;
    // Names and images are copied into the callbacks, which therefore do not need this component.
    // They run after 0.05 s, so the pictures change halfway through the 0.1 s slide.
    std::string bgSprite = state ? toggleOnBGSprite : toggleOffBGSprite;
    std::string fgSprite = state ? toggleOnSprite : toggleOffSprite;
    Tweens::DelayedCall(
        0.05f, [background, bgSprite] {
            if (background) background->sprite = bgSprite;
        },
        true);
    Tweens::DelayedCall(
        0.05f, [foreground, fgSprite] {
            if (foreground) foreground->sprite = fgSprite;
        },
        true);
}

void ToggleParent::Start() {
    button = GetComponent<Button>();
    Ref<ToggleParent> self(this);
    if (button) button->onClick.AddListener([self] {
        if (self) self->PressedToggle();
    });
    // Replaces the default `on = true` before the first draw.
    on = CanvasManager::GetGameSettings(settingsType);
    CheckToggle();
}

void ToggleParent::CheckToggle() {
    if (toggleOn) toggleOn->SetActive(on);
    if (toggleOff) toggleOff->SetActive(!on);
}

void ToggleParent::PressedToggle() {
    // Flips the copy kept in `on`, whereas GameSettingsButton asks the store at each click.
    on = !on;
    CanvasManager::SetGameSettings(settingsType, on);
    CheckToggle();
    // After storing: switching sound effects off is silent, switching them on is heard.
    if (SFXManager* sfx = SFXManager::Instance.Get()) sfx->PlayClipOneShot(AudioEnums::SFX_UI_Popup_1, 1.0f);
}

}  // namespace quayside
