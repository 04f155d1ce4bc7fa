/*
 * Instantiates the harbour's prefabs and checks how they behave, from the road's queue and a
 * passenger's faces to a complete boarding. The last test joins the parts: the queue spawns
 * passengers, each is sent along a path to a seat handed out by the boat controller, and the level
 * completes before boat and passengers disappear. Managers are also read through statics such as
 * QueueManager::Instance, so the prefab has to be instantiated first. Simulated time advances
 * through Frames and Seconds.
 */
#include "scene/harbour_templates.h"

#include "harbour/harbour_fixture.h"
#include "harbour/passenger_face_holder.h"
#include "harbour/roads.h"

namespace {
using namespace quayside;
using testing_support::ExpectNear;

class HarbourTemplatesTest : public testing_support::HarbourTest {};

TEST_F(HarbourTemplatesTest, TheRoadQueuesFrontFirstFacingTheFrontAtTheEntryHeight) {
    auto* queue = scene().Instantiate(Prefab("Road"))->GetComponent<QueueManager>();
    ASSERT_EQ(QueueManager::Instance.Get(), queue);
    // Fatal, because front() below is undefined on an empty list and the loop would pass without
    // comparing anything.
    ASSERT_EQ(queue->queuePositions.size(), static_cast<std::size_t>(kQueuePositionCount));
    for (std::size_t i = 1; i < queue->queuePositions.size(); ++i) {
        // Strictly rising x puts index 0 at the low end, and the front faces -x, away from those
        // behind it.
        EXPECT_GT(queue->queuePositions[i]->position().x, queue->queuePositions[i - 1]->position().x);
    }
    GameObject* front = queue->queuePositions.front().Get();
    EXPECT_FLOAT_EQ(front->position().y, kCubeRestHeight + 0.7f + 1.13f);
    ExpectNear(front->forward(), {-1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(queue->queueCountText);
    Frames(1);
    EXPECT_EQ(queue->queueCountText->text, "0");
}

TEST_F(HarbourTemplatesTest, APassengerShowsOneFaceAtATime) {
    auto* faces = scene().Instantiate(Prefab("Passenger"))->GetComponent<PassengerFaceHolder>();
    EXPECT_TRUE(faces->smileyFace->activeSelf());
    EXPECT_FALSE(faces->sadFace->activeSelf());
    faces->FaceState(FaceState::SAD);
    EXPECT_TRUE(faces->sadFace->activeSelf());
    EXPECT_FALSE(faces->smileyFace->activeSelf());
    // Smiley is also the starting face, so only this switch back proves that SMILEY is handled.
    faces->FaceState(FaceState::SMILEY);
    EXPECT_TRUE(faces->smileyFace->activeSelf());
    EXPECT_FALSE(faces->sadFace->activeSelf());
}

TEST_F(HarbourTemplatesTest, RoadsHandOutTheirWayPointsAndRefuseOthers) {
    auto* roads = scene().CreateObject("Roads")->AddComponent<Roads>();
    GameObject* a = scene().CreateObject("A");
    // Road 0 has one point and road 1 has none: index 1 is valid but empty, while index 2 is past
    // the end and throws.
    roads->roads = {{a}, {}};
    EXPECT_EQ(Roads::Instance.Get(), roads);
    EXPECT_EQ(roads->GetRoadPoints(0).front().Get(), a);
    EXPECT_TRUE(roads->GetRoadPoints(1).empty());
    EXPECT_THROW(roads->GetRoadPoints(2), engine::Error);
}

// The whole harbour side of one boarding batch, with the board's part played by the test:
// six passengers over a three-cube bridge into the boat's six seats, and the boat sailing.
TEST_F(HarbourTemplatesTest, ABatchBoardsTheBoatAtTheQuayAndSailsWithIt) {
    Board();
    Flow();
    auto* queue = scene().Instantiate(Prefab("Road"))->GetComponent<QueueManager>();
    auto* boats = scene().Instantiate(Prefab("Quay"), {0.0f, 0.0f, -4.5f}, Identity())->GetComponent<BoatController>();
    boats->SpawnBoats({Colors::RED});
    queue->SpawnChars(6);
    Seconds(4.0);
    ASSERT_EQ(queue->characterQueue.size(), 6u);
    Ref<Boat> boat = BoatController::ActiveBoat;

    std::vector<Vec3> bridge;
    for (float z : {1.0f, 0.0f, -1.0f}) bridge.push_back({0.5f, kCubeRestHeight + 0.7f, z});
    // Puts the entry ahead of the first cube: from z 1.0 to 2.85, and 1.13 higher, the height the
    // queue's front stands at.
    bridge.insert(bridge.begin(), bridge.front() + Vec3(-0.02f, 1.13f, 1.85f));
    boat->boatFull = true;
    // Copied before the loop empties the queue; the copy keeps queue order for the seat checks.
    std::vector<Ref<CharController>> batch(queue->characterQueue.begin(), queue->characterQueue.end());
    for (int i = 0; i < 6; ++i) {
        // A fresh copy for each passenger, or the path would collect the seats of those before.
        std::vector<Vec3> path = bridge;
        GameObject* seat = boats->GetSeatPoint();
        path.push_back(seat->position());
        queue->MoveQueueForward(path, seat, boat->color);
        Seconds(0.1);
    }
    EXPECT_EQ(queue->queueCountText->text, "0");

    bool seatedAll = false;
    // Stops on the first frame with everyone seated, so the completion check below catches the
    // moment before the level ends.
    for (int frame = 0; frame < 600 && !seatedAll; ++frame) {
        Frames(1);
        seatedAll = std::all_of(batch.begin(), batch.end(),
                                [&](const Ref<CharController>& c) { return c->gameObject().parent() == boat->seatParent.Get(); });
    }
    ASSERT_TRUE(seatedAll);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(batch[i]->charIndex, static_cast<int>(i) + 1);
        EXPECT_EQ(BodyMaterial(batch[i].Get()), Palette("Colors/RED"));
        // Passenger i must sit in seat i, so seats are handed out in queue order.
        ExpectNear(batch[i]->gameObject().localPosition, kBoatSeatLocalPositions[i]);
    }
    EXPECT_FALSE(LevelManager::IsLevelCompleted);
    Seconds(0.2);
    EXPECT_TRUE(LevelManager::IsLevelCompleted);
    Seconds(1.4);
    EXPECT_FALSE(boat);
    for (const auto& passenger : batch) EXPECT_FALSE(passenger);
}

}  // namespace
