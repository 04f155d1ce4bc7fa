/*
 * Shows the popup after a won level and moves a stored count one step towards the next feature.
 * OpenNextLevelPanel fills in the reward and colour, places them and shows the holder; the strip's
 * OnEnable then runs UpdateVisuals, which stores the step, animates the bar and may earn the
 * feature. Both counters live in the prefs store and are read back from there each time, so no
 * member holds a copy that could differ.
 */
#include "ui/next_level_panel.h"

#include <algorithm>

#include "feedback/sfx_manager.h"
#include "flow/level_manager.h"
#include "harbour/color_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/number_format.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"
#include "util/extensions.h"

namespace quayside {
namespace {

void PlayClip(AudioEnums clip) {
    if (SFXManager* sfx = SFXManager::Instance.Get()) sfx->PlayClipOneShot(clip, 1.0f);
}

// A goal of 0 gives an empty bar instead of a division by zero; 3 of 5 gives 0.6, and 7 of 5 is
// held at 1.
float Ratio(int upgrade, int needed) {
    if (needed == 0) return 0.0f;
    return std::clamp(static_cast<float>(upgrade) / static_cast<float>(needed), 0.0f, 1.0f);
}

Prefs& Store() { return Engine::Current().prefs(); }

}  // namespace

void NextLevelPanel::Awake() {
    Instance = this;
    Ref<NextLevelPanel> self(this);
    if (_nextLevelButton) _nextLevelButton->onClick.AddListener([self] {
        if (self) self->NextLevelButtonOnclick();
    });
}

void NextLevelPanel::OpenNextLevelPanel(int rewardCoins, Colors color) {
    reward = rewardCoins;
    if (rewardHolder) rewardHolder->SetActive(rewardCoins > 0);
    if (rewardCount) rewardCount->text = "+" + FormatInt(rewardCoins);
    bool isNew = color != Colors::None;
    if (noNewColor) noNewColor->SetActive(!isNew);
    if (newColorHolder) newColorHolder->SetActive(isNew);
    if (isNew && newColorImage && ColorManager::Instance) {
        newColorImage->sprite = ColorManager::Instance->GetSprite(color);
        newColorImage->color = ColorManager::Instance->GetColor(color);
    }
    // Asked before the holder is shown: the strip's OnEnable may earn the last feature, after
    // which HasFeatureAhead says false although the strip is still on screen.
    PlaceContent(featureProgress && featureProgress->HasFeatureAhead(), rewardCoins > 0);
    // Directly, not through ShowPanel: HideAllOpenedPanels leaves this popup alone.
    SetShown(*holder, true);
}

void NextLevelPanel::PlaceContent(bool stripShown, bool rewardShown) {
    // The resting places are read once, before anything has moved. Reading them at each opening
    // would add the drop again and again.
    if (_restPlaces.empty()) {
        for (const Ref<GameObject>& part : {noNewColor, newColorHolder, rewardHolder}) {
            if (RectTransform* rect = part ? part->GetComponent<RectTransform>() : nullptr) {
                _restPlaces.emplace_back(rect, rect->anchoredPosition);
            }
        }
    }
    // The drop is measured down from the resting place: with a rest y of 100 and a drop of 40 a
    // part lands at 60, and it returns to 100 at an opening that shows the strip.
    float drop = stripShown ? 0.0f : rewardShown ? dropWithReward : dropAlone;
    for (auto& [rect, rest] : _restPlaces) {
        if (rect) rect->anchoredPosition = rest - Vec2(0.0f, drop);
    }
}

void NextLevelPanel::NextLevelButtonOnclick() {
    PlayClip(AudioEnums::SFX_Bubble_Pop_2);
    // The amount passed on is the one kept by the last OpenNextLevelPanel.
    if (LevelManager* levels = LevelManager::Instance.Get()) levels->OnNextLevelClicked(reward);
}

int NewFeaturePanelController::FeatureIndex() { return Store().GetInt("FeatureIndex", 0); }
void NewFeaturePanelController::SetFeatureIndex(int value) { Store().SetInt("FeatureIndex", value); }
// Never below 0, whatever the file says, so progress towards a feature cannot run backwards.
int NewFeaturePanelController::UpgradeIndex() { return std::max(0, Store().GetInt("UpgradeIndex", 0)); }
void NewFeaturePanelController::SetUpgradeIndex(int value) { Store().SetInt("UpgradeIndex", value); }

// The strip has to sit beneath the popup in the hierarchy; if no panel is found, the steps that
// hide and pop in the button are skipped.
void NewFeaturePanelController::Awake() { _nextLevelPanel = gameObject().GetComponentInParent<NextLevelPanel>(); }

void NewFeaturePanelController::Start() {
    Ref<NewFeaturePanelController> self(this);
    if (newFeatureUnlockedPanelCloseButton) newFeatureUnlockedPanelCloseButton->onClick.AddListener([self] {
        if (!self) return;
        if (self->newFeatureUnlockedPanel) self->newFeatureUnlockedPanel->SetActive(false);
        PlayClip(AudioEnums::MiniButtonPop);
    });
}

void NewFeaturePanelController::OnEnable() {
    if (HasFeatureAhead()) {
        UpdateVisuals();
    } else if (holder) {
        holder->SetActive(false);
    }
}

void NewFeaturePanelController::ShowProgress(int upgrade, int needed) {
    if (progressText) progressText->text = FormatInt(upgrade) + "/" + FormatInt(needed);
}

// Draws the old count, stores the new one, then lets the bar fill from old to new. Call it only
// while HasFeatureAhead is true, since the list is indexed without a range check. With 2 stored
// and a goal of 3, the bar starts at 2/3, 3 is stored and the fill runs to 1; the feature is
// earned and the stored count returns to 0, while the label keeps "3/3".
void NewFeaturePanelController::UpdateVisuals() {
    Button* next = _nextLevelPanel ? _nextLevelPanel->NextLevelButton() : nullptr;
    if (next) next->gameObject().SetActive(false);

    // HasFeatureAhead lets a negative stored index through, and as a size_t it would turn into a
    // huge one.
    int featureIndex = std::max(FeatureIndex(), 0);
    const NewFeatureInfos& info = newFeatureInfos[static_cast<std::size_t>(featureIndex)];
    int needed = info.newFeatureLevelCount;
    if (rewardImage) rewardImage->sprite = info.newFeatureSprite;
    if (featureCaption && !info.name.empty()) featureCaption->text = "Next: " + info.name;
    if (filledImage) filledImage->fillAmount = Ratio(UpgradeIndex(), needed);
    ShowProgress(UpgradeIndex(), needed);

    // Stored before the fill plays, so closing the popup during the animation loses no step.
    SetUpgradeIndex(SaturatingAdd(UpgradeIndex(), 1));
    int upgrade = UpgradeIndex();
    if (filledImage) UITweens::Fill(filledImage.Get(), Ratio(upgrade, needed), kFillSeconds);
    ShowProgress(upgrade, needed);
    // At or past: a stored index beyond the goal still unlocks the feature.
    if (upgrade >= needed) {
        // Must grow before OnFeatureCompleted, which finds the earned feature by going one back
        // from the stored index.
        SetFeatureIndex(SaturatingAdd(featureIndex, 1));
        SetUpgradeIndex(0);
        OnFeatureCompleted();
    }
    // Needed whether or not a feature was earned, since the button was hidden at the top.
    PopInNextLevelButton();
}

void NewFeaturePanelController::PopInNextLevelButton() {
    Button* next = _nextLevelPanel ? _nextLevelPanel->NextLevelButton() : nullptr;
    if (!next) return;
    // The resting scale is taken once: a reopening during a pop must not shrink the button for good.
    if (!_hasButtonRestScale) {
        _buttonRestScale = next->gameObject().localScale;
        _hasButtonRestScale = true;
    }
    Ref<GameObject> button(&next->gameObject());
    Vec3 rest = _buttonRestScale;
    Tweens::DelayedCall(
        0.2f, [button, rest] {
            if (!button) return;
            button->SetActive(true);
            // Set to zero before the tween starts, so the button grows from nothing; OutBack
            // carries it slightly past its resting size before it settles.
            button->localScale = Vec3(0.0f);
            Tweens::Scale(button.Get(), rest, 0.2f).SetEase(Ease::OutBack);
        },
        true);
}

void NewFeaturePanelController::OnFeatureCompleted() {
    if (newFeatureUnlockedPanel) newFeatureUnlockedPanel->SetActive(true);
    // The stored index already names the next feature: after the first one is earned it is 1, and
    // the notice shows entry 0.
    int earned = FeatureIndex() - 1;
    if (rewardSprite && earned >= 0 && earned < static_cast<int>(newFeatureInfos.size())) {
        rewardSprite->sprite = newFeatureInfos[static_cast<std::size_t>(earned)].newFeatureSprite;
    }
    if (rewardName && earned >= 0 && earned < static_cast<int>(newFeatureInfos.size())) {
        rewardName->text = newFeatureInfos[static_cast<std::size_t>(earned)].name + " unlocked!";
    }
    PlayClip(AudioEnums::SFX_UI_Upgrade_3);
}

}  // namespace quayside
