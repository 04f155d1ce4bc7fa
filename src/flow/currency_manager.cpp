#include "flow/currency_manager.h"

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/input_field.h"
#include "ui/canvas_manager.h"

namespace quayside {
namespace {
constexpr const char* kCoin = "Coin";
constexpr const char* kDiamond = "Diamond";
constexpr const char* kMoney = "Money";
constexpr float kAdminGift = 10000.0f;

float Read(const char* key) { return Engine::Current().prefs().GetFloat(key, 0.0f); }
}  // namespace

float CurrencyManager::Coin() { return Read(kCoin); }
void CurrencyManager::SetCoin(float value) { Store(kCoin, PanelType::Coin_Panel, value); }
float CurrencyManager::Diamond() { return Read(kDiamond); }
void CurrencyManager::SetDiamond(float value) { Store(kDiamond, PanelType::Diamond_Panel, value); }
float CurrencyManager::Money() { return Read(kMoney); }
void CurrencyManager::SetMoney(float value) { Store(kMoney, PanelType::Money_Panel, value); }

float CurrencyManager::Balance(CurrencyTypes type) {
    switch (type) {
        case CurrencyTypes::COIN: return Coin();
        case CurrencyTypes::DIAMOND: return Diamond();
        case CurrencyTypes::MONEY: return Money();
    }
    return 0.0f;
}

void CurrencyManager::SetBalance(CurrencyTypes type, float value) {
    switch (type) {
        case CurrencyTypes::COIN: SetCoin(value); return;
        case CurrencyTypes::DIAMOND: SetDiamond(value); return;
        case CurrencyTypes::MONEY: SetMoney(value); return;
    }
}

void CurrencyManager::Store(const char* key, PanelType panel, float value) {
    float oldValue = Read(key);
    // Written this way a NaN becomes 0 too: a broken sum never poisons the stored balance.
    if (!(value > 0.0f)) value = 0.0f;
    Engine::Current().prefs().SetFloat(key, value);
    // A balance is saved and synced before the panels show it.
    Engine::Current().prefs().FlushDurable();
    OnCurrencyChange(oldValue, value, panel);
}

void CurrencyManager::OnCurrencyChange(float oldValue, float newValue, PanelType panelType) {
    CanvasManager::OnCurrencyChange(oldValue, newValue, panelType);
}

void CurrencyManager::Start() {
    // Repairs a negative stored value and shows every balance once the panels have registered.
    SetCoin(Coin());
    SetDiamond(Diamond());
    SetMoney(Money());
}

void CurrencyManager::Update() {
    // A C typed into a text entry is the tester's text, not the shortcut.
    if (adminKeysEnabled && Input::Current().GetKeyDown(Key::C) && !InputField::focused()) AddMoney();
}

void CurrencyManager::AddMoney() {
    SetCoin(Coin() + kAdminGift);
    SetDiamond(Diamond() + kAdminGift);
    SetMoney(Money() + kAdminGift);
}

}  // namespace quayside
