#include <tuple>

#include "board/multiple_box.h"
#include "board/rope_manager.h"
#include "board/spawner.h"
#include "platform/physics/physics.h"
#include "platform/render/renderers.h"
#include "support/board_fixture.h"

namespace {
using namespace quayside;
using testing_support::BoardTest;
using testing_support::MakeLevel;

class SpawnerTest : public BoardTest {
protected:
    void PlayWithSpawner(const std::vector<std::string>& rows, CellRef at, std::vector<Colors> cubes) {
        LevelData level = MakeLevel(rows);
        level.spawners.push_back({at, std::move(cubes)});
        PlayLevel(level);
    }
    Spawner* SpawnerOn(int line, int cell) { return Cell(line, cell)->spawner.Get(); }
};

TEST_F(SpawnerTest, TheLabelCountsDownAndAnEmptyRowReleasesNothing) {
    PlayWithSpawner({". . ."}, {2, 0}, {Colors::RED, Colors::BLUE, Colors::GREEN});
    Spawner* spawner = SpawnerOn(2, 0);
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->text->text, "3");
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        spawner->FreeCube();
        shown.push_back(spawner->text->text);
        Seconds(0.5);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "1", "0", "0"}));
    // Each released cube found a free cell of its own.
    int held = 0;
    for (int line = 0; line < 3; ++line) held += CubeOn(line, 0) ? 1 : 0;
    EXPECT_EQ(held, 3);
}

TEST_F(SpawnerTest, WaitingCubesStandBesideTheBoardAndHoldNoCell) {
    PlayWithSpawner({"RED . ."}, {2, 0}, {Colors::BLUE, Colors::BLUE});
    Spawner* spawner = SpawnerOn(2, 0);
    float rightEdge = Cell(2, 0)->gameObject().position().x + 0.5f;
    for (auto& cube : spawner->cubeList) {
        EXPECT_GT(cube->gameObject().position().x - 0.3f, rightEdge);
        EXPECT_FALSE(cube->myGrid);
        EXPECT_FALSE(cube->GetComponent<BoxCollider>()->enabled());
    }
    EXPECT_EQ(CubeOn(1, 0), nullptr);
    EXPECT_EQ(CubeOn(2, 0), nullptr);
}

TEST_F(SpawnerTest, LeavingTheCellReleasesTheNextCubeAndADropBackDoesNot) {
    PlayWithSpawner({". . RED", ". . ."}, {2, 0}, {Colors::BLUE, Colors::GREEN});
    Spawner* spawner = SpawnerOn(2, 0);
    DragCell(2, 0, 2, 0);  // picked up and put back
    EXPECT_EQ(spawner->cubeList.size(), 2u);
    EXPECT_EQ(CubeOn(2, 0)->cubeColor, Colors::RED);

    DragCell(2, 0, 0, 1);
    EXPECT_EQ(spawner->cubeList.size(), 1u);
    Seconds(0.5);
    ASSERT_NE(CubeOn(2, 0), nullptr);
    EXPECT_EQ(CubeOn(2, 0)->cubeColor, Colors::BLUE);  // the released cube flew to the cell it serves
}

// Each release plays the row's animation: the waiting cubes squash, then settle at rest.
TEST_F(SpawnerTest, EachReleaseSquashesTheWaitingRowAndItSettles) {
    PlayWithSpawner({". . RED", ". . ."}, {2, 0}, {Colors::BLUE, Colors::GREEN, Colors::RED});
    Spawner* spawner = SpawnerOn(2, 0);
    ASSERT_TRUE(spawner->anim);
    for (int release = 0; release < 2; ++release) {
        DragCell(2, 0, release, 1, 0.0);  // the cube on the spawner's cell leaves it
        Ref<CubeController> waiting = spawner->cubeList.back();  // waits through both releases
        float lowest = 1.0f;
        for (int i = 0; i < 20; ++i) {
            Frames(1);
            lowest = std::min(lowest, waiting->gameObject().localScale.y);
        }
        EXPECT_LT(lowest, 0.57f * 0.85f) << "release " << release;
        Seconds(1.0);
        EXPECT_FLOAT_EQ(waiting->gameObject().localScale.y, 0.57f) << "release " << release;
        EXPECT_FLOAT_EQ(waiting->gameObject().localScale.x, 0.57f) << "release " << release;
    }
}

class GroupTest : public BoardTest {
protected:
    MultipleBox* PlayWithGroup(const std::vector<std::string>& rows, std::vector<CellRef> cubes) {
        LevelData level = MakeLevel(rows);
        level.groups.push_back({std::move(cubes)});
        PlayLevel(level);
        return scene().FindObjectOfType<MultipleBox>();
    }
};

TEST_F(GroupTest, ThreeInARowMakeThreeCollidersAndThreeRopes) {
    MultipleBox* group = PlayWithGroup({"RED RED RED ."}, {{0, 0}, {1, 0}, {2, 0}});
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->connectorMap.size(), 3u);
    EXPECT_EQ(RopeManager::Instance->solvers.size(), 3u);
    for (auto& cube : group->cubes) {
        EXPECT_FALSE(cube->boxCollider->enabled());
        EXPECT_TRUE(cube->fakeRope->activeInHierarchy());
    }
    EXPECT_FALSE(group->cubes[0]->stickyCubes);
    EXPECT_TRUE(group->cubes[1]->stickyCubes);
}

TEST_F(GroupTest, DiagonalCubesGetNoColliderBetweenThem) {
    MultipleBox* group = PlayWithGroup({"RED . .", ". RED ."}, {{0, 0}, {1, 1}});
    EXPECT_EQ(group->connectorMap.size(), 0u);
    EXPECT_EQ(RopeManager::Instance->solvers.size(), 0u);
}

TEST_F(GroupTest, DraggingTheGroupMovesEveryCubeByTheSameCells) {
    MultipleBox* group = PlayWithGroup({"RED BLUE . .", ". . . ."}, {{0, 0}, {1, 0}});
    CubeController* red = CubeOn(0, 0);
    CubeController* blue = CubeOn(1, 0);
    ASSERT_TRUE(red && blue);
    EXPECT_FALSE(MultipleBox::StickClicked());
    DragCell(0, 0, 2, 1);
    EXPECT_TRUE(MultipleBox::StickClicked());
    EXPECT_EQ(CubeOn(2, 1), red);
    EXPECT_EQ(CubeOn(3, 1), blue);
    EXPECT_EQ(CubeOn(0, 0), nullptr);
    EXPECT_EQ(CubeOn(1, 0), nullptr);
    Seconds(0.5);
    EXPECT_EQ(group->connectorMap.size(), 1u);  // rebuilt where the cubes now stand
}

TEST_F(GroupTest, TheLastCubeLeftBecomesASingleCubeAgain) {
    MultipleBox* group = PlayWithGroup({"RED BLUE ."}, {{0, 0}, {1, 0}});
    Ref<MultipleBox> groupRef(group);
    CubeController* red = CubeOn(0, 0);
    CubeController* blue = CubeOn(1, 0);
    red->CloseCube();
    Frames(1);
    EXPECT_FALSE(groupRef);  // the group object is gone with its last member
    EXPECT_FALSE(blue->stickyCubes);
    EXPECT_TRUE(blue->boxCollider->enabled());
    EXPECT_FALSE(blue->fakeRope->activeSelf());
    EXPECT_EQ(RopeManager::Instance->solvers.size(), 1u);
    EXPECT_FALSE(RopeManager::Instance->solvers[0]);  // its rope was removed
    DragCell(1, 0, 2, 0);
    EXPECT_EQ(CubeOn(2, 0), blue);
}

TEST_F(GroupTest, TheLeaderLeavingHandsTheLeadToTheNextCube) {
    MultipleBox* group = PlayWithGroup({"RED BLUE GREEN ."}, {{0, 0}, {1, 0}, {2, 0}});
    CubeController* blue = CubeOn(1, 0);
    CubeOn(0, 0)->CloseCube();
    EXPECT_EQ(group->leaderCube.Get(), blue);
    EXPECT_FALSE(blue->stickyCubes);
    EXPECT_EQ(group->connectorMap.size(), 1u);
}

TEST_F(GroupTest, ABuildOfTheNextLevelRemovesTheRopes) {
    PlayWithGroup({"RED RED ."}, {{0, 0}, {1, 0}});
    Ref<GameObject> rope = RopeManager::Instance->solvers.at(0);
    RopeManager::Instance->ResetRopes();
    Frames(1);
    EXPECT_FALSE(rope);
    EXPECT_TRUE(RopeManager::Instance->solvers.empty());
}

}  // namespace

namespace {
using namespace quayside;

// Two released cubes race for the one free cell: the loser keeps looking and settles on the
// next cell that frees up, instead of standing beside the board for good.
TEST_F(SpawnerTest, AReleasedCubeThatLosesItsCellKeepsLookingForAnother) {
    LevelData level = testing_support::MakeLevel({"RED . RED"});
    level.spawners.push_back({{0, 0}, {Colors::BLUE}});
    level.spawners.push_back({{2, 0}, {Colors::GREEN}});
    PlayLevel(level);
    Ref<CubeController> blue = SpawnerOn(0, 0)->cubeList.front();
    Ref<CubeController> green = SpawnerOn(2, 0)->cubeList.front();
    SpawnerOn(0, 0)->FreeCube();
    SpawnerOn(2, 0)->FreeCube();
    Seconds(1.0);
    CubeController* landed = CubeOn(1, 0);
    ASSERT_TRUE(landed == blue.Get() || landed == green.Get());
    CubeController* waiting = landed == blue.Get() ? green.Get() : blue.Get();
    EXPECT_FALSE(waiting->myGrid);
    CubeOn(2, 0)->DestroyCube();
    Seconds(1.0);
    EXPECT_EQ(CubeOn(2, 0), waiting);
}

}  // namespace

namespace {
using namespace quayside;

int Warnings(const engine::LogCapture& log) {
    int count = 0;
    for (const auto& line : log.lines()) count += line.level == engine::LogLevel::Warning ? 1 : 0;
    return count;
}

// As on "Tied Together": a standing pair let go with its leader on the bottom row has no cell
// for the lower cube. The drop does not count: the whole pair goes home, spends no move,
// leaves no cell highlighted and logs nothing.
TEST_F(GroupTest, AGroupThatDoesNotFitFliesHomeWholeAndSpendsNothing) {
    LevelData level = MakeLevel({"RED . .", "BLUE . ."});
    level.moveCount = 5;
    level.groups.push_back({{{0, 0}, {0, 1}}});
    PlayLevel(level);
    CubeController* red = CubeOn(0, 0);
    CubeController* blue = CubeOn(0, 1);
    ASSERT_TRUE(red && blue);
    log.Clear();
    DragCell(0, 0, 2, 1);
    Seconds(0.5);
    EXPECT_EQ(CubeOn(0, 0), red);
    EXPECT_EQ(CubeOn(0, 1), blue);
    EXPECT_EQ(LevelManager::MoveCount, 5);
    EXPECT_EQ(Warnings(log), 0);
    for (const auto& line : grid()->lineGrids) {
        for (const auto& cell : line) EXPECT_FALSE(cell->gridHighlighted) << cell->gameObject().name;
    }
    for (CubeController* cube : {red, blue}) {
        EXPECT_FALSE(cube->searchForGrids);
        EXPECT_LT(glm::distance(cube->gameObject().position(), cube->myGrid->refCube->position()), 0.05f);
    }
    DragCell(0, 0, 1, 0);  // a drop that fits still counts
    EXPECT_EQ(CubeOn(1, 0), red);
    EXPECT_EQ(CubeOn(1, 1), blue);
    EXPECT_EQ(LevelManager::MoveCount, 4);
}

// An S-shaped group whose middle cube boards: the cube left on one side is a single cube,
// the two on the other stay a pair, and each moves on its own.
TEST_F(GroupTest, AGroupSplitByABridgeFallsIntoPiecesThatEachMove) {
    LevelData level = MakeLevel({".    .   BLUE RED", "BLUE RED BLUE ."}, {Colors::RED, Colors::HAKI});
    level.groups.push_back({{{0, 1}, {1, 1}, {2, 1}, {2, 0}}});
    PlayLevel(level);
    Ref<CubeController> alone = CubeOn(0, 1);
    Ref<CubeController> pairLeader = CubeOn(2, 1);
    Ref<CubeController> pairFollower = CubeOn(2, 0);
    Seconds(0.5);  // the passengers
    DragCell(3, 0, 1, 0);
    Seconds(8.0);  // the red line boards and comes down
    ASSERT_EQ(CubeOn(1, 1), nullptr);
    ASSERT_TRUE(alone && pairLeader && pairFollower);

    EXPECT_FALSE(alone->multipleBox);
    EXPECT_FALSE(alone->stickyCubes);
    EXPECT_TRUE(alone->boxCollider->enabled());
    ASSERT_TRUE(pairLeader->multipleBox);
    EXPECT_EQ(pairLeader->multipleBox, pairFollower->multipleBox);
    EXPECT_EQ(pairLeader->multipleBox->leaderCube, pairLeader);
    EXPECT_EQ(scene().FindObjectsOfType<MultipleBox>().size(), 1u);
    // No rope is left between the pieces: only the pair's own.
    int ropes = 0;
    for (const auto& rope : RopeManager::Instance->solvers) ropes += rope ? 1 : 0;
    EXPECT_EQ(ropes, 1);

    DragCell(0, 1, 1, 0);
    EXPECT_EQ(CubeOn(1, 0), alone.Get());
    EXPECT_EQ(CubeOn(2, 1), pairLeader.Get());  // the pair stayed
    DragCell(2, 1, 3, 1);
    EXPECT_EQ(CubeOn(3, 1), pairLeader.Get());
    EXPECT_EQ(CubeOn(3, 0), pairFollower.Get());
    EXPECT_EQ(CubeOn(1, 0), alone.Get());  // the single stayed
}

// A carried cube whose candidate and home cells are both taken by the time it is let go (by
// released cubes, landing in the frame of the release) lands on the nearest free cell, never
// on a taken one.
TEST_F(SpawnerTest, ACarriedCubeWhoseCellsWereTakenLandsOnTheNearestFreeCell) {
    Play({"RED . BLUE GREEN ."});
    Ref<CubeController> red = CubeOn(0, 0);
    Ref<CubeController> blue = CubeOn(2, 0);
    Ref<CubeController> green = CubeOn(3, 0);
    engine::Vec3 from = red->gameObject().position();
    engine::Vec3 to = Cell(1, 0)->gameObject().position();
    to.y = from.y;
    engine->input().QueuePointer({Kind::Press, ScreenOf(from)});
    Frames(1);
    for (int i = 1; i <= 30; ++i) {
        engine->input().QueuePointer({Kind::Move, ScreenOf(glm::mix(from, to, float(i) / 30.0f))});
        Frames(1);
    }
    Seconds(0.6);
    ASSERT_EQ(red->possibleGrid.Get(), Cell(1, 0));
    for (auto [cube, left, onto] : {std::tuple{blue, Cell(2, 0), Cell(1, 0)}, std::tuple{green, Cell(3, 0), Cell(0, 0)}}) {
        left->myCube = nullptr;
        cube->myGrid = onto;
        onto->RegisterCube(cube.Get());
    }
    red->SetGrid();  // the release, in the same frame
    Seconds(0.5);
    EXPECT_EQ(CubeOn(2, 0), red.Get());
    EXPECT_EQ(CubeOn(1, 0), blue.Get());
    EXPECT_EQ(CubeOn(0, 0), green.Get());
}

}  // namespace
