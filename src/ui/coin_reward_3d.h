#pragma once
// A 3D coin that pops up in the harbour with a "+N" caption, then flies on a curved path to
// the coin panel's icon and pays N coins on arrival. Made from the "CoinReward3D" template by
// VFXManager::SpawnGoldFX, which calls CoinInit at once. The copy hides 0.5 s after arriving
// and is destroyed 2 s after its flight starts (3 s after it was made).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {
class Animator;
class ParticleEffect;
class RectTransform;
class TextMesh;
}  // namespace engine

namespace quayside {
using namespace engine;

class CurrencyPanel;

class CoinReward3D : public Component {
public:
    static constexpr const char* kTemplate = "CoinReward3D";

    Ref<CurrencyPanel> _currencyPanel;  // the first active currency panel when the copy is made
    // Sideways offset of the flight over the flight clock: keys (time, value), straight lines
    // between them, held flat past either end.
    std::vector<Vec2> _coinMotionCurve;
    Ref<RectTransform> _targetPos;
    Ref<TextMesh> _coinAmountText;
    Ref<GameObject> coinMesh;
    Ref<ParticleEffect> shineStarVFX;
    Ref<Animator> coinAnim;
    Ref<Animator> holderAnim;

    void CoinInit(float coinAmount);
    void SetCoinAmountText(float coinAmount);
    void CoinMotion(float coinAmount);

    static float EvaluateCurve(const std::vector<Vec2>& keys, float t);

protected:
    void Awake() override;

private:
    // The icon's screen point seen at the coin's depth from the main camera.
    bool TargetWorldPoint(Vec3& out) const;
    void Arrive(float coinAmount);

    float _flightClock = 0.0f;
};

}  // namespace quayside
