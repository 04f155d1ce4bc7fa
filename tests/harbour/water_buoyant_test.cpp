/*
 * Checks buoyancy one physics step at a time: a body is placed at a chosen height, a single step
 * runs, and the resulting drags, velocity and underwater state are read back. The water surface
 * lies at height 0, so a negative height is a depth.
 */
#include "harbour/water_buoyant.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "support/engine_fixture.h"

namespace {
using namespace quayside;
using testing_support::EngineTest;

class FloatTest : public EngineTest {
protected:
    // A body with one floater at its centre, so forces add no turn.
    WaterBuoyant* Floating(float floaterY) {
        GameObject* object = scene().CreateObject("Float");
        object->localPosition = {0.0f, floaterY, 0.0f};
        body = object->AddComponent<Rigidbody>();
        object->AddComponent<BoxCollider>();
        auto* buoyant = object->AddComponent<WaterBuoyant>();
        // The floater keeps a zero local position, so its height equals the body's.
        GameObject* floater = scene().CreateObject("Floater", object);
        buoyant->Floaters = {floater};
        return buoyant;
    }
    // One frame exactly as long as the 0.02 s step that the expected velocity is worked out from.
    void OneStep() { Frames(1, 0.02); }
    Rigidbody* body = nullptr;
};

TEST_F(FloatTest, ASubmergedFloaterPushesUpByDepthTimesPowerWithTheWaterDrags) {
    WaterBuoyant* buoyant = Floating(-0.2f);
    // Expected speed is 0.06 x 0.94 = 0.0564; gravity plays no part in it.
    OneStep();
    EXPECT_EQ(buoyant->FloatersUnderWater, 1);
    EXPECT_TRUE(buoyant->Underwater);
    EXPECT_FLOAT_EQ(body->drag, 3.0f);
    EXPECT_FLOAT_EQ(body->angularDrag, 1.0f);
    // Force 15 x 0.2 = 3 on a unit mass for one 0.02 s step, then the water drag of 3.
    EXPECT_NEAR(body->velocity.y, 3.0f * 0.02f * (1.0f - 3.0f * 0.02f), 1e-5f);
    EXPECT_NEAR(glm::length(body->angularVelocity), 0.0f, 1e-6f);
}

TEST_F(FloatTest, AFloaterAboveTheWaterPushesNothingAndSurfacingRestoresTheAirDrags) {
    WaterBuoyant* buoyant = Floating(0.5f);
    // Differs from the water drag of 3, so the final check can tell which was applied.
    buoyant->AirDrag = 0.25f;
    OneStep();
    EXPECT_EQ(buoyant->FloatersUnderWater, 0);
    EXPECT_FALSE(buoyant->Underwater);
    EXPECT_EQ(body->velocity, Vec3(0.0f));

    buoyant->gameObject().localPosition.y = -0.1f;
    OneStep();
    EXPECT_FLOAT_EQ(body->drag, 3.0f);
    // Clears the speed gained while submerged, so the surfacing step starts from rest.
    body->velocity = Vec3(0.0f);
    buoyant->gameObject().localPosition.y = 0.3f;
    OneStep();
    EXPECT_FALSE(buoyant->Underwater);
    EXPECT_FLOAT_EQ(body->drag, 0.25f);
    EXPECT_FLOAT_EQ(body->angularDrag, 0.05f);
}

}  // namespace
