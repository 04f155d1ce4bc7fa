/*
 * Fills and opens the popup for a lost level, then carries out the player's choice.
 * OpenFailedPanel keeps the reason in failType, and OnPlayOnClicked later reads it to decide what
 * the price buys, so an opening has to come before a click. The click takes the coins, raises the
 * level's time or move budget, has PlayOnUI show what was paid and gained, and lets LevelManager
 * resume the level.
 */
#include "ui/fail_popup_panel.h"

#include "feedback/sfx_manager.h"
#include "flow/currency_manager.h"
#include "flow/level_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/number_format.h"
#include "platform/services/haptics.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace quayside {
namespace {

void SetActive(const Ref<GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void PlayClip(AudioEnums clip) {
    if (SFXManager* sfx = SFXManager::Instance.Get()) sfx->PlayClipOneShot(clip, 1.0f);
}

}  // namespace

void FailPopupPanel::Start() {
    // The listeners hold a Ref and test it, so a click that comes after the panel is gone does
    // nothing.
    Ref<FailPopupPanel> self(this);
    if (tryAgainButton) tryAgainButton->onClick.AddListener([self] {
        if (self) self->OnTryAgainClicked();
    });
    if (playOnButton) playOnButton->onClick.AddListener([self] {
        if (self) self->OnPlayOnClicked();
    });
}

void FailPopupPanel::OpenFailedPanel(FailType reason) {
    failType = reason;
    // Everything is hidden first, so a popup reopened for another reason keeps nothing from the
    // last opening.
    for (const Ref<GameObject>* hidden :
         {&timeInfo, &normalInfo, &moveInfo, &_extraMoveInfo, &_extraTimeInfo, &disabledPlayOn}) {
        SetActive(*hidden, false);
    }
    if (reviveText) reviveText->text = FormatGeneral(revivePrice);
    if (extraTimeText) extraTimeText->text = "+" + FormatGeneral(_extraTime) + " seconds";
    if (extraMoveText) extraMoveText->text = "+" + FormatInt(_extraMoveCount) + " moves";

    // A balance equal to the price is enough: 100 coins cover a price of 100 and leave 0.
    bool affordable = CurrencyManager::Coin() >= revivePrice;
    bool offered = false;
    switch (reason) {
        case FailType::MOVE:
            SetActive(moveInfo, true);
            offered = affordable;
            SetActive(_extraMoveInfo, offered);
            break;
        case FailType::TIME:
            SetActive(timeInfo, true);
            offered = affordable;
            SetActive(_extraTimeInfo, offered);
            break;
        // No offer here, however many coins there are: offered stays false, which also hides the
        // play-on button below.
        case FailType::NORMAL:
            SetActive(normalInfo, true);
            break;
    }
    // The play-on can be bought only while an offer shows.
    if (playOnButton) playOnButton->gameObject().SetActive(offered);
    if (_holder) SetShown(*_holder, true);
}

void FailPopupPanel::OnPlayOnClicked() {
    // The balance was compared with the price when the popup opened and is not compared again
    // here.
    CurrencyManager::SetCoin(CurrencyManager::Coin() - revivePrice);
    switch (failType) {
        case FailType::TIME:
            // The seconds go into the level's budget: with the default 15, a LevelTime of 60
            // becomes 75.
            LevelManager::LevelTime += _extraTime;
            PlayClip(AudioEnums::SFX_TABLETOPGAME_UI_Timer_Loop_002);
            break;
        case FailType::MOVE:
            LevelManager::MoveCount += _extraMoveCount;
            PlayClip(AudioEnums::SFX_UI_Purchase_2);
            break;
        case FailType::NORMAL:
            PlayClip(AudioEnums::SFX_UI_Purchase_2);
            break;
    }
    if (SFXManager* sfx = SFXManager::Instance.Get()) sfx->SetHaptic(HapticPreset::LightImpact);
    if (PlayOnUI* notice = PlayOnUI::Instance.Get()) notice->OpenPlayOnUI(failType, revivePrice, _extraTime, _extraMoveCount);
    // Comes after the switch, because the level resumes from the budget raised there.
    if (LevelManager* levels = LevelManager::Instance.Get()) levels->ContinueLevelAfterFail(failType);
}

void FailPopupPanel::OnTryAgainClicked() {
    PlayClip(AudioEnums::SFX_Bubble_Pop_2);
    if (LevelManager* levels = LevelManager::Instance.Get()) levels->RestartLevel();
}

void FailPopupPanel::HolderSetactiveState(bool state) {
    if (_holder) SetShown(*_holder, state);
}

void PlayOnUI::OpenPlayOnUI(FailType reason, float coinCount, float timeCount, int moveCount) {
    if (!holder) return;
    // Off and on again, so whatever plays on its activation starts over.
    holder->SetActive(false);
    holder->SetActive(true);
    // Both gain lines are cleared first; a NORMAL continue matches neither branch below and shows
    // the price alone.
    SetActive(secondHolder, false);
    SetActive(moveHolder, false);
    if (coinText) coinText->text = "-" + FormatGeneral(coinCount);
    if (reason == FailType::MOVE) {
        SetActive(moveHolder, true);
        if (moveText) moveText->text = "+" + FormatInt(moveCount) + " Moves";
    } else if (reason == FailType::TIME) {
        SetActive(secondHolder, true);
        if (secondText) secondText->text = "+" + FormatGeneral(timeCount) + " Seconds";
    }
    // A hide left over from an earlier notice would cut this one short: with 2 seconds of showing,
    // a notice reopened after 1.5 would vanish 0.5 later.
    if (_hide.IsActive()) _hide.Kill();
    // The delayed call holds the notice object itself and not this component, and tests it before
    // hiding it.
    Ref<GameObject> shown = holder;
    _hide = Tweens::DelayedCall(
        visibleSeconds, [shown] {
            if (shown) shown->SetActive(false);
        },
        true);
}

}  // namespace quayside
