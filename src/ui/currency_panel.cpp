/*
 * Turns a balance into short text, writes it to a panel's label and pulses the panel when money
 * comes in. A reported change enters through OnCurrencyChange; a landed coin enters through
 * On3DCoinArrived, which itself pays into CurrencyManager. Both just fire an animator trigger, and
 * TriggerPulse picks that up in its own Update and draws the swell with tweens.
 */
#include "ui/currency_panel.h"

#include <cmath>

#include "feedback/sfx_manager.h"
#include "flow/currency_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/number_format.h"
#include "platform/render/particles.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "util/extensions.h"

namespace quayside {

std::string CompactBalanceText(float value) {
    // Zero is excluded because its remainder is 0 as well and it would read "$0K".
    if (value != 0.0f && std::fmod(value, 1000.0f) == 0.0f) return "$" + FormatGeneral(value / 1000.0f) + "K";
    if (value >= 1000.0f) {
        Extensions::Logger("Money", LogTypes::LOG);
        return FormatF1(value / 1000.0f) + "K";
    }
    return FormatInt(RoundToInt(value));
}

void CurrencyPanel::SetText(float newValue) { mainText->text = CompactBalanceText(newValue); }

void CurrencyPanel::OnCurrencyChange(float oldValue, float newValue) {
    SetText(newValue);
    // Unlike CurrencyAnimation this pulse ignores containsAnimation: a balance that grew
    // always swells.
    if (oldValue < newValue && animator) animator->SetTrigger(CurrencyTrigger);
}

void CurrencyPanel::On3DCoinArrived(float coinAmount) {
    if (animator) animator->SetTrigger(CurrencyTrigger);
    if (arrivedFX) {
        arrivedFX->Stop();
        arrivedFX->Play();
    }
    // Paid before SetText, so the label shows the balance with the coin in it.
    CurrencyManager::SetCoin(CurrencyManager::Coin() + coinAmount);
    SetText(CurrencyManager::Coin());
    if (SFXManager* sfx = SFXManager::Instance.Get()) sfx->PlayClipOneShot(AudioEnums::SFX_UI_Fillup_Coin_3, 0.5f);
}

void TriggerPulse::Update() {
    if (!animator) return;
    // A fired trigger reads as fired until the animator's next evaluation; look once per one.
    if (animator->evaluations() == _seenEvaluations) return;
    _seenEvaluations = animator->evaluations();
    if (!animator->WasTriggered(trigger)) return;
    GameObject* swelling = target ? target.Get() : &gameObject();
    // Taken at the first pulse only: a scale read in the middle of a swell would become the new
    // rest, and the object would grow from pulse to pulse.
    if (!_hasRest) {
        _restScale = swelling->localScale;
        _hasRest = true;
    }
    // Killed before the reset, since a swell still running would go on writing the scale.
    Tweens::KillTarget(swelling);
    swelling->localScale = _restScale;
    Tween swell = Tweens::Sequence();
    swell.Append(Tweens::Scale(swelling, _restScale * peakScale, halfSeconds).SetEase(Ease::OutQuad));
    swell.Append(Tweens::Scale(swelling, _restScale, halfSeconds).SetEase(Ease::InQuad));
    swell.SetTarget(swelling);
}

}  // namespace quayside
