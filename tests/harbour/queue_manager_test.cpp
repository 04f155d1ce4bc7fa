/*
 * Drives the queue through a real scene: passengers are spawned into a row of positions, sent off
 * from the front, and counted after simulated time passes. Each test builds its own queue with the
 * number of positions and cooldown it needs, while boats, board and level flow come from the
 * shared setup. SpawnChars starts the filling, which then needs frames to run, so tests advance
 * time before looking at the line. A departure takes effect within the call itself, so its counts
 * are checked with no frame in between.
 */
#include "harbour/queue_manager.h"

#include "harbour_fixture.h"

namespace {
using namespace quayside;
using testing_support::ExpectNear;

class QueueTest : public testing_support::HarbourTest {
protected:
    // The queue is left out here because positions and cooldown differ per test. The board and
    // flow pointers are dropped, since the scene holds those objects.
    void SetUp() override {
        boats = Boats({0.0f, 0.0f, -4.5f}, {Colors::RED, Colors::BLUE});
        Board();
        Flow();
    }
    // A path far from the queue, so sent passengers never stand in it.
    CharController* Depart(QueueManager* queue) {
        // The front is read before the call, which takes it off the line; afterwards the same
        // lookup would give the next passenger. An empty queue yields null, yet the call is still
        // made.
        CharController* front = queue->characterQueue.empty() ? nullptr : queue->characterQueue.front().Get();
        queue->MoveQueueForward({{20.0f, 0.0f, 0.0f}, {21.0f, 0.0f, 0.0f}, {22.0f, 0.5f, 0.0f}},
                                boats->GetSeatPoint(), Colors::RED);
        return front;
    }
    // Counts waiting and departed passengers alike, so it shows both surplus spawns and passengers
    // removed from the scene.
    static int Passengers(engine::Scene& scene) {
        return static_cast<int>(scene.FindObjectsOfType<CharController>().size());
    }
    BoatController* boats = nullptr;
};

TEST_F(QueueTest, MorePassengersThanPositionsFillTheQueueThenOneArrivesPerDeparture) {
    QueueManager* queue = Queue(3, 0.5f);
    queue->SpawnChars(5);
    Frames(1);
    EXPECT_EQ(queue->spawnedCharactersCount, 1);
    Seconds(1.2);
    // Arrivals fall at about 0, 0.5 and 1.0 s, and then the three positions are full. The label
    // shows 5 because it counts everyone yet to depart, not those standing in line.
    EXPECT_EQ(queue->spawnedCharactersCount, 3);
    EXPECT_EQ(queue->queueCountText->text, "5");

    struct Step {
        int spawned, waiting, remaining;
    } expected[] = {{4, 3, 4}, {5, 3, 3}, {5, 2, 2}, {5, 1, 1}, {5, 0, 0}};
    // The first two departures each bring in a replacement at once (3 to 4, then 5 spawned), so
    // three stay waiting. With all five spawned, the line then shrinks 2, 1, 0.
    for (const Step& step : expected) {
        Depart(queue);
        EXPECT_EQ(queue->spawnedCharactersCount, step.spawned);
        EXPECT_EQ(static_cast<int>(queue->characterQueue.size()), step.waiting);
        EXPECT_EQ(queue->remainingCharacters, step.remaining);
        EXPECT_EQ(queue->queueCountText->text, std::to_string(step.remaining));
    }
    Seconds(2.0);
    EXPECT_EQ(Passengers(scene()), 5);
}

TEST_F(QueueTest, FewerPassengersThanPositionsArriveCooldownApartAndNoMore) {
    QueueManager* queue = Queue(4, 0.5f);
    queue->SpawnChars(2);
    Frames(1);
    EXPECT_EQ(queue->spawnedCharactersCount, 1);
    // Just short of the 0.5 s cooldown; the next 0.1 s crosses it.
    Seconds(0.45);
    EXPECT_EQ(queue->spawnedCharactersCount, 1);
    Seconds(0.1);
    EXPECT_EQ(queue->spawnedCharactersCount, 2);
    Seconds(3.0);
    EXPECT_EQ(Passengers(scene()), 2);
}

TEST_F(QueueTest, ALevelWithoutPassengersShowsZeroAndCreatesNone) {
    QueueManager* queue = Queue(3);
    Frames(1);
    queue->SpawnChars(0);
    Seconds(1.0);
    EXPECT_EQ(queue->queueCountText->text, "0");
    EXPECT_EQ(Passengers(scene()), 0);
}

TEST_F(QueueTest, SevenDeparturesAreNumberedOneToSixThenOne) {
    QueueManager* queue = Queue(3);
    queue->SpawnChars(12);
    Seconds(0.5);
    std::vector<int> numbers;
    // Twelve passengers keep the line stocked for all seven departures, so no call returns null
    // here.
    for (int i = 0; i < 7; ++i) numbers.push_back(Depart(queue)->charIndex);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 1}));
}

TEST_F(QueueTest, ADepartureFromAnEmptyQueueUsesNoNumber) {
    QueueManager* queue = Queue(3);
    queue->SpawnChars(1);
    Seconds(0.5);
    EXPECT_EQ(Depart(queue)->charIndex, 1);
    EXPECT_EQ(Depart(queue), nullptr);
    EXPECT_EQ(queue->charIndex, 1);
    EXPECT_EQ(queue->remainingCharacters, 0);
}

TEST_F(QueueTest, ResetRemovesTheWaitingStopsTheFillingAndKeepsTheOldTotalOnTheLabel) {
    QueueManager* queue = Queue(3, 0.5f);
    queue->SpawnChars(9);
    Seconds(1.2);
    Ref<CharController> sent = Depart(queue);
    // Refs are copied before the reset empties the queue, so each passenger's removal can still be
    // checked.
    std::vector<Ref<CharController>> waiting(queue->characterQueue.begin(), queue->characterQueue.end());
    queue->ResetQueue();
    Frames(1);
    EXPECT_TRUE(sent);  // already on its way: not the queue's any more
    for (const auto& passenger : waiting) EXPECT_FALSE(passenger);
    EXPECT_TRUE(queue->characterQueue.empty());
    EXPECT_EQ(queue->spawnedCharactersCount, 0);
    // One departure had left 8 to go, yet the label returns to the full 9.
    EXPECT_EQ(queue->queueCountText->text, "9");
    Seconds(2.0);
    EXPECT_EQ(Passengers(scene()), 1);

    queue->SpawnChars(2);
    EXPECT_EQ(queue->queueCountText->text, "2");
    Seconds(1.0);
    // Two newcomers plus the one sent before the reset.
    EXPECT_EQ(Passengers(scene()), 3);
}

TEST_F(QueueTest, ResetInsideABatchRestartsTheNumbering) {
    QueueManager* queue = Queue(3);
    queue->SpawnChars(12);
    Seconds(0.5);
    // Stops halfway through a batch of six: without a restart the next number would be 4.
    for (int i = 0; i < 3; ++i) Depart(queue);
    queue->ResetQueue();
    boats->SpawnBoats({Colors::RED});
    queue->SpawnChars(6);
    Seconds(0.5);
    EXPECT_EQ(Depart(queue)->charIndex, 1);
    EXPECT_EQ(boats->index, 1);
}

TEST_F(QueueTest, ANewPassengerRunsFromTheSpawnPointToTheFirstFreePosition) {
    QueueManager* queue = Queue(4, 1.0f);
    queue->SpawnChars(6);
    Frames(1);
    CharController* first = queue->characterQueue.front().Get();
    // The path visits all four positions from the back to the front. The second passenger's path
    // stops one short, at position 1, and so has three points.
    ASSERT_EQ(first->pathPositions.size(), 4u);
    ExpectNear(first->pathPositions.front(), queue->queuePositions.back()->position());
    ExpectNear(first->pathPositions.back(), queue->queuePositions.front()->position());
    EXPECT_TRUE(Run(first));

    Seconds(1.0);
    CharController* second = queue->characterQueue.back().Get();
    ASSERT_EQ(second->pathPositions.size(), 3u);
    ExpectNear(second->pathPositions.back(), queue->queuePositions[1]->position());
    Seconds(4.0);
    for (std::size_t i = 0; i < queue->characterQueue.size(); ++i) {
        ExpectNear(queue->characterQueue[i]->gameObject().position(), queue->queuePositions[i]->position());
        EXPECT_FALSE(Run(queue->characterQueue[i].Get()));
    }
}

TEST_F(QueueTest, ADepartureStepsEveryoneForwardWithoutRunning) {
    QueueManager* queue = Queue(4);
    queue->SpawnChars(8);
    Seconds(2.0);
    Depart(queue);
    Frames(1);
    // Index 3 is left out: it holds the replacement that has just spawned, not someone stepping
    // forward.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Run(queue->characterQueue[i].Get())) << i;
    Seconds(1.0);
    ASSERT_EQ(queue->characterQueue.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        ExpectNear(queue->characterQueue[i]->gameObject().position(), queue->queuePositions[i]->position());
    }
}

}  // namespace
