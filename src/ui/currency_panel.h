#pragma once
// A balance on screen (coins, diamonds or money, one panel each). CurrencyManager reports
// every change through CanvasManager; the panel writes the balance in its compact form and
// pulses when it grew. The coin panel's icon is where 3D reward coins fly to.
#include <string>

#include "ui/ui_panel_base.h"

namespace engine {
class ParticleEffect;
}

namespace quayside {

// Exact thousands as "$" + thousands + "K" ($1K, $1000K); other values from 1000 up as
// thousands with one decimal + "K" (1.5K, 12.3K, no "$"); below that the nearest whole
// number, a half going to the even neighbour (2.5 -> 2, 999.5 -> 1000).
std::string CompactBalanceText(float value);

class CurrencyPanel : public UIPanelBase {
public:
    Ref<ParticleEffect> arrivedFX;  // restarted when a 3D coin arrives

    void OnCurrencyChange(float oldValue, float newValue);
    void SetText(float newValue);
    // A 3D reward coin reached the icon: pulse, sparkle, pay into coins, show, chime.
    void On3DCoinArrived(float coinAmount);
};

// Plays the look of an animator trigger: a short swell of `target` each time the trigger
// fires. The panels' "Currency" pulse is drawn this way.
class TriggerPulse : public Component {
public:
    Ref<Animator> animator;
    std::string trigger = UIPanelBase::CurrencyTrigger;
    Ref<GameObject> target;  // this object when unset
    float peakScale = 1.15f;
    float halfSeconds = 0.08f;

protected:
    void Update() override;

private:
    int _seenEvaluations = -1;
    Vec3 _restScale{1.0f};
    bool _hasRest = false;
};

}  // namespace quayside
