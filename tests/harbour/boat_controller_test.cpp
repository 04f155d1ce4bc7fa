/*
 * Checks the row of boats: where it lines up, how it moves up when the front boat sails, and what
 * a sailing sets off on the board or in the level. The tests call MoveBoats themselves, then let
 * time pass and look at positions and at two lists, spawnedBoats for the boats still in the row
 * and destroyableBoats for those not yet destroyed. The active boat and the level's completion are
 * static state that changes within the call, while movement, the board's recheck and the removal
 * of a boat come later.
 */
#include "harbour/boat_controller.h"

#include <algorithm>

#include "harbour_fixture.h"

namespace {
using namespace quayside;
using testing_support::ExpectNear;

class BoatRowTest : public testing_support::HarbourTest {
protected:
    // Returns a copy, because MoveBoats takes the front boat out of spawnedBoats. The copied Refs
    // still follow that boat while it sails, and turn false when it is destroyed.
    static std::vector<Ref<Boat>> Row(BoatController* boats) { return boats->spawnedBoats; }
    static float X(const Ref<Boat>& boat) { return boat->gameObject().position().x; }
};

TEST_F(BoatRowTest, TheRowLinesUpFromTheSpawnPointAndMovesUpOnePlacePerSailing) {
    Board();
    // With a spacing of 5 the front boat stands on the spawn point at x = 10 and the others behind
    // it at 5 and 0.
    BoatController* boats = Boats({10.0f, 0.0f, 0.0f}, {Colors::RED, Colors::BLUE, Colors::GREEN}, 5.0f);
    std::vector<Ref<Boat>> row = Row(boats);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(X(row[0]), 10.0f);
    EXPECT_EQ(X(row[1]), 5.0f);
    EXPECT_EQ(X(row[2]), 0.0f);
    EXPECT_NEAR(row[0]->gameObject().eulerAngles().y, 270.0f, 0.01f);
    EXPECT_EQ(BoatController::ActiveBoat, row[0]);
    EXPECT_EQ(row[1]->color, Colors::BLUE);
    EXPECT_EQ(row[1]->mesh->sharedMaterials[0], Palette("Colors/BLUE"));

    // The active boat and the list change at once, before any time passes; the boats themselves
    // take about half a second to move up.
    boats->MoveBoats();
    EXPECT_EQ(BoatController::ActiveBoat, row[1]);
    EXPECT_EQ(boats->spawnedBoats.size(), 2u);
    Seconds(0.57);
    EXPECT_NEAR(X(row[1]), 10.0f, 1e-4f);
    EXPECT_NEAR(X(row[2]), 5.0f, 1e-4f);
    EXPECT_GT(X(row[0]), 20.0f);  // on its way to 10 + 5 + 8
    EXPECT_EQ(boats->destroyableBoats.size(), 3u);
    // This brings the clock to 1.27 s, with the boat at its goal but still there; by 1.37 s it is
    // gone and destroyableBoats has dropped from three to two.
    Seconds(0.7);
    ASSERT_TRUE(row[0]);
    EXPECT_NEAR(X(row[0]), 23.0f, 0.2f);
    Seconds(0.1);
    EXPECT_FALSE(row[0]);
    EXPECT_EQ(boats->destroyableBoats.size(), 2u);
}

TEST_F(BoatRowTest, SevenSeatsRunZeroToFiveThenZero) {
    BoatController* boats = Boats({0.0f, 0.0f, 0.0f}, {Colors::RED});
    std::vector<int> handedOut;
    for (int i = 0; i < 7; ++i) {
        GameObject* seat = boats->GetSeatPoint();
        // A seat that is not in the list would give an index equal to the list's size and so fail
        // the comparison below.
        auto it = std::find(boats->seats.begin(), boats->seats.end(), seat);
        handedOut.push_back(static_cast<int>(it - boats->seats.begin()));
    }
    EXPECT_EQ(handedOut, (std::vector<int>{0, 1, 2, 3, 4, 5, 0}));
}

TEST_F(BoatRowTest, AnEarlierSailingRechecksTheBoardAfterTheNextBoatIsIn) {
    Board();
    LevelManager* levels = Flow();
    BoatController* boats = Boats({0.0f, 0.0f, 0.0f}, {Colors::RED, Colors::BLUE});
    Frames(1);
    // The count is taken as it stands after start-up, so the test sees just what the sailing adds:
    // nothing by 0.12 s, one check by 0.17 s.
    int bridges = GridManager::CompletedBridgeCount();
    boats->MoveBoats();
    Seconds(0.12);
    EXPECT_EQ(GridManager::CompletedBridgeCount(), bridges);
    Seconds(0.05);
    EXPECT_EQ(GridManager::CompletedBridgeCount(), bridges + 1);
    EXPECT_FALSE(LevelManager::IsLevelCompleted);
    (void)levels;
}

TEST_F(BoatRowTest, TheLastSailingCompletesTheLevelOnceAndChecksNothing) {
    Board();
    Flow();
    BoatController* boats = Boats({0.0f, 0.0f, 0.0f}, {Colors::RED});
    Frames(1);
    int levelCount = LevelManager::LevelCount();
    boats->MoveBoats();
    EXPECT_EQ(BoatController::ActiveBoat, nullptr);
    EXPECT_TRUE(LevelManager::IsLevelCompleted);
    // A second call on the empty row must not complete the level again, hence one level counted
    // and one log line after two calls.
    boats->MoveBoats();  // nothing left to sail
    Seconds(2.0);
    EXPECT_EQ(LevelManager::LevelCount(), levelCount + 1);
    EXPECT_EQ(log.Count(LogLevel::Debug, "LevelComplete1"), 1);
    EXPECT_EQ(GridManager::CompletedBridgeCount(), 0);
    EXPECT_TRUE(boats->destroyableBoats.empty());
}

TEST_F(BoatRowTest, SpawningAgainRemovesEveryBoatSailingOrNot) {
    Board();
    BoatController* boats = Boats({0.0f, 0.0f, 0.0f}, {Colors::RED, Colors::BLUE});
    std::vector<Ref<Boat>> old = Row(boats);
    boats->MoveBoats();
    // The red boat is still under way here and no longer in spawnedBoats, so clearing that list
    // alone would leave it in the scene.
    Seconds(0.3);
    boats->SpawnBoats({});
    Frames(1);
    for (const auto& boat : old) EXPECT_FALSE(boat);
    EXPECT_TRUE(boats->spawnedBoats.empty());
    EXPECT_TRUE(boats->destroyableBoats.empty());
    EXPECT_EQ(BoatController::ActiveBoat, nullptr);
    EXPECT_NO_THROW(boats->MoveBoats());
}

TEST_F(BoatRowTest, ChangeColorFillsTheHullAndTrimSlots) {
    GameObject* object = scene().Instantiate(Prefab("Boat"));
    auto* boat = object->GetComponent<Boat>();
    boat->Init(Colors::HAKI);
    EXPECT_EQ(boat->mesh->sharedMaterials[static_cast<std::size_t>(boat->materialIndex1)], Palette("Colors/HAKI"));
    EXPECT_EQ(boat->mesh->sharedMaterials[static_cast<std::size_t>(boat->materialIndex2)],
              Palette("ColorsDark/HAKIDark"));
}

}  // namespace
