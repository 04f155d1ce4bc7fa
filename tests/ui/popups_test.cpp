/*
 * Opens the fail and next-level popups through CanvasManager, taps their buttons by name, and
 * checks what they show, charge and store. For a failed level, the reason and the coin balance
 * decide the offer; accepting it moves coins out of CurrencyManager, extends a budget in
 * LevelManager and raises the PlayOnUI notice. For a won level, opening the popup itself advances
 * the feature progress kept in the preferences, so these are set before the opening and each
 * opening counts as one more win. Tests whose taps reach the level flow call Flow before Build.
 */
#include <string>

#include "flow/currency_manager.h"
#include "flow/level_file.h"
#include "scene/ui_scene.h"
#include "support/level_fixture.h"
#include "harbour/color_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "ui/fail_popup_panel.h"
#include "ui/next_level_panel.h"
#include "support/interface_fixture.h"

namespace {
using namespace quayside;
using testing_support::InterfaceTest;

class FailPopupTest : public InterfaceTest {
protected:
    FailPopupPanel& popup() { return *FailPopupPanel::Instance; }
    // Asks for activity in the hierarchy, so an object that is switched on under a hidden parent
    // counts as not shown.
    static bool Shown(const Ref<GameObject>& o) { return o->activeInHierarchy(); }
};

// One way to fail and what the popup must show for it. The three infos follow the reason alone;
// the two offers also depend on the balance.
struct Offer {
    const char* name;
    FailType reason;
    float balance;
    bool timeInfo, moveInfo, normalInfo, timeOffer, moveOffer;
};

class FailOfferTest : public FailPopupTest, public testing::WithParamInterface<Offer> {};

TEST_P(FailOfferTest, ThePlayOnIsOfferedOnlyWhenTheBalanceCoversThePrice) {
    const Offer& o = GetParam();
    Build();
    // The balance is set before the popup opens, since the choice between offering and not
    // offering is checked right after the opening.
    CurrencyManager::SetCoin(o.balance);
    CanvasManager::OpenFailPopup(o.reason);
    FailPopupPanel& p = popup();
    EXPECT_TRUE(Shown(p._holder));
    EXPECT_EQ(Shown(p.timeInfo), o.timeInfo);
    EXPECT_EQ(Shown(p.moveInfo), o.moveInfo);
    EXPECT_EQ(Shown(p.normalInfo), o.normalInfo);
    EXPECT_EQ(Shown(p._extraTimeInfo), o.timeOffer);
    EXPECT_EQ(Shown(p._extraMoveInfo), o.moveOffer);
    // The button exists for the player exactly when one of the two offers is shown, so an offer
    // can never appear without a way to take it.
    EXPECT_EQ(Element("PlayOnButton") != nullptr, o.timeOffer || o.moveOffer);
    // Hidden in all the rows, including the one that is half a coin short: a play-on that cannot
    // be paid for is left out, not shown greyed.
    EXPECT_FALSE(Shown(p.disabledPlayOn));
    EXPECT_NE(Element("TryAgainButton"), nullptr);
    // The price and the amounts are filled in whether or not an offer is visible, so these texts
    // hold for the rows without an offer too.
    EXPECT_EQ(p.reviveText->text, "100");
    EXPECT_EQ(p.extraTimeText->text, "+15 seconds");
    EXPECT_EQ(p.extraMoveText->text, "+5 moves");
}

// The rows sit on the edges of the price of 100: exactly 100 is enough, and 99.5 is not, so the
// balance must not be rounded before the comparison. The last row shows that no balance, however
// large, buys a way out of a NORMAL fail.
INSTANTIATE_TEST_SUITE_P(
    Fails, FailOfferTest,
    testing::Values(Offer{"MoveExactPrice", FailType::MOVE, 100.0f, false, true, false, false, true},
                    Offer{"TimeHalfACoinShort", FailType::TIME, 99.5f, true, false, false, false, false},
                    Offer{"TimeRich", FailType::TIME, 5000.0f, true, false, false, true, false},
                    Offer{"FullBoardNeverOffers", FailType::NORMAL, 5000.0f, false, false, true, false, false}),
    [](const testing::TestParamInfo<Offer>& row) { return row.param.name; });

TEST_F(FailPopupTest, APlayOnAfterTheMovesRanOutChargesAddsMovesAndConfirms) {
    Flow();
    Build();
    CurrencyManager::SetCoin(100.0f);
    // The state of a level that has just been lost is set by hand, as no level is played here. The
    // tap has to undo both parts: the empty move count and the failed flag.
    LevelManager::MoveCount = 0;
    LevelManager::IsLevelFailed = true;
    CanvasManager::OpenFailPopup(FailType::MOVE);
    Tap("PlayOnButton");
    // 100 - 100 leaves nothing, and 0 + 5 gives five moves. The exact price is the smallest
    // balance that still works, and it must not leave a remainder or go below zero.
    EXPECT_EQ(CurrencyManager::Coin(), 0.0f);
    EXPECT_EQ(LevelManager::MoveCount, 5);
    EXPECT_FALSE(LevelManager::IsLevelFailed);
    PlayOnUI& notice = *PlayOnUI::Instance;
    EXPECT_TRUE(notice.holder->activeSelf());
    EXPECT_EQ(notice.coinText->text, "-100");
    // The notice has separate holders for moves and seconds; the one for the other kind must be
    // off, or both gains would be announced.
    EXPECT_TRUE(notice.moveHolder->activeSelf());
    EXPECT_FALSE(notice.secondHolder->activeSelf());
    EXPECT_EQ(notice.moveText->text, "+5 Moves");
    // Sampled at 1.9 s and again at 2.1 s, which places the notice's end close to two seconds
    // without depending on a single frame.
    Seconds(1.9);
    EXPECT_TRUE(notice.holder->activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(notice.holder->activeSelf());  // hides by itself
}

TEST_F(FailPopupTest, EachPlayOnAfterATimeOutGrowsTheTimeBudget) {
    Flow();
    Build();
    CurrencyManager::SetCoin(500.0f);
    LevelManager::LevelTime = 60.0f;
    // The second round starts from the result of the first: 60 + 15 = 75, then 75 + 15 = 90. An
    // extension always taken from the original 60 would fail on the second pass.
    for (float expected : {75.0f, 90.0f}) {
        CanvasManager::OpenFailPopup(FailType::TIME);
        Tap("PlayOnButton");
        EXPECT_EQ(LevelManager::LevelTime, expected);
        EXPECT_EQ(PlayOnUI::Instance->secondText->text, "+15 Seconds");
    }
    // Two play-ons at 100 each: 500 - 200 = 300.
    EXPECT_EQ(CurrencyManager::Coin(), 300.0f);
}

TEST_F(FailPopupTest, TryAgainRestartsTheLevel) {
    Flow();
    Build();
    CanvasManager::OpenFailPopup(FailType::NORMAL);
    EXPECT_EQ(Element("PlayOnButton"), nullptr);
    // Counted just before the tap, so that the restart can be seen as one added routine without
    // waiting for it to finish.
    std::size_t routines = engine->routines().Count();
    Tap("TryAgainButton");
    EXPECT_EQ(engine->routines().Count(), routines + 1);  // the flow's restart, a second long
}

TEST_F(FailPopupTest, HoldingTheEyeFadesThePopupAndLettingGoBringsItBack) {
    Build();
    CanvasManager::OpenFailPopup(FailType::NORMAL);
    engine::CanvasGroup& group = *popup().canvasGroup;
    engine::GameObject* eye = Element("HoldToSeeBoard");
    ASSERT_NE(eye, nullptr);
    // The press goes to the eye's real place on the screen, so it travels through the input and
    // hit test as a finger would, instead of calling the handler directly.
    engine::Vec2 at = eye->GetComponent<engine::RectTransform>()->screenRect().center();
    engine->input().QueuePointer({engine::PointerEvent::Kind::Press, at});
    // Short enough to catch the fade-out midway; the two checks that follow make sure it is
    // neither untouched nor finished, as the release would otherwise prove nothing.
    Seconds(0.1);
    float reached = group.alpha;
    EXPECT_LT(reached, 1.0f);
    EXPECT_GT(reached, 0.0f);
    engine->input().QueuePointer({engine::PointerEvent::Kind::Release, at});
    Frames(1);
    EXPECT_NEAR(group.alpha, reached, 1e-4f);  // from where the fade-out stood
    Seconds(0.3);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f);
}

class NextLevelTest : public InterfaceTest {
protected:
    NextLevelPanel& popup() { return *NextLevelPanel::Instance; }
    // Found through AnyObject, so that a test can fill in the feature list before the popup has
    // been opened.
    NewFeaturePanelController& strip() {
        return *AnyObject("FeatureProgress")->GetComponent<NewFeaturePanelController>();
    }
    // Opens with no reward and no new colour, then runs a frame. In the tests that show the strip,
    // each call adds one win to the feature in progress.
    void Open() {
        CanvasManager::OpenNextLevelPopup(0, Colors::None);
        Frames(1);
    }
    void Close() { CanvasManager::HideAPanel(PanelType::Next_Level_Panel); }
};

TEST_F(NextLevelTest, TheStripFillsTowardsAFeatureAndAnnouncesItWhenEarned) {
    Build();
    // Replaces the built-in list, so the expected numbers do not depend on the shipped levels.
    strip().newFeatureInfos = {{"FeatureLinkedCubes", 3, "Linked cubes"}, {"FeatureSpawners", 5, "Spawners"}};
    // Two wins are stored, and the opening adds the third: 2 + 1 = 3 of 3, which earns the
    // feature.
    engine->prefs().SetInt("UpgradeIndex", 2);  // the first feature needs 3
    Open();
    NewFeaturePanelController& s = strip();
    EXPECT_EQ(s.progressText->text, "3/3");
    EXPECT_EQ(s.featureCaption->text, "Next: Linked cubes");
    EXPECT_EQ(s.rewardName->text, "Linked cubes unlocked!");  // the notice names what was earned
    // The stored progress already points at the next feature with no wins, while the popup still
    // shows the full 3/3 of the one just earned. The text must therefore be written before the
    // indices move on, or from a copy.
    EXPECT_EQ(engine->prefs().GetInt("FeatureIndex"), 1);
    EXPECT_EQ(engine->prefs().GetInt("UpgradeIndex"), 0);
    ASSERT_NE(Element("FeatureUnlockedClose"), nullptr);
    EXPECT_EQ(s.rewardSprite->sprite, s.newFeatureInfos[0].newFeatureSprite);
    EXPECT_EQ(Element("NextLevelButton"), nullptr);  // pops in a moment later
    Seconds(0.25);
    EXPECT_FLOAT_EQ(s.filledImage->fillAmount, 1.0f);
    Seconds(0.25);
    ASSERT_NE(Element("NextLevelButton"), nullptr);
    // A scale of exactly 1 means that the pop-in has ended by now and has not left the button
    // slightly too large or small.
    EXPECT_FLOAT_EQ(Element("NextLevelButton")->localScale.x, 1.0f);
    Tap("FeatureUnlockedClose");
    EXPECT_EQ(Element("FeatureUnlockedClose"), nullptr);

    // The next win starts from the reset count: 0 + 1 = 1 of the second feature's 5, with its own
    // caption and picture and no notice.
    Close();
    Open();
    EXPECT_EQ(s.progressText->text, "1/5");
    EXPECT_EQ(s.featureCaption->text, "Next: Spawners");
    EXPECT_EQ(s.rewardImage->sprite, s.newFeatureInfos[1].newFeatureSprite);
    EXPECT_EQ(Element("FeatureUnlockedClose"), nullptr);
}

TEST_F(NextLevelTest, WithEveryFeatureEarnedTheStripHidesAndTheButtonStays) {
    Build();
    auto starHeight = [&] { return AnyObject("NoNewColor")->GetComponent<RectTransform>()->anchoredPosition.y; };
    // The built-in list has five features with indices 0 to 4, so 5 is one past the end: nothing
    // is left to earn.
    engine->prefs().SetInt("FeatureIndex", 5);
    Open();
    EXPECT_EQ(Element("Strip"), nullptr);
    EXPECT_NE(Element("NextLevelButton"), nullptr);
    // No empty band where the strip was: the star stands lower, in the card's middle, than
    // where it stands above a strip.
    float alone = starHeight();
    Close();
    engine->prefs().SetInt("FeatureIndex", 0);
    Open();
    EXPECT_GT(starHeight(), alone + 100.0f);
}

// Each feature is announced on the popup of the level before the one that first brings it,
// in the catalogue's order: the strip unlocks it after that many wins in a row.
TEST_F(NextLevelTest, TheFeaturesUnlockJustBeforeTheLevelsThatBringThem) {
    CatalogueLoad load = LoadCatalogue(DefaultCataloguePath(), kCameraPresetCount);
    ASSERT_TRUE(load.catalogue);
    std::vector<NewFeatureInfos> features = FeatureList(*load.catalogue);
    std::vector<std::pair<std::string, int>> unlockedAfter;
    int wins = 0;
    for (const NewFeatureInfos& f : features) {
        // Each count is the number of wins since the feature before, not since the first level, so
        // the running total gives the unlocking win. Totals of 2, 3, 4, 5 and 14 come from counts
        // of 2, 1, 1, 1 and 9.
        wins += f.newFeatureLevelCount;
        unlockedAfter.emplace_back(f.name, wins);
    }
    EXPECT_EQ(unlockedAfter, (std::vector<std::pair<std::string, int>>{
                                 {"Linked cubes", 2}, {"Spawners", 3}, {"The clock", 4}, {"Move budgets", 5}, {"Long ropes", 14}}));
    // The interface's own list, before a catalogue is known, is the shipped one.
    std::vector<NewFeatureInfos> builtIn = FeatureList();
    // Stops the test when the sizes differ, since the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(builtIn.size(), features.size());
    for (std::size_t i = 0; i < features.size(); ++i) {
        EXPECT_EQ(builtIn[i].name, features[i].name);
        EXPECT_EQ(builtIn[i].newFeatureLevelCount, features[i].newFeatureLevelCount);
    }
    // A feature the catalogue never brings, or brings on its first level, is not announced;
    // one on the second level unlocks after one win.
    Catalogue small;
    small.levels.push_back(testing_support::MakeLevel({"RED ."}, {Colors::RED}));
    // The move budget is set before the level is copied, so both levels have it and it counts as
    // brought by the first. The time is added to the copy alone, which makes the clock the one
    // feature new on the second level.
    small.levels.back().moveCount = 5;
    small.levels.push_back(small.levels.back());
    small.levels.back().levelTimeBySeconds = 30.0f;
    std::vector<NewFeatureInfos> one = FeatureList(small);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].name, "The clock");
    EXPECT_EQ(one[0].newFeatureLevelCount, 1);
}

TEST_F(NextLevelTest, ARewardAndANewColourShowWhenGiven) {
    Build();
    // The colour's picture comes from this palette, so it must be in the scene and filled before
    // the popup opens with RED.
    auto* palette = scene().CreateObject("Palette")->AddComponent<ColorManager>();
    palette->sprites[Colors::RED] = "RedSprite";
    palette->colors[Colors::RED] = Color::Red();
    CanvasManager::OpenNextLevelPopup(25, Colors::RED);
    NextLevelPanel& p = popup();
    EXPECT_TRUE(p.rewardHolder->activeInHierarchy());
    EXPECT_EQ(p.rewardCount->text, "+25");
    EXPECT_TRUE(p.newColorHolder->activeInHierarchy());
    EXPECT_FALSE(p.noNewColor->activeInHierarchy());
    EXPECT_EQ(p.newColorImage->sprite, "RedSprite");
    EXPECT_FALSE(p.PanelActiveInHierarchy);  // opened directly, not through the registry

    Close();
    // The second opening has to undo the first: both holders go off again, and the count is
    // rewritten to +0 although nobody sees it.
    CanvasManager::OpenNextLevelPopup(0, Colors::None);
    EXPECT_FALSE(p.rewardHolder->activeInHierarchy());
    EXPECT_EQ(p.rewardCount->text, "+0");
    EXPECT_TRUE(p.noNewColor->activeInHierarchy());
}

TEST_F(NextLevelTest, TheOpeningIsReportedAndWithoutAStripTheButtonShowsAtOnce) {
    Flow();
    Build();
    engine->prefs().SetInt("FeatureIndex", 5);  // no strip: the button shows at once
    Open();
    ASSERT_NE(Element("NextLevelButton"), nullptr);
    // The last reported event pairs the panel's name with true for shown; it must come from this
    // opening, with nothing reported after it.
    EXPECT_EQ(panelEvents.back(), (std::pair<std::string, bool>{"Next_Level_Panel", true}));
    EXPECT_EQ(popup().reward, 0);
}

}  // namespace
