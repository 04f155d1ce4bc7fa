/*
 * Sends passengers along paths, in the queue and over a bridge into a boat, and checks when they
 * arrive, how they look and what they set off on the way. The last point of a bridge path is the
 * seat, reached by a jump, and the points before it are walked. Progress is read from
 * nextTargetIndex, which counts the points already reached. The number given to a passenger
 * decides its side effects: number six closes the bridge at its first cube and sends the boat off
 * after sitting down, the others do neither.
 */
#include "harbour/char_controller.h"

#include "harbour_fixture.h"
#include "platform/core/time.h"
#include "scene/level_builder.h"
#include "support/level_fixture.h"

namespace {
using namespace quayside;
using testing_support::ExpectNear;

class PassengerTest : public testing_support::HarbourTest {
protected:
    void SetUp() override {
        // Red comes first and so is the active boat, in keeping with the red that Send gives to
        // its passengers.
        boats = Boats({0.0f, 0.0f, -4.5f}, {Colors::RED, Colors::BLUE});
        Board();
        Flow();
    }
    CharController* Passenger(Vec3 at = {0.0f, 2.0f, 5.0f}) {
        GameObject* object = scene().Instantiate(Prefab("Passenger"), at, Identity());
        return object->GetComponent<CharController>();
    }
    // The board's bridge path over n cubes in a column at x = 0, 1 unit apart, plus the seat.
    std::vector<Vec3> BridgePath(int cubes, GameObject* seat) {
        std::vector<Vec3> cubePoints;
        for (int i = 0; i < cubes; ++i) cubePoints.push_back({0.0f, 1.0f, 2.0f - static_cast<float>(i)});
        // The entry point is set off from the first cube, so there must be at least one. For three
        // cubes at z = 2, 1 and 0 the path is the entry at z = 3.85, the cubes, then the seat:
        // five points.
        std::vector<Vec3> path{cubePoints.front() + Vec3(-0.02f, 1.13f, 1.85f)};
        path.insert(path.end(), cubePoints.begin(), cubePoints.end());
        path.push_back(seat->position());
        return path;
    }
    void Send(CharController* passenger, const std::vector<Vec3>& path, GameObject* seat, int number) {
        passenger->MoveToSpecificPoint(path, seat, Colors::RED, number);
    }
    BoatController* boats = nullptr;
};

TEST_F(PassengerTest, AQueueStepOfOneUnitTakesAFifthOfASecondAndSoDoesTheTurn) {
    CharController* passenger = Passenger({0.0f, 0.0f, 0.0f});
    Frames(1);
    // One unit in 0.2 s is a speed of 5 units a second. The turn is spread over the same time, so
    // at 0.1 s the passenger is at x = 0.5 and has turned 45 of its 90 degrees.
    passenger->MoveAlongPath({{1.0f, 0.0f, 0.0f}}, {Euler(0.0f, 90.0f, 0.0f)}, false);
    EXPECT_TRUE(Run(passenger));
    Seconds(0.1);
    EXPECT_NEAR(passenger->gameObject().position().x, 0.5f, 0.02f);
    EXPECT_NEAR(passenger->gameObject().eulerAngles().y, 45.0f, 1.5f);
    Seconds(0.1);
    ExpectNear(passenger->gameObject().position(), {1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(passenger->gameObject().eulerAngles().y, 90.0f, 0.01f);
    EXPECT_FALSE(Run(passenger));
    EXPECT_FALSE(passenger->isMoving);
}

TEST_F(PassengerTest, ANewWalkReplacesTheOneUnderWay) {
    CharController* passenger = Passenger({0.0f, 0.0f, 0.0f});
    Frames(1);
    passenger->MoveAlongPath({{0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 8.0f}}, {Identity(), Identity()}, false);
    Seconds(0.4);
    passenger->MoveAlongPath({{0.0f, 0.0f, 0.0f}}, {Identity()}, true);
    // The first walk of 8 units would be over after 1.6 s, so in three seconds it would have
    // carried the passenger off had it kept running beside the new one.
    Seconds(3.0);
    ExpectNear(passenger->gameObject().position(), {0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(Run(passenger));
}

TEST_F(PassengerTest, ABridgeOfNCubesIsNPlusTwoPointsEndingSeatedInTheBoat) {
    for (int cubes : {1, 3}) {
        SCOPED_TRACE(cubes);
        GameObject* seat = boats->GetSeatPoint();
        std::vector<Vec3> path = BridgePath(cubes, seat);
        ASSERT_EQ(path.size(), static_cast<std::size_t>(cubes + 2));
        CharController* passenger = Passenger();
        Frames(1);
        // Number 2 sets nothing off, so the same boat is still active when the second pass seats
        // its passenger and checks the parent.
        Send(passenger, path, seat, 2);
        EXPECT_TRUE(Run(passenger));
        EXPECT_EQ(passenger->rig->weight, 0.0f);
        Seconds(6.0);
        // The index ends one past the last point: for three cubes the path has five points and the
        // index reaches 5.
        EXPECT_EQ(passenger->nextTargetIndex, cubes + 2);
        ExpectNear(passenger->gameObject().position(), seat->position());
        EXPECT_NEAR(passenger->gameObject().eulerAngles().y, 90.0f, 0.01f);  // the seat's heading of -270
        EXPECT_TRUE(Sit(passenger));
        EXPECT_FALSE(Run(passenger));
        EXPECT_EQ(passenger->gameObject().parent(), BoatController::ActiveBoat->seatParent.Get());
    }
}

TEST_F(PassengerTest, WalkingPointsAreRunAtMoveSpeedAndTheSeatIsAJumpOfAThirdOfASecond) {
    GameObject* seat = boats->GetSeatPoint();
    CharController* passenger = Passenger({0.0f, 1.0f, 3.0f});
    Frames(1);
    // 3 units to the entry (0.6 s), 1 unit to the cube (0.2 s), then the jump (0.3 s).
    std::vector<Vec3> path{{0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, -1.0f}, seat->position()};
    Send(passenger, path, seat, 2);
    // Readings are taken just before and just after each arrival: 0.58 and 0.62 s around the entry
    // at 0.6 s, then 0.82 s for the cube reached at 0.8 s.
    Seconds(0.58);
    EXPECT_EQ(passenger->nextTargetIndex, 0);
    Seconds(0.04);
    EXPECT_EQ(passenger->nextTargetIndex, 1);
    Seconds(0.2);
    EXPECT_EQ(passenger->nextTargetIndex, 2);
    // The sitting pose begins with the jump, but the passenger joins the boat on landing: at 1.07
    // s it has no parent yet, at 1.17 s it has.
    EXPECT_TRUE(Sit(passenger));
    Seconds(0.25);
    EXPECT_EQ(passenger->gameObject().parent(), nullptr);
    Seconds(0.1);
    EXPECT_EQ(passenger->gameObject().parent(), BoatController::ActiveBoat->seatParent.Get());
}

TEST_F(PassengerTest, ThePassengerTakesTheBoatsColourOnTheFirstCubeNotAtTheEntry) {
    GameObject* seat = boats->GetSeatPoint();
    CharController* passenger = Passenger({0.0f, 1.0f, 3.0f});
    Frames(1);
    // The points are 1 unit apart, so they are reached at 0.2 s and 0.4 s, and the checks at 0.25
    // s and 0.45 s fall shortly after each.
    std::vector<Vec3> path{{0.0f, 1.0f, 2.0f}, {0.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, seat->position()};
    Send(passenger, path, seat, 3);
    Seconds(0.25);  // at the entry point
    EXPECT_EQ(passenger->nextTargetIndex, 1);
    EXPECT_EQ(BodyMaterial(passenger), Palette("Colors/None"));
    Seconds(0.2);  // on the first cube
    EXPECT_EQ(passenger->nextTargetIndex, 2);
    EXPECT_EQ(BodyMaterial(passenger), Palette("Colors/RED"));
    EXPECT_EQ(passenger->colorChanger->color, Colors::RED);
}

TEST_F(PassengerTest, OnlyNumberSixMakesTheBoatsMoveAFifteenthOfASecondInRealTimeAfterSitting) {
    // Six has to come last, since it changes the active boat.
    for (int number = 1; number <= 6; ++number) {
        SCOPED_TRACE(number);
        Ref<Boat> boarding = BoatController::ActiveBoat;
        GameObject* seat = boats->GetSeatPoint();
        CharController* passenger = Passenger({0.0f, 1.0f, -3.5f});
        Frames(1);
        // A path of the seat alone leaves out the walk. The loop then waits at most 60 frames for
        // the new parent, the sign that the passenger has sat down.
        Send(passenger, {seat->position()}, seat, number);
        for (int frame = 0; frame < 60 && passenger->gameObject().parent() == nullptr; ++frame) Frames(1);
        ASSERT_EQ(passenger->gameObject().parent(), boarding->seatParent.Get());
        Time::SetTimeScale(0.0f);  // the delayed sailing counts real time
        // With game time stopped, the boat has not sailed after 0.1 s but has after 0.2 s, which a
        // delay counted in game time could not do. The scale goes back to 1 for the next
        // passenger.
        Seconds(0.1);
        EXPECT_EQ(BoatController::ActiveBoat, boarding);
        Seconds(0.1);
        EXPECT_EQ(BoatController::ActiveBoat == boarding, number != 6);
        Time::SetTimeScale(1.0f);
    }
}

TEST_F(PassengerTest, OnlyNumberSixClosesTheBridgeOnReachingItsFirstCube) {
    // A red line that cannot board the blue boat, marked as the board's active line by hand.
    boats->SpawnBoats({Colors::BLUE});
    scene().Instantiate(BuildLevelTemplate(testing_support::MakeLevel({"RED", "RED"})));
    Seconds(1.0);
    GridManager* board = GridManager::Instance.Get();
    ASSERT_EQ(board->lineGrids.size(), 1u);
    board->activeCompletedLine = board->lineGrids[0];
    GridSingle* firstCell = board->lineGrids[0][0].Get();
    // Without a cube here to begin with, finding the cell empty later would prove nothing.
    ASSERT_TRUE(firstCell->myCube);
    // Again six goes last, because it takes away the cube the other numbers have to leave in
    // place.
    for (int number : {1, 5, 6}) {
        SCOPED_TRACE(number);
        GameObject* seat = boats->GetSeatPoint();
        CharController* passenger = Passenger({4.0f, 1.0f, 0.0f});
        Frames(1);
        Send(passenger, {{3.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, seat->position()}, seat, number);
        // From x = 4 the entry at 3 is reached after 0.2 s and the first cube at 2 after 0.4 s, so
        // index 2 means that cube was just passed.
        Seconds(0.45);  // on the first cube, heading for the next
        ASSERT_EQ(passenger->nextTargetIndex, 2);
        Seconds(0.5);
        EXPECT_EQ(static_cast<bool>(firstCell->myCube), number != 6);
    }
}

TEST_F(PassengerTest, APassengerWhoseBoatWasRebuiltAwayLeavesWithoutSailingTheNewRow) {
    GameObject* seat = boats->GetSeatPoint();
    CharController* passenger = Passenger({0.0f, 1.0f, 3.0f});
    // The passenger is expected to be destroyed, after which the plain pointer must not be used;
    // the Ref can still be asked.
    Ref<CharController> handle = passenger;
    Frames(1);
    // Number six is the one that could sail a boat, so a passenger that carried on regardless
    // would move the new row up. The new boat still being active and at the spawn point shows that
    // it did not.
    Send(passenger, BridgePath(2, seat), seat, 6);
    Frames(2);
    boats->SpawnBoats({Colors::GREEN, Colors::BLUE});  // the level is rebuilt under it
    Ref<Boat> fresh = BoatController::ActiveBoat;
    Seconds(4.0);
    EXPECT_FALSE(handle);
    EXPECT_EQ(BoatController::ActiveBoat, fresh);
    ExpectNear(fresh->gameObject().position(), {0.0f, 0.0f, -4.5f});
}

}  // namespace
