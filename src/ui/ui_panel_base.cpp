/*
 * Switches panel roots on and off, reports the changes and enters panels and buttons in
 * CanvasManager. ShowPanel and HidePanel go through SetShown, which already knows the panel's
 * type, while ShowPanelRoot starts from a bare object and has to find its panel. Both paths return
 * early when the root is already in the wanted state, so a repeated call sends no second event.
 */
#include "ui/ui_panel_base.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "ui/canvas_manager.h"
#include "ui/panel_events.h"

namespace quayside {

void UIPanelBase::ShowPanel() {
    // Set before SetShown sends its event, so the flag is already current when the event goes out.
    PanelActiveInHierarchy = true;
    SetShown(*holder, true);
}

void UIPanelBase::HidePanel() {
    PanelActiveInHierarchy = false;
    SetShown(*holder, false);
}

void UIPanelBase::CurrencyAnimation() {
    if (containsAnimation && animator) animator->SetTrigger(CurrencyTrigger);
}

void UIPanelBase::OnEnable() { CanvasManager::RegisterAPanel(Type, this); }

void UIPanelBase::SetShown(GameObject& root, bool shown) {
    if (root.activeSelf() == shown) return;
    root.SetActive(shown);
    PanelEvents::Send(Type, shown);
}

void ShowPanelRoot(GameObject& root, bool shown) {
    if (root.activeSelf() == shown) return;
    root.SetActive(shown);
    // The search starts at the root itself, since a panel may be its own holder. A panel that
    // merely contains the root does not match, and PanelActiveInHierarchy is left unchanged on
    // this path.
    for (GameObject* o = &root; o; o = o->parent()) {
        const UIPanelBase* panel = o->GetComponent<UIPanelBase>();
        if (panel && panel->holder.Get() == &root) {
            PanelEvents::Send(panel->Type, shown);
            return;
        }
    }
}

void UIButtonBase::Start() {
    if (!button) button = GetComponent<Button>();
    CanvasManager::RegisterAButton(Type, this);
}

void UIButtonBase::SetButtonOnClickEvent(std::function<void()> buttonEvent) {
    QS_CHECK(button, "UIButtonBase on " + gameObject().name + " has no Button; add one to its object");
    button->onClick.AddListener(std::move(buttonEvent));
}

void UIButtonBase::ChangeButtonInteractable(bool v) {
    QS_CHECK(button, "UIButtonBase on " + gameObject().name + " has no Button; add one to its object");
    button->interactable = v;
}

}  // namespace quayside
