/*
 * Routes calls from the game to whichever panel, button or coin flight registered under a type.
 * Registration fills per-engine lists, and later calls look the type up and forward to the object
 * found. Lookups go two ways: showing, hiding and pulsing insist on a live panel, while the typed
 * calls quietly skip one that is absent. Hiding all panels and showing them again share a list of
 * what was closed, and the player's settings go straight to the engine's stored preferences.
 */
#include "ui/canvas_manager.h"

#include <string>

#include "feedback/sfx_manager.h"
#include "platform/engine/engine.h"
#include "ui/coin_animation.h"
#include "ui/currency_panel.h"
#include "ui/fail_popup_panel.h"
#include "ui/hud_panels.h"
#include "ui/next_level_panel.h"
#include "ui/panel_events.h"
#include "ui/ui_panel_base.h"

namespace quayside {
namespace {

// Null means either that the key was never registered or that its object is gone; Contains tells
// the two apart.
template <class Key, class Value>
Value* Find(const std::vector<std::pair<Key, Ref<Value>>>& list, Key key) {
    for (const auto& [k, v] : list) {
        if (k == key) return v.Get();
    }
    return nullptr;
}

template <class Key, class Value>
bool Contains(const std::vector<std::pair<Key, Ref<Value>>>& list, Key key) {
    for (const auto& entry : list) {
        if (entry.first == key) return true;
    }
    return false;
}

// Tests the key and not the object, so an entry whose object was destroyed still holds its place.
template <class Key, class Value>
void AddFirst(std::vector<std::pair<Key, Ref<Value>>>& list, Key key, Value* value) {
    if (!Contains(list, key)) list.emplace_back(key, value);
}

}  // namespace

void CanvasManager::RegisterAPanel(PanelType panelType, UIPanelBase* panelBase) {
    AddFirst(*_panelList, panelType, panelBase);
}

void CanvasManager::RegisterAButton(ButtonType buttonType, UIButtonBase* buttonBase) {
    AddFirst(*_buttonList, buttonType, buttonBase);
}

void CanvasManager::RegisterCurrencyAnimation(CurrencyTypes currencyType, CoinAnimation* animator) {
    AddFirst(*_currencyAnimations, currencyType, animator);
}

// Two checks, so the error message says whether the panel never registered or registered and was
// destroyed later.
UIPanelBase& CanvasManager::RequirePanel(PanelType panelType) {
    QS_CHECK(Contains(*_panelList, panelType), "no panel registered as " + std::string(PanelTypeName(panelType)) +
                                                  "; give the scene a panel of that Type, active at start");
    UIPanelBase* panel = Find(*_panelList, panelType);
    QS_CHECK(panel, "the panel registered as " + std::string(PanelTypeName(panelType)) +
                        " was destroyed; panels must live for the whole run");
    return *panel;
}

// A dynamic_cast of null is null, so a missing type, a destroyed panel and a panel of another
// class all come back the same way and callers need one test.
template <class T>
T* CanvasManager::Typed(PanelType panelType) {
    return dynamic_cast<T*>(Find(*_panelList, panelType));
}

void CanvasManager::ShowAPanel(PanelType panelType) { RequirePanel(panelType).ShowPanel(); }

void CanvasManager::HideAPanel(PanelType panelType) { RequirePanel(panelType).HidePanel(); }

void CanvasManager::HideAllOpenedPanels() {
    // Walking by index with the size read again on each pass keeps the loop valid if hiding a
    // panel leads to another registering, which could move the vector's storage.
    for (std::size_t i = 0; i < _panelList->size(); ++i) {
        UIPanelBase* panel = (*_panelList)[i].second.Get();
        if (!panel || !panel->PanelActiveInHierarchy) continue;
        panel->HidePanel();
        // Added to what is already remembered, so a second call before the panels are shown again
        // keeps the first call's entries.
        _closedPanels->emplace_back(panel);
    }
}

void CanvasManager::ShowAllClosedPanels() {
    // The list is taken out before any panel is shown, so a panel closed during this loop lands in
    // the emptied list for the next call and does not disturb the iteration.
    std::vector<Ref<UIPanelBase>> closed = std::move(*_closedPanels);
    // A moved-from vector has no guaranteed content, hence the explicit clear.
    _closedPanels->clear();
    for (const Ref<UIPanelBase>& panel : closed) {
        if (panel) panel->ShowPanel();
    }
}

void CanvasManager::SetProgressBar(float currentVal, float maxVal) {
    if (auto* panel = Typed<ProgressPanel>(PanelType::Progress_Panel)) panel->SetProgres(currentVal, maxVal);
}

void CanvasManager::SetLevelText() {
    if (auto* panel = Typed<ProgressPanel>(PanelType::Progress_Panel)) panel->SetLevelText();
}

void CanvasManager::OnCurrencyChange(float oldValue, float newValue, PanelType panelType) {
    if (auto* panel = Typed<CurrencyPanel>(panelType)) panel->OnCurrencyChange(oldValue, newValue);
}

void CanvasManager::SetMoveCount(PanelType panelType) {
    if (auto* panel = Typed<MoveCountPanel>(panelType)) panel->UpdateMoveCount();
}

void CanvasManager::SetTimer(PanelType panelType, float time) {
    if (auto* panel = Typed<TimerPanel>(panelType)) panel->SetTimer(time);
}

void CanvasManager::StopTimer() {
    if (auto* panel = Typed<TimerPanel>(PanelType::TimerPanel)) panel->StopTimer();
}

void CanvasManager::ChangeAButtonInteractable(ButtonType buttonType, bool v) {
    if (UIButtonBase* button = Find(*_buttonList, buttonType)) button->ChangeButtonInteractable(v);
}

bool CanvasManager::GetGameSettings(SettingsTypes settingType) {
    return Engine::Current().prefs().GetInt(std::string(SettingsName(settingType)), 1) != 0;
}

void CanvasManager::SetGameSettings(SettingsTypes settingsTypes, bool v) {
    Engine::Current().prefs().SetInt(std::string(SettingsName(settingsTypes)), v ? 1 : 0);
    // The music switch takes effect here at once; for the other settings this call only stores the
    // value.
    if (settingsTypes != SettingsTypes::MUSIC) return;
    SFXManager* sfx = SFXManager::Instance.Get();
    if (!sfx) return;
    if (v) {
        sfx->PlayBGSound();
    } else {
        sfx->StopBGSound();
    }
}

void CanvasManager::CurrencyScaleAnimation(PanelType panelType) { RequirePanel(panelType).CurrencyAnimation(); }

// Plays the flight that pays nothing; the balance has to be changed elsewhere.
void CanvasManager::CurrencyAnimations(CurrencyTypes currencyType, const Vec2& startPos) {
    if (CoinAnimation* flight = Find(*_currencyAnimations, currencyType)) flight->CountCoins(startPos);
}

void CanvasManager::OpenFailPopup(FailType failType) {
    if (auto* panel = Typed<FailPopupPanel>(PanelType::Level_Failed_Panel)) panel->OpenFailedPanel(failType);
}

void CanvasManager::OpenNextLevelPopup(int rewardCount, Colors color) {
    if (auto* panel = Typed<NextLevelPanel>(PanelType::Next_Level_Panel)) panel->OpenNextLevelPanel(rewardCount, color);
}

UIPanelBase* CanvasManager::GetPanel(PanelType panelType) { return Find(*_panelList, panelType); }

UIButtonBase* CanvasManager::GetButton(ButtonType buttonType) { return Find(*_buttonList, buttonType); }

CoinAnimation* CanvasManager::GetCurrencyAnimation(CurrencyTypes currencyType) {
    return Find(*_currencyAnimations, currencyType);
}

}  // namespace quayside
