#pragma once
// The bases of the registered interface: every panel derives from UIPanelBase and every
// registered button from UIButtonBase. Panels register with CanvasManager when their own
// object is activated, buttons before their first frame; the first under a type stays.
//
// A panel is shown and hidden through `holder`, its visible root, usually a child of the
// panel's object so that the panel stays registered and active while hidden. Every change of
// holder's visibility made here is reported to PanelEvents.
#include <functional>

#include "core/enums.h"
#include "platform/core/component.h"

namespace engine {
class Animator;
class Button;
class RectTransform;
class Text;
}  // namespace engine

namespace quayside {
using namespace engine;

class UIPanelBase : public Component {
public:
    static constexpr const char* CurrencyTrigger = "Currency";  // the animator trigger of a pulse

    PanelType Type = PanelType::Coin_Panel;
    bool PanelActiveInHierarchy = false;  // set by ShowPanel, cleared by HidePanel, only
    Ref<GameObject> holder;
    Ref<RectTransform> currencyIcon;  // where 3D reward coins fly to, on a currency panel
    bool containsText = false;
    Ref<Text> mainText;
    bool containsAnimation = false;   // lets CurrencyAnimation fire the pulse
    Ref<Animator> animator;

    virtual void ShowPanel();
    virtual void HidePanel();
    void CurrencyAnimation();

protected:
    UIPanelBase() = default;
    void OnEnable() override;
    // Shows or hides a root of this panel, reporting the change (and only a change).
    void SetShown(GameObject& root, bool shown);
};

// Shows or hides a panel's root from outside the registry (a settings or close button),
// reporting the change to PanelEvents when the root is the holder of a panel above it.
void ShowPanelRoot(GameObject& root, bool shown);

class UIButtonBase : public Component {
public:
    ButtonType Type = ButtonType::Settings_Button;
    Ref<Button> button;  // the Button on this object when left unset

    void SetButtonOnClickEvent(std::function<void()> buttonEvent);
    void ChangeButtonInteractable(bool v);

protected:
    UIButtonBase() = default;
    // Registers; subclasses call this first, then add their listener.
    void Start() override;
};

}  // namespace quayside
