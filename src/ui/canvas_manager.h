#pragma once
// The registry of the interface: one panel per PanelType, one button per ButtonType and one
// coin flight per CurrencyTypes, each the first that registered (a later one under the same
// type is ignored, even after the first is gone). The rest of the game reaches panels only
// through these class-wide operations.
//
// Show, hide and the pulse need a registered type; asking for one that never registered is an
// engine error that abandons the asking step. The typed forwarders do nothing when the type is
// missing or registered to a panel of another class. The registries are emptied for every new
// engine. The component itself holds nothing; one sits in the scene for the Singleton lookup.
#include <utility>
#include <vector>

#include "core/enums.h"
#include "core/singleton.h"
#include "platform/core/math.h"
#include "platform/engine/per_engine.h"

namespace quayside {

class CoinAnimation;
class UIButtonBase;
class UIPanelBase;

class CanvasManager : public Singleton<CanvasManager> {
public:
    static void RegisterAPanel(PanelType panelType, UIPanelBase* panelBase);
    static void RegisterAButton(ButtonType buttonType, UIButtonBase* buttonBase);
    static void RegisterCurrencyAnimation(CurrencyTypes currencyType, CoinAnimation* animator);

    static void ShowAPanel(PanelType panelType);
    static void HideAPanel(PanelType panelType);
    static void HideAllOpenedPanels();
    static void ShowAllClosedPanels();

    static void SetProgressBar(float currentVal, float maxVal);
    static void SetLevelText();
    static void OnCurrencyChange(float oldValue, float newValue, PanelType panelType);
    static void SetMoveCount(PanelType panelType);
    static void SetTimer(PanelType panelType, float time);
    static void StopTimer();
    static void ChangeAButtonInteractable(ButtonType buttonType, bool v);

    // The player's switches, stored under the setting's name: 1 on, 0 off, on when absent.
    static bool GetGameSettings(SettingsTypes settingType);
    static void SetGameSettings(SettingsTypes settingsTypes, bool v);

    static void CurrencyScaleAnimation(PanelType panelType);
    static void CurrencyAnimations(CurrencyTypes currencyType, const Vec2& startPos);
    static void OpenFailPopup(FailType failType);
    static void OpenNextLevelPopup(int rewardCount, Colors color);

    // What registered, or null: for the scene's wiring and for tests.
    static UIPanelBase* GetPanel(PanelType panelType);
    static UIButtonBase* GetButton(ButtonType buttonType);
    static CoinAnimation* GetCurrencyAnimation(CurrencyTypes currencyType);

private:
    static UIPanelBase& RequirePanel(PanelType panelType);
    template <class T>
    static T* Typed(PanelType panelType);

    // In registration order; HideAllOpenedPanels walks the panels by position.
    static inline PerEngine<std::vector<std::pair<PanelType, Ref<UIPanelBase>>>> _panelList;
    static inline PerEngine<std::vector<std::pair<ButtonType, Ref<UIButtonBase>>>> _buttonList;
    static inline PerEngine<std::vector<std::pair<CurrencyTypes, Ref<CoinAnimation>>>> _currencyAnimations;
    static inline PerEngine<std::vector<Ref<UIPanelBase>>> _closedPanels;
};

}  // namespace quayside
