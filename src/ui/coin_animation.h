#pragma once
// The flight of flat coin images across the interface to a currency icon. Before its first
// frame it records where each coin stands; each flight puts the coins back there, pops them
// in one after another 0.05 s apart, winds them back and rushes them to the icon (pulsing the
// currency panel as each arrives), and pays the whole amount once, just before the last two
// land. Flights do not cancel each other: a second one restarts the coins on top of the first
// and both pay.
//
// The coins are interface images; their positions are screen pixels, the interface's world
// space, so moving this component does not move where the coins start.
#include <vector>

#include "core/enums.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

namespace quayside {
using namespace engine;

PanelType CurrencyPanelType(CurrencyTypes type);  // COIN -> Coin_Panel, ...

class CoinAnimation : public Component {
public:
    CurrencyTypes currencyType = CurrencyTypes::COIN;
    std::vector<Vec2> _initialPos;       // each coin's screen position, recorded before the first frame
    std::vector<Quat> _initialRotation;  // and its rotation
    int coinsAmount = 0;                 // no operation reads it
    Vec2 firstPosition{0.0f};            // this component's screen position when created
    std::vector<Ref<GameObject>> _coins; // in flight order; each carries a RectTransform
    Ref<RectTransform> _target;          // the currency icon
    Ref<Canvas> _canvas;

    // Flies every coin and adds `count` to the balance at n x 0.05 + 1.15 s (real time).
    void CountCoinsCustom(int count);
    // Flies every coin from a moved start without paying.
    void CountCoins(const Vec2& targetPos);
    void ResetCoins();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    void StartCoin(GameObject& coin, float delay, bool pulseOnArrival);
};

// Demonstrations of the two reward effects, for buttons of a test scene.
class SceneDemo : public Component {
public:
    void Spawn3DCoin();
    void SpawnCoins2D();
};

}  // namespace quayside
