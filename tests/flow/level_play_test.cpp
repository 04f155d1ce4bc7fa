// Whole levels played through the finger: drags, bridges, passengers, boats, the outcome.
#include "flow/level_holder.h"
#include "harbour/boat.h"
#include "harbour/boat_controller.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "support/board_fixture.h"
#include "ui/canvas_manager.h"
#include "ui/hud_panels.h"

namespace {
using namespace quayside;
using testing_support::BoardTest;
using testing_support::MakeLevel;

class LevelPlayTest : public BoardTest {
protected:
    // Passengers arrive after the start routine's 3 s; a player drags after that.
    void PlayAndWaitForPassengers(const LevelData& level) {
        PlayLevel(level);
        Seconds(0.5);
    }
    bool Logged(const char* text) { return log.Contains(LogLevel::Debug, text); }
};

TEST_F(LevelPlayTest, TwoBoatsSailOneAfterTheOtherAndTheLevelIsWon) {
    LevelData level = MakeLevel({"RED BLUE BLUE", ". RED BLUE"}, {Colors::RED, Colors::BLUE});
    PlayAndWaitForPassengers(level);
    EXPECT_EQ(BoatController::ActiveBoat->color, Colors::RED);
    EXPECT_FALSE(Logged("LevelComplete1"));  // the blue line waits for its boat
    DragCell(1, 1, 0, 1);
    Seconds(20.0);
    EXPECT_TRUE(Logged("LevelComplete1"));
    EXPECT_EQ(engine->prefs().GetInt("LevelCount"), 2);
    EXPECT_EQ(engine->prefs().GetInt("PermenantLevelCount"), 2);
    // Counted when the next boat comes in: the last sailing completes the level instead.
    EXPECT_EQ(engine->prefs().GetInt("CompletedBridgeCount"), 1);
    // Both bridges were taken down: their cells are free.
    for (int cell = 0; cell < 2; ++cell) {
        EXPECT_EQ(CubeOn(0, cell), nullptr);
        EXPECT_EQ(CubeOn(2, cell), nullptr);
    }
}

TEST_F(LevelPlayTest, ALineOfTheWrongColourDoesNotComplete) {
    LevelData level = MakeLevel({"RED BLUE .", "RED . BLUE"}, {Colors::BLUE, Colors::RED});
    PlayAndWaitForPassengers(level);
    Seconds(3.0);
    EXPECT_NE(CubeOn(0, 0), nullptr);  // a full red line while the blue boat waits
    EXPECT_FALSE(BoatController::ActiveBoat->boatFull);
}

TEST_F(LevelPlayTest, AFullBoardWithoutACompletableLineFailsOneSecondAfterTheCheck) {
    // The cubes settle at once; the check 0.1 s after they register finds the board full.
    LevelData level = MakeLevel({"RED BLUE", "BLUE RED"}, {Colors::GREEN});
    PlayLevel(level, 0.0);
    Seconds(1.0);
    EXPECT_FALSE(LevelManager::IsLevelFailed);
    Seconds(0.3);
    EXPECT_TRUE(LevelManager::IsLevelFailed);
    EXPECT_TRUE(Logged("LevelFail1"));
}

TEST_F(LevelPlayTest, TheLastMoveOfTheBudgetFailsTheLevelASecondLater) {
    LevelData level = MakeLevel({"RED . BLUE", ". . ."}, {Colors::GREEN});
    level.moveCount = 2;
    PlayAndWaitForPassengers(level);
    EXPECT_EQ(LevelManager::MoveCount, 2);
    DragCell(0, 0, 0, 0);  // a drop back home spends nothing
    EXPECT_EQ(LevelManager::MoveCount, 2);
    DragCell(0, 0, 1, 0);
    EXPECT_EQ(LevelManager::MoveCount, 1);
    DragCell(2, 0, 2, 1);
    EXPECT_EQ(LevelManager::MoveCount, 0);
    EXPECT_FALSE(LevelManager::IsLevelFailed);
    Seconds(1.1);
    EXPECT_TRUE(LevelManager::IsLevelFailed);
}

TEST_F(LevelPlayTest, LevelsWithoutAMoveBudgetCountNoMoves) {
    LevelData level = MakeLevel({"RED . BLUE"}, {Colors::GREEN});
    LevelManager::MoveCount = 4;
    PlayAndWaitForPassengers(level);
    EXPECT_EQ(LevelManager::MoveCount, 0);  // nothing kept from a level before
    DragCell(0, 0, 1, 0);
    EXPECT_EQ(LevelManager::MoveCount, 0);
    EXPECT_EQ(CubeOn(1, 0)->cubeColor, Colors::RED);
}

}  // namespace

namespace {
using namespace quayside;

// A timed level runs out, the player buys the play-on with coins from the tester key, wins
// the level and goes on with the next-level button: the whole loop a player meets.
TEST_F(LevelPlayTest, ATimeOutIsContinuedWithCoinsThenWonAndTheNextLevelStarts) {
    Catalogue catalogue;
    LevelData first = MakeLevel({"RED . BLUE", ". RED BLUE"}, {Colors::RED});
    first.name = "first";
    first.levelTimeBySeconds = 5.0f;
    LevelData second = MakeLevel({"RED . .", ". BLUE ."}, {Colors::BLUE});
    second.name = "second";
    catalogue.levels = {first, second};
    PlayCatalogue(catalogue, true);
    engine->input().QueueKey(engine::Key::C);  // the tester's coins
    Frames(1);
    EXPECT_GE(engine->prefs().GetFloat("Coin"), 100.0f);

    Seconds(5.5);  // the timer counts only once the loading cover is gone
    EXPECT_TRUE(LevelManager::IsLevelFailed);
    Seconds(1.2);  // the fail popup opens a second later, with the play-on offer
    ASSERT_TRUE(Tap("PlayOnButton"));
    EXPECT_FALSE(LevelManager::IsLevelFailed);
    EXPECT_FLOAT_EQ(LevelManager::LevelTime, 20.0f);

    DragCell(1, 1, 0, 1);
    Seconds(12.0);
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "LevelComplete1"));
    ASSERT_TRUE(Tap("NextLevelButton"));
    Frames(2);
    EXPECT_EQ(LevelManager::Instance->_currentLevel->gameObject().name, "Level second");
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "LevelStart2"));
}

TEST_F(LevelPlayTest, WithoutTesterThereIsNoAdminControlAndKeyCGivesNothing) {
    PlayLevel(MakeLevel({"RED . BLUE"}));
    for (const char* name : {"AdminMiniButton", "AdminAddMoney", "AdminAddTime", "AdminAddMoves", "AdminLevelInput",
                             "AdminLevelGo"}) {
        EXPECT_EQ(engine::FindInterfaceElement(name), nullptr) << name;
    }
    float coins = engine->prefs().GetFloat("Coin");
    engine->input().QueueKey(engine::Key::C);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(engine->prefs().GetFloat("Coin"), coins);
}

}  // namespace

namespace {
using namespace quayside;

std::string LevelText() {
    auto* progress = dynamic_cast<ProgressPanel*>(CanvasManager::GetPanel(PanelType::Progress_Panel));
    return progress ? progress->levelText->text : "";
}

// The tester types 0 into the custom level entry: position 1 is built, and the level text
// shows the number of the level built.
TEST_F(LevelPlayTest, ACustomLevelOfZeroBuildsTheFirstLevelAndShowsItsNumber) {
    Catalogue catalogue;
    for (const char* name : {"first", "second"}) {
        LevelData level = MakeLevel({"RED . BLUE"});
        level.name = name;
        catalogue.levels.push_back(level);
    }
    engine->prefs().SetInt("LevelCount", 2);
    engine->prefs().SetInt("PermenantLevelCount", 2);
    PlayCatalogue(catalogue, true);
    EXPECT_EQ(LevelText(), "Level 2");
    ASSERT_TRUE(Tap("AdminMiniButton"));
    ASSERT_TRUE(Tap("AdminLevelInput"));
    engine::FindInterfaceElement("AdminLevelInput")->GetComponent<engine::InputField>()->TypeText("0");
    ASSERT_TRUE(Tap("AdminLevelGo"));
    Seconds(2.5);
    EXPECT_EQ(LevelManager::Instance->_currentLevel->gameObject().name, "Level first");
    EXPECT_EQ(LevelText(), "Level 1");
    EXPECT_EQ(LevelManager::LevelCount(), 1);
    EXPECT_EQ(LevelManager::PermenantLevelCount(), 1);
}

// Nobody can play behind the settings: the clock holds while they are open.
TEST_F(LevelPlayTest, TheSettingsPanelHoldsTheClock) {
    LevelData level = MakeLevel({"RED . BLUE"});
    level.levelTimeBySeconds = 5.0f;
    PlayAndWaitForPassengers(level);
    auto* timer = dynamic_cast<TimerPanel*>(CanvasManager::GetPanel(PanelType::TimerPanel));
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(Tap("SettingsButton"));
    float left = timer->timeRemaining;
    Seconds(10.0);
    EXPECT_FLOAT_EQ(timer->timeRemaining, left);
    EXPECT_FALSE(LevelManager::IsLevelFailed);
    ASSERT_TRUE(Tap("SettingsCloseButton"));
    Seconds(1.0);
    EXPECT_LT(timer->timeRemaining, left - 0.9f);
    Seconds(5.0);
    EXPECT_TRUE(LevelManager::IsLevelFailed);
}

}  // namespace
