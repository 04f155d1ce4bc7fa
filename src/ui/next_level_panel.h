#pragma once
// The popup that follows a won level, and the feature-progress strip inside it.
//
// The popup may show a coin reward and a newly unlocked colour; its button starts the next
// level. It opens by activating its holder directly (PanelActiveInHierarchy stays false) and
// is closed by the level flow through HideAPanel.
//
// The strip counts openings of the popup towards the next feature of newFeatureInfos: each
// opening fills it one step (stored at once under "UpgradeIndex"); when the count reaches the
// feature's level count the feature is earned ("FeatureIndex" grows, the count restarts) and
// a notice shows it. While the strip fills, the next-level button is hidden and pops in 0.2 s
// later; once every feature is earned the strip stays hidden.
#include <string>
#include <utility>
#include <vector>

#include "ui/ui_panel_base.h"

namespace engine {
class Image;
}

namespace quayside {

class NewFeaturePanelController;

class NextLevelPanel : public UIPanelBase {
public:
    static inline Ref<NextLevelPanel> Instance;

    Ref<Button> _nextLevelButton;
    Ref<GameObject> newColorHolder;
    Ref<GameObject> noNewColor;
    Ref<Image> newColorImage;
    Ref<GameObject> rewardHolder;
    Ref<Text> rewardCount;
    Ref<NewFeaturePanelController> featureProgress;  // the strip below the reward, while features remain
    int reward = 0;
    // How far the star and the reward move down when no strip is below them, so that no empty
    // band is left: with the reward, and without it.
    float dropWithReward = 0.0f;
    float dropAlone = 0.0f;

    Button* NextLevelButton() const { return _nextLevelButton.Get(); }

    void OpenNextLevelPanel(int rewardCoins, Colors color);
    void NextLevelButtonOnclick();
    void OpenNewColor() {}

protected:
    void Awake() override;

private:
    void PlaceContent(bool stripShown, bool rewardShown);
    std::vector<std::pair<Ref<RectTransform>, Vec2>> _restPlaces;  // taken at the first opening
};

struct NewFeatureInfos {
    std::string newFeatureSprite;
    int newFeatureLevelCount = 0;  // won levels that unlock the feature
    std::string name;              // as the strip and the unlocked notice say it ("Linked cubes")
};

class NewFeaturePanelController : public Component {
public:
    static constexpr float kFillSeconds = 0.2f;

    Ref<GameObject> holder;  // the strip
    Ref<Image> filledImage;
    Ref<Image> rewardImage;
    Ref<Text> progressText;
    std::vector<NewFeatureInfos> newFeatureInfos;
    Ref<NextLevelPanel> _nextLevelPanel;
    Ref<GameObject> newFeatureUnlockedPanel;
    Ref<Button> newFeatureUnlockedPanelCloseButton;
    Ref<Image> rewardSprite;
    Ref<Text> featureCaption;  // the strip's caption: "Next: " and the feature's name
    Ref<Text> rewardName;      // the notice's caption: the earned feature's name

    static int FeatureIndex();
    static void SetFeatureIndex(int value);
    static int UpgradeIndex();
    static void SetUpgradeIndex(int value);

    // A feature is still to be earned, so the strip shows when the popup opens.
    bool HasFeatureAhead() const { return FeatureIndex() < static_cast<int>(newFeatureInfos.size()); }
    void UpdateVisuals();
    void OnFeatureCompleted();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    void ShowProgress(int upgrade, int needed);
    void PopInNextLevelButton();

    Vec3 _buttonRestScale{1.0f};
    bool _hasButtonRestScale = false;
};

}  // namespace quayside
