// The passengers' looks that ride on the play without touching it: a seated passenger's body
// rides its boat's swell, and a waiting one's step forward is eased while the passenger itself
// walks evenly and arrives when it always did.
#include "harbour/harbour_looks.h"
#include "harbour_fixture.h"

namespace {
using namespace quayside;
using testing_support::ExpectNear;

class HarbourLooksTest : public testing_support::HarbourTest {};

TEST_F(HarbourLooksTest, ASeatedPassengersBodyRidesItsBoatsSwell) {
    GameObject* boat = scene().Instantiate(Prefab("Boat"), {2.0f, 0.0f, -4.0f}, Euler(0.0f, -90.0f, 0.0f));
    GameObject* passenger = scene().Instantiate(Prefab("Passenger"));
    GameObject* ride = passenger->Find("Ride");
    GameObject* floating = boat->Find("Floating");
    ASSERT_TRUE(ride && floating);
    Frames(2);
    ExpectNear(ride->localPosition, Vec3(0.0f));  // on the road: no swell to ride

    GameObject* seatParent = boat->GetComponent<Boat>()->seatParent.Get();
    passenger->SetParent(seatParent, false);
    passenger->localPosition = kBoatSeatLocalPositions[1];
    Seconds(0.5);  // past the ease onto the seat
    float lowest = 1e9f, highest = -1e9f;
    for (int frame = 0; frame < 160; ++frame) {
        Frames(1);
        // Where the hull's motion takes the seat, against where the body is.
        Vec3 seatInBoat = Vec3(glm::inverse(boat->localToWorldMatrix()) * Vec4(passenger->position(), 1.0f));
        Vec3 expected = boat->TransformPoint(Vec3(floating->localMatrix() * Vec4(seatInBoat, 1.0f)));
        ExpectNear(ride->position(), expected, 1e-4f);
        lowest = std::min(lowest, ride->position().y);
        highest = std::max(highest, ride->position().y);
    }
    EXPECT_GT(highest - lowest, 0.02f);  // it does move
    ExpectNear(passenger->localPosition, kBoatSeatLocalPositions[1], 1e-6f);  // the seat holds still

    // Moved to another seat, and the boat turned: the body rides the swell from there at once.
    passenger->localPosition = kBoatSeatLocalPositions[2];
    seatParent->localRotation = Euler(0.0f, 12.0f, 0.0f);
    for (int frame = 0; frame < 40; ++frame) {
        Frames(1);
        Vec3 seatInBoat = Vec3(glm::inverse(boat->localToWorldMatrix()) * Vec4(passenger->position(), 1.0f));
        Vec3 expected = boat->TransformPoint(Vec3(floating->localMatrix() * Vec4(seatInBoat, 1.0f)));
        ExpectNear(ride->position(), expected, 1e-4f);
    }
}

TEST_F(HarbourLooksTest, AQueueStepIsEasedInItsLooksButEvenInPlay) {
    QueueManager* queue = Queue(3);
    queue->SpawnChars(3);
    Seconds(2.0);
    ASSERT_EQ(queue->characterQueue.size(), 3u);
    CharController* second = queue->characterQueue[1].Get();
    GameObject* body = second->gameObject().Find("Ride")->Find("Shuffle");
    ASSERT_TRUE(body);
    Vec3 from = second->gameObject().position(), to = queue->queuePositions[0]->position();
    ExpectNear(body->position(), from);

    queue->MoveQueueForward({Vec3(5.0f, 0.0f, -5.0f)}, nullptr, Colors::RED);
    float seconds = glm::distance(from, to) / second->moveSpeed;
    int frames = static_cast<int>(std::round(seconds / testing_support::EngineTest::kFrame));
    ASSERT_GE(frames, 8);
    bool trailed = false, led = false;
    for (int frame = 1; frame < frames; ++frame) {
        Frames(1);
        Vec3 at = second->gameObject().position();
        float u = glm::dot(at - from, to - from) / glm::dot(to - from, to - from);
        // The passenger walks evenly: a frame's worth of its way each frame.
        EXPECT_NEAR(u, static_cast<float>(frame) / static_cast<float>(frames), 0.02f);
        float look = glm::dot(body->position() - from, to - from) / glm::dot(to - from, to - from);
        if (u < 0.4f) trailed = trailed || look < u - 0.01f;
        if (u > 0.6f) led = led || look > u + 0.01f;
        EXPECT_GT(body->position().y, at.y - 1e-5f);  // a hop, never a dip
    }
    EXPECT_TRUE(trailed);
    EXPECT_TRUE(led);
    Frames(1);
    ExpectNear(second->gameObject().position(), to);  // arrives on time
    EXPECT_FALSE(second->isMoving);
    ExpectNear(body->position(), to);
}

}  // namespace
