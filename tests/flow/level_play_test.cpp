// Whole levels played through the finger: drags, bridges, passengers, boats, the outcome.
#include "harbour/boat.h"
#include "harbour/boat_controller.h"
#include "support/board_fixture.h"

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
    DragCell(0, 0, 1, 0);
    EXPECT_EQ(LevelManager::MoveCount, 4);
}

}  // namespace
