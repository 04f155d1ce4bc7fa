/*
 * Pins how CanvasManager finds a panel by its type and what it does when there is none. A panel
 * registers when its object is activated; show and hide requests then switch its holder, and
 * PanelEvents reports the change. Show, hide and growth-pulse requests throw if the type is
 * unregistered, while requests meant for one panel class are dropped when the type is missing or
 * belongs to another class. Settings are stored in the engine's prefs, and the music one also acts
 * on the track at once.
 */
#include <string>

#include "feedback/feedback_fixture.h"
#include "feedback/sfx_manager.h"
#include "flow/level_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/error.h"
#include "platform/ui/graphic.h"
#include "support/engine_fixture.h"
#include "ui/canvas_manager.h"
#include "ui/currency_panel.h"
#include "ui/hud_panels.h"
#include "ui/panel_events.h"

namespace {
using namespace quayside;
using testing_support::EngineTest;

// Keeps panel events as short strings, the panel's name followed by + for shown or - for hidden,
// so a whole sequence compares in one line. The recorder captures this fixture, so it has to be
// removed before the fixture goes.
class RegistryTest : public EngineTest {
protected:
    RegistryTest() {
        _recorder = PanelEvents::AddRecorder([this](const PanelEvent& e) { events.push_back(e.panel + (e.shown ? "+" : "-")); });
    }
    ~RegistryTest() override { PanelEvents::RemoveRecorder(_recorder); }

    // A panel on its own object with a hidden holder below it; it registers at once.
    template <class T>
    T* MakePanel(const std::string& name, PanelType type) {
        GameObject* o = scene().CreateObject(name);
        // The object stays inactive until type, holder and text are set. Activated earlier, the
        // panel could register before it has its real type.
        o->SetActive(false);
        auto* panel = o->AddComponent<T>();
        panel->Type = type;
        GameObject* holder = scene().CreateObject(name + "Holder", o);
        holder->SetActive(false);
        panel->holder = holder;
        panel->mainText = holder->AddComponent<Text>();
        o->SetActive(true);
        return panel;
    }
    // Looks at the holder, not the panel's own object, which stays active while the panel is
    // hidden.
    static bool Shown(UIPanelBase* panel) { return panel->holder->activeSelf(); }

    std::vector<std::string> events;

private:
    int _recorder = 0;
};

TEST_F(RegistryTest, TheFirstPanelOfATypeStaysRegisteredAndAloneIsShown) {
    auto* first = MakePanel<MoveCountPanel>("First", PanelType::MoveCountPanel);
    auto* second = MakePanel<MoveCountPanel>("Second", PanelType::MoveCountPanel);
    CanvasManager::ShowAPanel(PanelType::MoveCountPanel);
    EXPECT_TRUE(Shown(first));
    EXPECT_TRUE(first->PanelActiveInHierarchy);
    EXPECT_FALSE(Shown(second));
    CanvasManager::HideAPanel(PanelType::MoveCountPanel);
    EXPECT_FALSE(Shown(first));
    // One pair of events: the second panel of the type adds none of its own.
    EXPECT_EQ(events, (std::vector<std::string>{"MoveCountPanel+", "MoveCountPanel-"}));

    // Gone, the first still holds the type: nothing is shown and the asking step stops.
    scene().Destroy(&first->gameObject());
    // The frame lets the destruction take effect before the type is asked for again.
    Frames(1);
    EXPECT_THROW(CanvasManager::ShowAPanel(PanelType::MoveCountPanel), engine::Error);
    EXPECT_FALSE(Shown(second));
}

TEST_F(RegistryTest, ShowingAnUnregisteredTypeFailsWhileTypedRequestsDoNothing) {
    EXPECT_THROW(CanvasManager::ShowAPanel(PanelType::Loading_Panel), engine::Error);
    EXPECT_THROW(CanvasManager::HideAPanel(PanelType::Loading_Panel), engine::Error);
    EXPECT_THROW(CanvasManager::CurrencyScaleAnimation(PanelType::Coin_Panel), engine::Error);
    // None of these types has a panel here. Gameplay code can send such updates without first
    // checking that the interface is there.
    EXPECT_NO_THROW({
        CanvasManager::SetTimer(PanelType::TimerPanel, 30.0f);
        CanvasManager::StopTimer();
        CanvasManager::SetLevelText();
        CanvasManager::SetProgressBar(1.0f, 2.0f);
        CanvasManager::OnCurrencyChange(0.0f, 5.0f, PanelType::Coin_Panel);
        CanvasManager::OpenFailPopup(FailType::TIME);
        CanvasManager::OpenNextLevelPopup(0, Colors::None);
        CanvasManager::ChangeAButtonInteractable(ButtonType::SFX_Button, false);
    });
}

TEST_F(RegistryTest, TypedRequestsReachOnlyAPanelOfTheExpectedClass) {
    auto* moves = MakePanel<MoveCountPanel>("Moves", PanelType::MoveCountPanel);
    auto* timer = MakePanel<TimerPanel>("Timer", PanelType::TimerPanel);
    auto* coins = MakePanel<CurrencyPanel>("Coins", PanelType::Coin_Panel);
    // A marker no panel would write, so any stray update shows up as a changed text.
    moves->mainText->text = "untouched";

    // The type is registered, but its panel is a MoveCountPanel: a timer or currency request for
    // it must neither write to that panel nor reach the real timer.
    CanvasManager::SetTimer(PanelType::MoveCountPanel, 30.0f);
    CanvasManager::OnCurrencyChange(0.0f, 2000.0f, PanelType::MoveCountPanel);
    // Two frames give an update that is applied later the time to show itself.
    Frames(2);
    EXPECT_EQ(moves->mainText->text, "untouched");
    EXPECT_FALSE(timer->timerRunning);

    CanvasManager::SetTimer(PanelType::TimerPanel, 30.0f);
    CanvasManager::OnCurrencyChange(0.0f, 2000.0f, PanelType::Coin_Panel);
    // The request carries no number: the panel reads this static, so it has to be set before the
    // call.
    LevelManager::MoveCount = 7;
    CanvasManager::SetMoveCount(PanelType::MoveCountPanel);
    Frames(1);
    EXPECT_TRUE(timer->timerRunning);
    EXPECT_EQ(coins->mainText->text, "$2K");
    EXPECT_EQ(moves->mainText->text, "7");
}

TEST_F(RegistryTest, HideAllHidesExactlyTheShownPanelsAndShowAllBringsThemBackOnce) {
    auto* a = MakePanel<MoveCountPanel>("A", PanelType::MoveCountPanel);
    auto* b = MakePanel<TimerPanel>("B", PanelType::TimerPanel);
    auto* c = MakePanel<CurrencyPanel>("C", PanelType::Coin_Panel);
    CanvasManager::ShowAPanel(PanelType::MoveCountPanel);
    CanvasManager::ShowAPanel(PanelType::Coin_Panel);
    b->holder->SetActive(true);  // shown, but not through the registry

    CanvasManager::HideAllOpenedPanels();
    // This must also keep the list from the first call. If it started a new, empty list, the show
    // below would bring nothing back.
    CanvasManager::HideAllOpenedPanels();  // finds nothing more to hide
    EXPECT_FALSE(Shown(a));
    EXPECT_TRUE(Shown(b));
    EXPECT_FALSE(Shown(c));
    CanvasManager::ShowAllClosedPanels();
    EXPECT_TRUE(Shown(a));
    EXPECT_TRUE(Shown(c));
    // A is hidden singly after the list was used up. If the list had kept its entries, the next
    // call would show A again.
    CanvasManager::HideAPanel(PanelType::MoveCountPanel);
    CanvasManager::ShowAllClosedPanels();  // the list was emptied
    EXPECT_FALSE(Shown(a));
}

TEST_F(RegistryTest, TheGrowthPulseNeedsThePanelsPermission) {
    auto* coins = MakePanel<CurrencyPanel>("Coins", PanelType::Coin_Panel);
    coins->animator = coins->gameObject().AddComponent<Animator>();
    CanvasManager::CurrencyScaleAnimation(PanelType::Coin_Panel);
    // The request itself succeeds, as the panel is registered; it just sets no trigger while
    // containsAnimation is at its default.
    EXPECT_FALSE(coins->animator->IsTriggerPending(UIPanelBase::CurrencyTrigger));
    coins->containsAnimation = true;
    CanvasManager::CurrencyScaleAnimation(PanelType::Coin_Panel);
    EXPECT_TRUE(coins->animator->IsTriggerPending(UIPanelBase::CurrencyTrigger));
}

TEST_F(RegistryTest, SettingsAreOnUntilStoredOffAndAnyNonZeroReadsOn) {
    Prefs& store = engine->prefs();
    // Nothing is stored yet, so this reads the default.
    EXPECT_TRUE(CanvasManager::GetGameSettings(SettingsTypes::HAPTIC));
    CanvasManager::SetGameSettings(SettingsTypes::HAPTIC, false);
    EXPECT_FALSE(CanvasManager::GetGameSettings(SettingsTypes::HAPTIC));
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store.GetInt("HAPTIC", -1), 0);
    // Written straight to the store, past the setter, which itself writes just 0 or 1.
    store.SetInt("SFX", 2);
    EXPECT_TRUE(CanvasManager::GetGameSettings(SettingsTypes::SFX));
    CanvasManager::SetGameSettings(SettingsTypes::SFX, true);
    EXPECT_EQ(store.GetInt("SFX", -1), 1);
}

using MusicSettingTest = testing_support::FeedbackTest;

TEST_F(MusicSettingTest, TheMusicSwitchStopsAndStartsTheMusicAtOnce) {
    // The object's active flag stands for the music playing; the reference stays good because
    // switching deactivates the object and does not destroy it.
    GameObject& music = sfx().bgSound->gameObject();
    sfx().PlayBGSound();
    ASSERT_TRUE(music.activeSelf());
    CanvasManager::SetGameSettings(SettingsTypes::MUSIC, false);
    EXPECT_FALSE(music.activeSelf());
    CanvasManager::SetGameSettings(SettingsTypes::MUSIC, true);
    EXPECT_TRUE(music.activeSelf());
    // Sound effects have their own switch, and turning them off must leave the music alone.
    CanvasManager::SetGameSettings(SettingsTypes::SFX, false);  // only stored
    EXPECT_TRUE(music.activeSelf());
}

}  // namespace
