// The popups: the next level's with its feature strip, the fail popup and the play-on notice;
// and the feature list the strip shows.
#include "scene/ui_scene.h"

#include <algorithm>
#include <array>
#include <string>

#include "flow/level_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"
#include "platform/render/particles.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "ui/board_helpers.h"
#include "ui/fail_popup_panel.h"
#include "ui/next_level_panel.h"
#include "scene/ui_kit.h"

namespace quayside {
namespace ui_kit {
namespace {

// The three failure reasons share one rectangle, so the panel gets a handle to each block to show
// the one that fits; nothing here hides the others. Centred at y 200 and 340 tall, a block runs
// from 30 to 370, just above the offer block's top at 25.
GameObject* InfoBlock(Ui& ui, GameObject* card, const std::string& name, const std::string& icon, Color iconColor,
                      const std::string& text) {
    GameObject* block = ui.Box(name, card, kCentre, {0.0f, 200.0f}, {800.0f, 340.0f});
    ui.Icon("Icon", block, icon, {0.5f, 1.0f}, {0.0f, -10.0f}, 200.0f, iconColor);
    ui.Label("Text", block, text, 60.0f, kInk, {0.0f, 40.0f}, {780.0f, 90.0f}, {0.5f, 0.0f});
    return block;
}

// The caption goes out through a reference to the panel's own Ref field, so one call wires both
// the block and its text. The text starts empty and has to be filled in before the block is shown.
// Both offers share this rectangle too.
GameObject* OfferBlock(Ui& ui, GameObject* card, const std::string& name, Ref<Text>& caption) {
    GameObject* offer = ui.Box(name, card, kCentre, {0.0f, -50.0f}, {800.0f, 150.0f});
    ui.Paint(offer, kCardTint, 40.0f, "", false);
    caption = ui.Label("Amount", offer, "", 60.0f, kBlue, {0.0f, 22.0f}, {760.0f, 80.0f});
    ui.Label("Question", offer, "Keep playing?", 38.0f, kMutedInk, {0.0f, -40.0f}, {760.0f, 56.0f});
    return offer;
}

// The panel component sits on the outer object, which stays active, and the popup is a hidden
// child. The component can therefore wake with the canvas while the popup is out of sight; hiding
// the outer object instead would leave it asleep.
void BuildFailPopup(Ui& ui, GameObject* canvas) {
    GameObject* panelObject = ui.Stretched("FailPopupPanel", canvas);
    auto* panel = panelObject->AddComponent<FailPopupPanel>();
    panel->Type = PanelType::Level_Failed_Panel;
    GameObject* popup = ui.Hidden(ui.Stretched("Popup", panelObject));
    panel->holder = popup;
    panel->_holder = popup;

    GameObject* content = ui.Stretched("Content", popup);
    // The dim and the card are built inside this group, so its alpha fades them together. A part
    // that must stay visible during a fade belongs directly under the popup.
    panel->canvasGroup = content->AddComponent<CanvasGroup>();
    ui.Dim(content);
    GameObject* card = ui.Card(content, {900.0f, 1200.0f});
    ui.Ribbon(card, "Level Failed", kRed);

    panel->normalInfo = InfoBlock(ui, card, "NormalInfo", "BoardFull", kBlue, "The board is full!");
    panel->timeInfo = InfoBlock(ui, card, "TimeInfo", "Clock", kOrange, "Time's up!");
    panel->moveInfo = InfoBlock(ui, card, "MoveInfo", "Moves", kPurple, "Out of moves!");
    panel->_extraTimeInfo = OfferBlock(ui, card, "ExtraTimeInfo", panel->extraTimeText);
    panel->_extraMoveInfo = OfferBlock(ui, card, "ExtraMoveInfo", panel->extraMoveText);

    // An empty caption makes MakeButton skip its centred text, so the size of 0 goes unused and
    // the face is free for a caption, a coin and a price side by side.
    Button* playOn = ui.MakeButton("PlayOnButton", card, {0.0f, -250.0f}, {620.0f, 170.0f}, kOrange, "", 0.0f);
    GameObject* playOnObject = &playOn->gameObject();
    ui.Label("Caption", playOnObject, "Play On", 60.0f, Color::White(), {50.0f, 4.0f}, {300.0f, 120.0f}, kLeft,
             TextAnchor::MiddleLeft);
    ui.Icon("Coin", playOnObject, "Coin", kRight, {-170.0f, 4.0f}, 72.0f, kGold);
    panel->reviveText = ui.Label("Price", playOnObject, "100", 56.0f, Color::White(), {-40.0f, 4.0f}, {130.0f, 100.0f},
                                 kRight, TextAnchor::MiddleRight);
    panel->playOnButton = playOn;
    // A grey twin in the exact rectangle of the orange button, so swapping the two moves nothing
    // on the card. As a later child it lies over the orange one when shown, and being
    // non-interactable it gives no click.
    Button* disabled = ui.MakeButton("PlayOnDisabled", card, {0.0f, -250.0f}, {620.0f, 170.0f}, kTrackOff, "Play On",
                                     60.0f);
    disabled->interactable = false;
    panel->disabledPlayOn = ui.Hidden(&disabled->gameObject());

    panel->tryAgainButton = ui.MakeButton("TryAgainButton", card, {0.0f, -450.0f}, {620.0f, 150.0f}, kBlue,
                                          "Try Again", 60.0f);
    panel->revivePrice = kRevivePrice;
    panel->_extraTime = kPlayOnSeconds;
    panel->_extraMoveCount = kPlayOnMoves;

    // Held, the popup fades so the player can study the board; it stays outside the fading group.
    GameObject* peek = ui.Box("HoldToSeeBoard", popup, kCentre, {360.0f, 420.0f}, {120.0f, 120.0f});
    // A radius of 60, half the side, turns the box into a circle. The paint keeps the default of
    // taking touches, so a press lands on the object that carries HoldToSeeBoard, while the icon
    // on top lets it through.
    ui.Paint(peek, kBlue, 60.0f);
    ui.Icon("Eye", peek, "Eye", kCentre, {0.0f, 0.0f}, 72.0f);
    peek->AddComponent<HoldToSeeBoard>()->_canvasGroup = panel->canvasGroup;
}

// Has an active outer object and a hidden holder like the popups, but no dim, so the board around
// it stays uncovered. The seconds and moves rows share one rectangle at y -55 under separate
// holders, so that either can be shown without the other.
void BuildPlayOnNotice(Ui& ui, GameObject* canvas) {
    GameObject* o = ui.Stretched("PlayOnNotice", canvas);
    auto* notice = o->AddComponent<PlayOnUI>();
    GameObject* holder = ui.Hidden(ui.Box("Notice", o, kCentre, {0.0f, 430.0f}, {620.0f, 240.0f}));
    ui.Paint(holder, kCard, 48.0f, "", false);
    notice->holder = holder;
    ui.Icon("Coin", holder, "Coin", kCentre, {-120.0f, 50.0f}, 72.0f, kGold);
    notice->coinText = ui.Label("Coins", holder, "-100", 60.0f, kRed, {40.0f, 50.0f}, {240.0f, 90.0f});
    GameObject* seconds = ui.Box("Seconds", holder, kCentre, {0.0f, -55.0f}, {560.0f, 90.0f});
    notice->secondHolder = seconds;
    notice->secondText = ui.Write(seconds, "", 56.0f, kGreen);
    GameObject* moves = ui.Box("Moves", holder, kCentre, {0.0f, -55.0f}, {560.0f, 90.0f});
    notice->moveHolder = moves;
    notice->moveText = ui.Write(moves, "", 56.0f, kGreen);
}

// The controller sits on the outer box and has the inner strip as its holder, so the strip can be
// hidden without putting the controller to sleep. The popup and the panel must exist already: the
// notice becomes a child of the popup, and the panel and the controller are given references to
// each other.
void BuildFeatureStrip(Ui& ui, GameObject* card, GameObject* popup, NextLevelPanel* panel) {
    GameObject* o = ui.Box("FeatureProgress", card, kCentre, {0.0f, -150.0f}, {780.0f, 230.0f});
    GameObject* strip = ui.Stretched("Strip", o);
    ui.Paint(strip, kCardTint, 44.0f, "", false);
    Image* icon = ui.Icon("FeatureIcon", strip, "", kLeft, {30.0f, 0.0f}, 160.0f);
    Text* caption = ui.Label("Caption", strip, "Next feature", 42.0f, kInk, {220.0f, 46.0f}, {520.0f, 64.0f}, kLeft,
                             TextAnchor::MiddleLeft);
    GameObject* track = ui.Box("Bar", strip, kLeft, {220.0f, -34.0f}, {380.0f, 48.0f});
    ui.Paint(track, kTrackOff, 24.0f, "", false);
    Image* fill = ui.Paint(ui.Stretched("Fill", track), kGreen, 24.0f, "", false);
    fill->type = ImageType::Filled;
    fill->fillAmount = 0.0f;
    Text* progress = ui.Label("Progress", strip, "0/3", 46.0f, kInk, {-30.0f, -34.0f}, {130.0f, 64.0f}, kRight,
                              TextAnchor::MiddleRight);

    // The notice of an earned feature covers the whole popup, so it is the popup's last child.
    GameObject* unlocked = ui.Hidden(ui.Stretched("FeatureUnlocked", popup));
    // This second dim also covers the level-complete card and takes touches, so the next-level
    // button cannot be pressed while the notice is up.
    ui.Dim(unlocked);
    GameObject* noticeCard = ui.Card(unlocked, {820.0f, 920.0f});
    ui.Ribbon(noticeCard, "New Feature!", kPurple);
    Text* earnedName = ui.Label("Text", noticeCard, "", 56.0f, kInk, {0.0f, 250.0f}, {740.0f, 80.0f});
    Image* earned = ui.Icon("FeatureSprite", noticeCard, "", kCentre, {0.0f, 20.0f}, 320.0f);
    Button* close = ui.MakeButton("FeatureUnlockedClose", noticeCard, {0.0f, 80.0f}, {480.0f, 150.0f}, kGreen, "Great!",
                                  64.0f, {0.5f, 0.0f});

    auto* controller = o->AddComponent<NewFeaturePanelController>();
    controller->holder = strip;
    controller->filledImage = fill;
    controller->rewardImage = icon;
    controller->progressText = progress;
    // A starting list that needs no catalogue; UseCatalogueFeatures replaces it with one worked
    // out from the levels.
    controller->newFeatureInfos = FeatureList();
    controller->_nextLevelPanel = panel;
    panel->featureProgress = controller;
    controller->newFeatureUnlockedPanel = unlocked;
    controller->newFeatureUnlockedPanelCloseButton = close;
    controller->rewardSprite = earned;
    controller->featureCaption = caption;
    controller->rewardName = earnedName;
}

void BuildNextLevelPopup(Ui& ui, GameObject* canvas) {
    GameObject* panelObject = ui.Stretched("NextLevelPanel", canvas);
    GameObject* popup = ui.Hidden(ui.Stretched("Popup", panelObject));
    ui.Dim(popup);
    GameObject* card = ui.Card(popup, {900.0f, 1180.0f});
    ui.Ribbon(card, "Level Complete!", kGreen);

    // The star (or the new colour) fills the card between the ribbon and the reward line, so no
    // empty band is left when there is no reward.
    GameObject* noNewColor = ui.Box("NoNewColor", card, kCentre, {0.0f, 230.0f}, {600.0f, 330.0f});
    ui.Icon("Star", noNewColor, "Star", kCentre, {0.0f, 0.0f}, 320.0f, kGold);
    GameObject* newColor = ui.Hidden(ui.Box("NewColor", card, kCentre, {0.0f, 230.0f}, {600.0f, 330.0f}));
    ui.Label("Caption", newColor, "New colour!", 52.0f, kInk, {0.0f, -10.0f}, {560.0f, 70.0f}, {0.5f, 1.0f});
    Image* colorImage = ui.Icon("Colour", newColor, "RoundedSquare", kCentre, {0.0f, -30.0f}, 200.0f);
    // Star, reward and feature strip stack without overlapping: the star reaches down to y 70, the
    // reward runs from 70 to -30, and the strip starts at -35. Moving or resizing one means
    // checking its neighbours.
    GameObject* reward = ui.Hidden(ui.Box("Reward", card, kCentre, {0.0f, 20.0f}, {500.0f, 100.0f}));
    ui.Icon("Coin", reward, "Coin", kLeft, {60.0f, 0.0f}, 90.0f, kGold);
    Text* rewardText = ui.Label("Amount", reward, "+0", 64.0f, kInk, {-60.0f, 0.0f}, {280.0f, 100.0f}, kRight,
                                TextAnchor::MiddleRight);

    Button* next = ui.MakeButton("NextLevelButton", card, {0.0f, 110.0f}, {600.0f, 170.0f}, kGreen, "Next Level", 68.0f,
                                 {0.5f, 0.0f});

    auto* panel = panelObject->AddComponent<NextLevelPanel>();
    panel->Type = PanelType::Next_Level_Panel;
    panel->holder = popup;
    panel->_nextLevelButton = next;
    panel->newColorHolder = newColor;
    panel->noNewColor = noNewColor;
    panel->newColorImage = colorImage;
    panel->rewardHolder = reward;
    panel->rewardCount = rewardText;
    // The room between the ribbon and the button, once no strip takes its lower part.
    panel->dropWithReward = 100.0f;
    panel->dropAlone = 145.0f;
    // Comes last because it needs the finished panel, and because the notice it adds must follow
    // the card among the popup's children or the card would draw over it.
    BuildFeatureStrip(ui, card, popup, panel);
}
}  // namespace

void BuildPopups(Ui& ui, GameObject* canvas) {
    BuildNextLevelPopup(ui, canvas);
    BuildFailPopup(ui, canvas);
    BuildPlayOnNotice(ui, canvas);
}

}  // namespace ui_kit

// The number counts wins since the previous unlock and is not a level. Added up, the unlocks fall
// after wins 2, 3, 4, 5 and 14, just before levels 3, 4, 5, 6 and 15. Inserting or removing an
// entry shifts those after it.
std::vector<NewFeatureInfos> FeatureList() {
    return {{"FeatureLinkedCubes", 2, "Linked cubes"}, {"FeatureSpawners", 1, "Spawners"}, {"FeatureTimer", 1, "The clock"},
            {"FeatureMoveLimit", 1, "Move budgets"}, {"FeatureRopes", 9, "Long ropes"}};
}

// Finds the first level of each feature, sorts by it, then turns the level numbers into gaps
// between unlocks. The result is empty when the catalogue has no levels or when no feature first
// arrives after level 1.
std::vector<NewFeatureInfos> FeatureList(const Catalogue& catalogue) {
    struct Feature {
        const char* sprite;
        const char* name;
        bool (*brings)(const LevelData&);
    };
    // Row order matters: the stable sort below keeps it for features that arrive on the same
    // level. The lambdas must capture nothing, or they would not convert to plain function
    // pointers.
    static const Feature kFeatures[] = {
        {"FeatureLinkedCubes", "Linked cubes", [](const LevelData& l) { return !l.groups.empty(); }},
        {"FeatureSpawners", "Spawners", [](const LevelData& l) { return !l.spawners.empty(); }},
        {"FeatureTimer", "The clock", [](const LevelData& l) { return l.levelTimeBySeconds > 0.0f; }},
        {"FeatureMoveLimit", "Move budgets", [](const LevelData& l) { return l.moveCount > 0; }},
        {"FeatureRopes", "Long ropes",
         [](const LevelData& l) {
             // A group of two counts as linked cubes alone; from three cubes on it is a long rope
             // as well.
             return std::any_of(l.groups.begin(), l.groups.end(), [](const GroupLayout& g) { return g.cubes.size() >= 3; });
         }},
    };
    // Each feature at the first level that brings it, in that order; one the catalogue never
    // brings, or brings on its very first level (nothing comes before to announce it), is left out.
    std::vector<std::pair<int, const Feature*>> arrivals;
    for (const Feature& feature : kFeatures) {
        for (std::size_t i = 0; i < catalogue.levels.size(); ++i) {
            if (feature.brings(catalogue.levels[i])) {
                if (i > 0) arrivals.emplace_back(static_cast<int>(i) + 1, &feature);
                // Runs for the first level too, so a feature already present there is dropped for
                // good and is not announced at its next appearance.
                break;
            }
        }
    }
    std::stable_sort(arrivals.begin(), arrivals.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Unlocked on the popup of the level just before: the count of wins since the last unlock.
    std::vector<NewFeatureInfos> list;
    int unlockedAfter = 0;
    for (const auto& [level, feature] : arrivals) {
        // With arrivals on levels 3, 3 and 7, the first gives max(2, 1) = 2 and a count of 2, the
        // second max(2, 3) = 3 and a count of 1, the third max(6, 4) = 6 and a count of 3. The max
        // keeps each count at 1 or more, so the second of a pair is announced a win later.
        int after = std::max(level - 1, unlockedAfter + 1);  // two arriving together: one win apart
        list.push_back({feature->sprite, after - unlockedAfter, feature->name});
        unlockedAfter = after;
    }
    return list;
}

// Call this once the interface is built: it works on the strip controllers already in the scene
// and does nothing when there are none. Each one's whole list is replaced, not added to.
void UseCatalogueFeatures(engine::Scene& scene, const Catalogue& catalogue) {
    for (NewFeaturePanelController* strip : scene.FindObjectsOfType<NewFeaturePanelController>(true)) {
        strip->newFeatureInfos = FeatureList(catalogue);
    }
}

}  // namespace quayside
