/*
 * Wires the tester's two buttons once the base class has started them: one opens the admin panel
 * through the panel registry, the other raises the money balance.
 */
#include "ui/admin_panel.h"

#include "flow/currency_manager.h"
#include "ui/canvas_manager.h"

namespace quayside {

void AdminPanelMiniButton::Start() {
    UIButtonBase::Start();
    SetButtonOnClickEvent([] { CanvasManager::ShowAPanel(PanelType::Admin_Panel); });
}

void AdminPanelButtonElement::Start() {
    UIButtonBase::Start();
    if (buttonIndex != 0) return;
    SetButtonOnClickEvent([] { CurrencyManager::SetMoney(CurrencyManager::Money() + kMoneyGift); });
}

}  // namespace quayside
