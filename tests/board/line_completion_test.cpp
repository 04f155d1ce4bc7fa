/*
 * Plays small levels in simulated time to pin down what follows when a line fills with one colour:
 * which line boards, how passengers and bridge cubes are spaced in time, and that a full boat
 * keeps the next line waiting. Each test starts a level, drags a cube to complete a line, then
 * steps time and reads the board, the queue or the log.
 */
#include "board/drag_cube.h"
#include "harbour/boat.h"
#include "harbour/boat_controller.h"
#include "harbour/queue_manager.h"
#include "support/board_fixture.h"

namespace {
using namespace quayside;
using testing_support::BoardTest;
using testing_support::MakeLevel;

class LineCompletionTest : public BoardTest {
protected:
    void Start(const std::vector<std::string>& rows, std::vector<Colors> boats) {
        PlayLevel(MakeLevel(rows, std::move(boats)));
        Seconds(0.5);  // the passengers have arrived
    }
    // Runs frame by frame until the condition holds; returns the simulated time it held at.
    template <class F>
    double RunUntil(F condition, double limit = 10.0) {
        double end = clock().time + limit;
        while (!condition() && clock().time < end) Frames(1);
        // Reaching the limit does not fail the test; the caller has to check what it waited for.
        return clock().time;
    }
    bool Closed(int line, int cell) { return CubeOn(line, cell) && CubeOn(line, cell)->dragCube->cantClickGrid; }
};

TEST_F(LineCompletionTest, OnlyTheLineWithTheSmallestXStarts) {
    // Two red lines wait for the red boat behind the blue one.
    Start({"RED BLUE . RED", "RED . BLUE RED"}, {Colors::BLUE, Colors::RED, Colors::RED});
    EXPECT_FALSE(Closed(0, 0));
    DragCell(2, 1, 1, 1);
    RunUntil([] { return BoatController::ActiveBoat && BoatController::ActiveBoat->color == Colors::RED &&
                         BoatController::ActiveBoat->boatFull; }, 20.0);
    EXPECT_TRUE(Closed(0, 0));
    EXPECT_TRUE(Closed(0, 1));
    EXPECT_FALSE(Closed(3, 0));  // waits for the next boat
    Seconds(20.0);
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "LevelComplete1"));  // the third boat took line 3
}

TEST_F(LineCompletionTest, PassengersLeaveATenthOfASecondApartAndTheBridgeFallsCubeByCube) {
    Start({". RED RED", "RED . ."}, {Colors::RED});
    std::vector<Ref<CubeController>> bridge;
    DragCell(1, 0, 0, 0, 0.0);
    std::size_t waiting = QueueManager::Instance->characterQueue.size();
    std::vector<double> departures;
    for (int frame = 0; frame < 120 && departures.size() < 6; ++frame) {
        Frames(1);
        std::size_t now = QueueManager::Instance->characterQueue.size();
        if (now < waiting) departures.push_back(clock().time);
        waiting = now;
    }
    // Without two departures the loop below would check nothing and pass.
    ASSERT_GE(departures.size(), 2u);
    for (std::size_t i = 1; i < departures.size(); ++i) EXPECT_NEAR(departures[i] - departures[i - 1], 0.1, 0.02);

    // Held from here on, since CubeOn finds nothing once the cubes are gone.
    for (int cell = 0; cell < 2; ++cell) bridge.emplace_back(CubeOn(0, cell));
    // A cube at rest on a cell is scaled to 0.57, so dropping under 0.56 marks the start of its
    // shrinking.
    double first = RunUntil([&] { return bridge[0] && bridge[0]->gameObject().localScale.x < 0.56f; });
    double second = RunUntil([&] { return bridge[1] && bridge[1]->gameObject().localScale.x < 0.56f; });
    EXPECT_NEAR(second - first, 0.13, 0.02);
    Seconds(1.0);
    EXPECT_FALSE(bridge[0]);
    EXPECT_EQ(CubeOn(0, 0), nullptr);
}

TEST_F(LineCompletionTest, NoSecondLineBoardsWhileTheBoatIsFull) {
    Start({". RED RED", "RED . RED", "RED RED ."}, {Colors::RED, Colors::RED});
    DragCell(1, 0, 0, 0);
    EXPECT_TRUE(Closed(0, 0));
    DragCell(1, 2, 2, 2);  // line 2 is full and red while the first boat boards
    EXPECT_FALSE(Closed(2, 0));
    Seconds(20.0);
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "LevelComplete1"));  // the next boat took it
}

}  // namespace
