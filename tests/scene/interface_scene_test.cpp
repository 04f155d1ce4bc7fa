/*
 * Builds the interface, as a tester's or a player's build, and checks its layout, its object names
 * and what taps do. The tests find objects by name, tap them, and then read the results from
 * panels, managers, stored preferences and the recorded panel events. Element yields null for a
 * control whose panel is closed, so the tests use it to tell open from closed; AnyObject serves
 * where existence itself is the question. Several checks depend on the taps before them, so their
 * order matters.
 */
#include <string>
#include <vector>

#include "flow/currency_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "ui/currency_panel.h"
#include "ui/settings_controls.h"
#include "support/interface_fixture.h"

namespace {
using namespace quayside;
using testing_support::InterfaceTest;

// Shared by two tests: each name must occur exactly once in a tester's build and not at all in a
// player's, so a control added here is checked both ways.
const std::vector<std::string> kAdminControls = {"AdminMiniButton", "AdminCloseButton", "AdminAddMoney",
                                                 "AdminAddTime",    "AdminAddMoves",    "AdminLevelInput",
                                                 "AdminLevelGo"};

struct Screen {
    // Becomes the suffix of the generated test's name, so it may hold only letters, digits and
    // underscores and must be unique in the list.
    const char* name;
    int width, height;
};

class ScreenShapeTest : public InterfaceTest, public testing::WithParamInterface<Screen> {};

// Every rectangle of the interface, shown or hidden, lies inside the screen.
TEST_P(ScreenShapeTest, EveryElementFitsTheScreen) {
    const Screen& s = GetParam();
    // A tester's build, so that the admin controls are measured too.
    Build(true, s.width, s.height);
    engine::GameObject* canvas = AnyObject("Canvas");
    ASSERT_NE(canvas, nullptr);
    int checked = 0;
    for (engine::RectTransform* rect : canvas->GetComponentsInChildren<engine::RectTransform>(true)) {
        engine::Rect r = rect->screenRect();
        const std::string& name = rect->gameObject().name;
        // Half a pixel of slack on each side absorbs rounding: on a 1080 wide screen a right edge
        // at 1080.5 still passes.
        EXPECT_GE(r.x, -0.5f) << name;
        EXPECT_GE(r.y, -0.5f) << name;
        EXPECT_LE(r.x + r.width, s.width + 0.5f) << name;
        EXPECT_LE(r.y + r.height, s.height + 0.5f) << name;
        ++checked;
    }
    // Keeps the test from passing on an empty or barely filled canvas, where the loop would have
    // little to reject.
    EXPECT_GT(checked, 100);

    // The HUD's pieces never cover one another.
    std::vector<std::string> hud = {"SettingsButton", "ProgressPanel", "CoinPanel",      "DiamondPanel",
                                    "MoneyPanel",     "TimerPanel",    "MoveCountPanel", "AdminMiniButton"};
    for (std::size_t i = 0; i < hud.size(); ++i) {
        // Starting after i compares each pair once and no piece with itself: 28 pairs for the
        // eight pieces.
        for (std::size_t j = i + 1; j < hud.size(); ++j) {
            engine::Rect a = AnyObject(hud[i])->GetComponent<engine::RectTransform>()->screenRect();
            engine::Rect b = AnyObject(hud[j])->GetComponent<engine::RectTransform>()->screenRect();
            // Two rectangles are apart when one ends where the other begins, or sooner, on either
            // axis. Touching counts as apart: a piece ending at x 100 may have a neighbour
            // starting at 100.
            bool apart = a.max().x <= b.x || b.max().x <= a.x || a.max().y <= b.y || b.max().y <= a.y;
            EXPECT_TRUE(apart) << hud[i] << " overlaps " << hud[j];
        }
    }
}

// The width to height ratios run from about 0.43 to 0.75. The last two shapes share 0.5625 and
// differ only in size, which tests scaling alone.
INSTANTIATE_TEST_SUITE_P(Phones, ScreenShapeTest,
                         testing::Values(Screen{"Tall9x21", 1080, 2520}, Screen{"Tablet3x4", 1536, 2048},
                                         Screen{"Reference9x16", 1080, 1920}, Screen{"Small", 720, 1280}),
                         [](const testing::TestParamInfo<Screen>& row) { return row.param.name; });

// Counts the object itself and then its whole subtree, so a namesake nested inside another is
// counted as well.
int CountNamed(const engine::GameObject& o, const std::string& name) {
    int count = o.name == name ? 1 : 0;
    for (const engine::GameObject* child : o.children()) count += CountNamed(*child, name);
    return count;
}

TEST_F(InterfaceTest, EveryScriptedNameIsOneObject) {
    Build(true);
    std::vector<std::string> names = {"NextLevelButton", "TryAgainButton",       "PlayOnButton",   "SettingsButton",
                                      "SettingsCloseButton", "SfxToggle",        "MusicToggle",    "HapticToggle",
                                      "ColorSymbolsToggle", "FeatureUnlockedClose", "HoldToSeeBoard"};
    names.insert(names.end(), kAdminControls.begin(), kAdminControls.end());
    for (const std::string& name : names) {
        int count = 0;
        // Summed over all roots, because a duplicate may hang in a different tree. A count of 0
        // means the name is missing, 2 that a lookup by name is ambiguous.
        for (const engine::GameObject* root : scene().roots()) count += CountNamed(*root, name);
        EXPECT_EQ(count, 1) << name;
    }
}

TEST_F(InterfaceTest, APlayersBuildHasNoAdminControls) {
    Build(false);
    for (const std::string& name : kAdminControls) EXPECT_EQ(AnyObject(name), nullptr) << name;
    EXPECT_EQ(CanvasManager::GetPanel(PanelType::Admin_Panel), nullptr);
    EXPECT_EQ(CanvasManager::GetPanel(PanelType::Money_Panel), nullptr);
}

TEST_F(InterfaceTest, TheTesterOpensTheAdminPanelAndGivesHimselfMoney) {
    Build(true);
    Frames(1);
    EXPECT_EQ(Element("AdminAddMoney"), nullptr);
    Tap("AdminMiniButton");
    // Each event pairs a panel's name with true for shown or false for hidden; back() is the
    // latest.
    EXPECT_EQ(panelEvents.back(), (std::pair<std::string, bool>{"Admin_Panel", true}));
    Tap("AdminAddMoney");
    EXPECT_EQ(CurrencyManager::Money(), 10000.0f);
    // The panel shortens the amount: 10000 is shown as $10K.
    EXPECT_EQ(Panel<CurrencyPanel>(PanelType::Money_Panel)->mainText->text, "$10K");
    Tap("AdminCloseButton");
    EXPECT_EQ(Element("AdminAddMoney"), nullptr);
    EXPECT_EQ(panelEvents.back(), (std::pair<std::string, bool>{"Admin_Panel", false}));
}

TEST_F(InterfaceTest, TheAdminControlsReachTheLevelFlow) {
    LevelManager* levels = Flow();
    Build(true);
    // Known starting values, so the sums below show exactly what one tap on each button adds.
    LevelManager::LevelTime = 60.0f;
    LevelManager::MoveCount = 3;
    Tap("AdminMiniButton");
    Tap("AdminAddTime");
    Tap("AdminAddMoves");
    EXPECT_EQ(LevelManager::LevelTime, 60.0f + kAdminSeconds);
    EXPECT_EQ(LevelManager::MoveCount, 3 + kAdminMoves);

    Tap("AdminLevelInput");
    auto* field = Element("AdminLevelInput")->GetComponent<engine::InputField>();
    // The tap has to focus the field before text is typed; without focus the rest would test
    // nothing useful.
    ASSERT_TRUE(field->isFocused());
    field->TypeText("12");
    Tap("AdminLevelGo");
    EXPECT_EQ(levels->inputField.Get(), field);
    EXPECT_EQ(LevelManager::LevelCount(), 12);
    EXPECT_EQ(LevelManager::PermenantLevelCount(), 12);
}

TEST_F(InterfaceTest, TheSettingsPopupSwitchesAndRemembers) {
    Build();
    EXPECT_EQ(Element("MusicToggle"), nullptr);
    Tap("SettingsButton");
    EXPECT_EQ(panelEvents.back(), (std::pair<std::string, bool>{"Settings_Panel", true}));
    Frames(1);  // the switches' first frame
    auto* music = Element("MusicToggle")->GetComponent<GameSettingsButton>();
    // The off sprite marks the switch as off, so inactive means on, with no tap made yet.
    EXPECT_FALSE(music->offSpriteToggle->activeSelf());  // on by default
    Tap("MusicToggle");
    // The fallback of -1 tells a stored 0 (off) from a key that was never written.
    EXPECT_EQ(engine->prefs().GetInt("MUSIC", -1), 0);
    EXPECT_TRUE(music->offSpriteToggle->activeSelf());
    // Gives the circle time to reach its target and return to its first scale; both are compared
    // as end states.
    Seconds(0.4);
    EXPECT_FLOAT_EQ(music->toggleCircle->anchoredPosition.x, music->toggleCircleTargetXPos);
    EXPECT_FLOAT_EQ(music->toggleCircle->gameObject().localScale.x, music->toggleCircleFirstScale);
    Tap("SfxToggle");
    Tap("HapticToggle");
    EXPECT_EQ(engine->prefs().GetInt("SFX", -1), 0);
    EXPECT_EQ(engine->prefs().GetInt("HAPTIC", -1), 0);
    EXPECT_EQ(engine->prefs().GetInt("COLORSYMBOLS", -1), -1);  // on until switched
    Tap("ColorSymbolsToggle");
    EXPECT_EQ(engine->prefs().GetInt("COLORSYMBOLS", -1), 0);
    Tap("SettingsCloseButton");
    EXPECT_EQ(Element("MusicToggle"), nullptr);
    EXPECT_EQ(panelEvents.back(), (std::pair<std::string, bool>{"Settings_Panel", false}));

    Tap("SettingsButton");
    Frames(1);
    // Closing and reopening the popup must not bring the switch back to its default of on.
    EXPECT_TRUE(Element("MusicToggle")->GetComponent<GameSettingsButton>()->offSpriteToggle->activeSelf());
}

TEST_F(InterfaceTest, TheLoadingCoverKeepsTouchesOffTheBoard) {
    Build();
    // The centre of a 1080 x 1920 screen; the check before the cover is shown proves that no other
    // element takes the pointer there.
    engine::Vec2 middle{540.0f, 960.0f};
    EXPECT_FALSE(engine::EventSystem::IsPointerOverUI(middle));
    CanvasManager::ShowAPanel(PanelType::Loading_Panel);
    EXPECT_TRUE(engine::EventSystem::IsPointerOverUI(middle));
    EXPECT_FALSE(engine::TapElement(*engine, "SettingsButton"));  // covered
    CanvasManager::HideAPanel(PanelType::Loading_Panel);
    // Comparing the whole list also proves that the blocked tap opened no settings panel.
    EXPECT_EQ(panelEvents, (std::vector<std::pair<std::string, bool>>{{"Loading_Panel", true}, {"Loading_Panel", false}}));
}

}  // namespace
