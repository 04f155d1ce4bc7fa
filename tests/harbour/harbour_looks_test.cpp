// The passengers' looks that ride on the play without touching it: a seated passenger's body
// rides its boat's swell.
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
}

}  // namespace
