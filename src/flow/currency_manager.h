#pragma once
// The player's three balances, kept in the preference store as floats ("Coin", "Diamond",
// "Money") and never below zero. Every write, also one that changes nothing, reports the old
// and new value to the matching currency panel through CanvasManager. Nothing is cached:
// each read goes to the store.
//
// The component itself only repairs and shows the stored balances before its first frame,
// and, in tester builds, adds 10000 to every balance when key C is pressed.
#include "core/enums.h"
#include "platform/core/component.h"

namespace quayside {
using namespace engine;

class CurrencyManager : public Component {
public:
    // Key C gives money; the scene turns it on for testers only.
    bool adminKeysEnabled = false;

    static float Coin();
    static void SetCoin(float value);
    static float Diamond();
    static void SetDiamond(float value);
    static float Money();
    static void SetMoney(float value);

    // By currency, for the interface's reward flights.
    static float Balance(CurrencyTypes type);
    static void SetBalance(CurrencyTypes type, float value);

    static void IncreaseCoin(float amount) { SetCoin(Coin() + amount); }
    static void DecreaseCoin(float amount) { SetCoin(Coin() - amount); }
    static void IncreaseDiamond(float amount) { SetDiamond(Diamond() + amount); }
    static void DecreaseDiamond(float amount) { SetDiamond(Diamond() - amount); }
    static void IncreaseMoney(float amount) { SetMoney(Money() + amount); }
    static void DecreaseMoney(float amount) { SetMoney(Money() - amount); }

protected:
    void Start() override;
    void Update() override;

private:
    void AddMoney();
    static void Store(const char* key, PanelType panel, float value);
    static void OnCurrencyChange(float oldValue, float newValue, PanelType panelType);
};

}  // namespace quayside
