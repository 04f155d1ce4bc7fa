#pragma once
// The player's switches for sound effects, music and haptics, and the controls around them.
// The settings live only in the preference store (CanvasManager::GetGameSettings and
// SetGameSettings); every control shows the stored state when it starts, so the screen always
// shows what is remembered. Two controls for one setting do not follow each other.
//
// GameSettingsButton has three looks: a sliding knob (_isToggle), a sliding strip
// (_isToggleCasual) or two plain objects swapped (otherwise).
#include <string>

#include "core/enums.h"
#include "platform/core/math.h"
#include "ui/ui_panel_base.h"

namespace engine {
class Image;
}

namespace quayside {

class SettingsPanel : public UIPanelBase {};

// Opens and closes the settings popup directly, outside the panel registry, silently.
class SettingsButton : public Component {
public:
    Ref<GameObject> _holder;
    Ref<Button> _settingsButton;
    Ref<Button> _closeButton;

protected:
    void Start() override;
};

// Hides `holder` on click.
class PanelCloseButtons : public UIButtonBase {
public:
    Ref<GameObject> holder;

protected:
    void Start() override;
};

class GameSettingsButton : public UIButtonBase {
public:
    SettingsTypes settingsType = SettingsTypes::SFX;
    bool _isToggle = false;
    bool _isToggleCasual = false;
    bool _isButton = false;  // no operation reads it

    // Plain look.
    Ref<GameObject> onSprite;
    Ref<GameObject> offSprite;

    // Knob look. The knob's anchored x is +toggleCircleTargetXPos while the setting is off and
    // -toggleCircleTargetXPos while it is on (a negative value puts "on" on the right). The
    // colour named Off goes with the setting on, the one named On with it off.
    Ref<RectTransform> toggleCircle;
    Ref<GameObject> offSpriteToggle;  // shown while off
    float toggleCircleTargetXPos = 0.0f;
    float toggleCircleFirstScale = 1.0f;
    Color32 toggleCircleOnColor{255, 255, 255, 255};
    Color32 toggleCircleOffColor{255, 255, 255, 255};

    // Strip look: turning on moves toggleRect, turning off moves this object's own rectangle.
    float toggleOnPos = 0.0f;
    float toggleOffPos = 0.0f;
    Ref<Image> toggleBG;
    Ref<Image> toggleImage;
    Ref<RectTransform> toggleRect;
    std::string toggleOnSprite;
    std::string toggleOffSprite;
    std::string toggleOnBGSprite;
    std::string toggleOffBGSprite;

    void UpdateSettingsPanel();
    void ChangeSettingsOnOff();
    void ToggleState(bool state, float targetXPos, Color32 toggleCircleColor);
    void ToggleCasualState(bool state);

protected:
    void Start() override;

private:
    void ShowState(bool on);
};

// The simpler switch: two objects, one shown for on and one for off, and a click sound.
class ToggleParent : public Component {
public:
    SettingsTypes settingsType = SettingsTypes::SFX;
    Ref<GameObject> toggleOn;
    Ref<GameObject> toggleOff;
    bool on = true;
    Ref<Button> button;  // the Button on this object, found before the first frame

    void CheckToggle();
    void PressedToggle();

protected:
    void Start() override;
};

}  // namespace quayside
