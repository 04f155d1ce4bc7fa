/*
 * Animates a row of coin images into a currency icon, using tweens laid out on one timeline with a
 * growing delay per coin. The start poses recorded in Start are restored before each flight, and
 * both kinds of flight share the same pop, wind-up and rush for a coin. They differ in how a coin
 * vanishes, what triggers the panel's pulse and whether the balance grows. The panel is reached
 * through the registry by the type that matches the currency.
 */
#include "ui/coin_animation.h"

#include "feedback/vfx_manager.h"
#include "flow/currency_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"
#include "ui/canvas_manager.h"

namespace quayside {
namespace {
constexpr float kStagger = 0.05f;
constexpr float kWindUp = 0.5f;
constexpr float kFlySeconds = 0.8f;
// Equal to kWindUp + kFlySeconds (0.5 + 0.8), so a coin starts to vanish at the moment it lands;
// change the three together.
constexpr float kVanishAfter = 1.3f;
}  // namespace

PanelType CurrencyPanelType(CurrencyTypes type) {
    switch (type) {
        case CurrencyTypes::COIN: return PanelType::Coin_Panel;
        case CurrencyTypes::DIAMOND: return PanelType::Diamond_Panel;
        case CurrencyTypes::MONEY: return PanelType::Money_Panel;
    }
    return PanelType::Coin_Panel;
}

void CoinAnimation::Awake() {
    _canvas = gameObject().GetComponentInParent<Canvas>();
    if (const RectTransform* rect = GetComponent<RectTransform>()) firstPosition = rect->position();
}

void CoinAnimation::OnEnable() { CanvasManager::RegisterCurrencyAnimation(currencyType, this); }

void CoinAnimation::Start() {
    // Empty slots get placeholder entries too, so that index i means the same coin in all three
    // lists.
    _initialPos.clear();
    _initialRotation.clear();
    for (const Ref<GameObject>& coin : _coins) {
        const RectTransform* rect = coin ? coin->GetComponent<RectTransform>() : nullptr;
        _initialPos.push_back(rect ? rect->position() : Vec2(0.0f));
        _initialRotation.push_back(coin ? coin->rotation() : Identity());
    }
}

void CoinAnimation::ResetCoins() {
    // Also bounded by the recorded poses: before Start has run there are none, and the coins stay
    // where they are.
    for (std::size_t i = 0; i < _coins.size() && i < _initialPos.size(); ++i) {
        GameObject* coin = _coins[i].Get();
        if (!coin) continue;
        if (RectTransform* rect = coin->GetComponent<RectTransform>()) rect->SetPosition(_initialPos[i]);
        coin->SetRotation(_initialRotation[i]);
    }
}

// Times count from the coin's own delay: it pops in over 0.1 s, waits until 0.5 s, then flies and
// spins until 1.3 s. Without a target it still pops and spins but does not travel, and no arrival
// pulse fires.
void CoinAnimation::StartCoin(GameObject& coin, float delay, bool pulseOnArrival) {
    Tweens::Scale(&coin, 1.0f, 0.1f).SetDelay(delay).SetEase(Ease::OutBack);
    RectTransform* rect = coin.GetComponent<RectTransform>();
    if (rect && _target) {
        PanelType panel = CurrencyPanelType(currencyType);
        // The coin's pivot is its centre; it lands on the icon's centre whatever the icon's pivot.
        Tween fly = UITweens::Position(rect, _target->screenRect().center(), kFlySeconds).SetDelay(delay + kWindUp);
        fly.SetEase(Ease::InBack);
        if (pulseOnArrival) fly.OnComplete([panel] { CanvasManager::CurrencyScaleAnimation(panel); });
    }
    // The raw x of the canvas's rotation, as designed: 0 on an unrotated canvas.
    float tilt = _canvas ? _canvas->gameObject().localRotation.x : 0.0f;
    float spin = static_cast<float>(Random::Range(-180, 180));
    // Four loops of 0.2 s fill the 0.8 s of the flight.
    Tweens::LocalAxisRotate(&coin, Vec3(tilt, 0.0f, spin), 0.2f)
        .SetDelay(delay + kWindUp)
        .SetEase(Ease::Flash)
        .SetLoops(4, LoopType::Restart);
}

void CoinAnimation::CountCoinsCustom(int count) {
    ResetCoins();
    float d = 0.0f;
    for (const Ref<GameObject>& coin : _coins) {
        if (coin) {
            StartCoin(*coin, d, true);
            Tweens::Scale(coin.Get(), 0.0f, 0.0f).SetDelay(d + kVanishAfter);
        }
        // Empty slots use up their delay as well, which keeps the timing in step with the payment
        // below, since that counts every slot.
        d += kStagger;
    }
    // Paid whatever happens to the coins on the way: the reward belongs to the player.
    CurrencyTypes type = currencyType;
    // With 10 coins this is 0.5 + 0.5 + 0.65 = 1.65 s, while the last two land at 1.70 s and 1.75
    // s. With no coins it still pays, at 1.15 s.
    float payAt = static_cast<float>(_coins.size()) * kStagger + kWindUp + 0.65f;
    // The callback holds copies and not this component, so it pays even if the component is
    // destroyed first. The balance is read when it fires, so overlapping flights add up.
    Tweens::DelayedCall(
        payAt, [type, count] { CurrencyManager::SetBalance(type, CurrencyManager::Balance(type) + count); }, true);
}

void CoinAnimation::CountCoins(const Vec2& targetPos) {
    if (RectTransform* rect = GetComponent<RectTransform>()) rect->SetPosition(targetPos);
    ResetCoins();
    PanelType panel = CurrencyPanelType(currencyType);
    float d = 0.0f;
    for (const Ref<GameObject>& coin : _coins) {
        if (coin) {
            StartCoin(*coin, d, false);
            Tweens::Scale(coin.Get(), 0.0f, 0.3f).SetDelay(d + kVanishAfter).SetEase(Ease::OutBack);
            // The pulse hangs on a timer of its own and not on the flight tween, so it comes even
            // when there is no target to fly to.
            Tweens::DelayedCall(d + kVanishAfter, [panel] { CanvasManager::CurrencyScaleAnimation(panel); }, true);
        }
        d += kStagger;
    }
}

// Does nothing when the scene has no VFXManager.
void SceneDemo::Spawn3DCoin() {
    if (VFXManager* vfx = VFXManager::Instance.Get()) vfx->SpawnGoldFX(5, Vec3(0.03f, -1.72f, -4.64f));
}

void SceneDemo::SpawnCoins2D() {
    if (VFXManager* vfx = VFXManager::Instance.Get()) vfx->SpawnCurrencyAnimation(CurrencyTypes::COIN, 8);
}

}  // namespace quayside
