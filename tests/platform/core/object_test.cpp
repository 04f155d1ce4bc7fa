/*
 * Checks two separate things: when a Ref to an object or component stops resolving, and what the
 * rotation, plane and float comparison helpers return. The Ref tests use the engine fixture and
 * step frames by hand, because Destroy only marks and the removal comes at the end of the frame.
 * The Math tests need no engine.
 */
#include "support/engine_fixture.h"
#include "platform/render/camera.h"

namespace {
using namespace engine;
using testing_support::EngineTest;

class Marker : public Component {};

using RefTest = EngineTest;

TEST_F(RefTest, ReadsAsNoneFromTheEndOfTheDestroyFrame) {
    GameObject* object = scene().CreateObject("a");
    Ref<GameObject> ref(object);
    Ref<Marker> marker(object->AddComponent<Marker>());
    scene().Destroy(object);
    EXPECT_TRUE(ref);  // marked, not yet removed
    EXPECT_TRUE(marker);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(marker);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_TRUE(marker == Ref<Marker>());
}

TEST_F(RefTest, StaysNoneWhenTheSlotIsReused) {
    Ref<GameObject> old(scene().CreateObject("old"));
    scene().Destroy(old.Get());
    Frames(1);
    // Several creations give the freed slot every chance to be filled, so a Ref that knew its
    // target by slot alone would resolve to a "new" object.
    for (int i = 0; i < 8; ++i) scene().CreateObject("new");
    EXPECT_EQ(old.Get(), nullptr);
}

TEST_F(RefTest, UsingADeadRefIsACaughtErrorNamingTheFix) {
    Ref<GameObject> ref(scene().CreateObject("a"));
    scene().Destroy(ref.Get());
    Frames(1);
    // Caught by hand rather than with EXPECT_THROW because the message text is checked too.
    try {
        (void)ref->name;
        FAIL() << "expected an engine error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("destroyed"), std::string::npos);
    }
    Ref<GameObject> unset;
    EXPECT_THROW((void)unset->name, Error);
}

TEST_F(RefTest, ComponentRefsConvertAndCast) {
    GameObject* object = scene().CreateObject("a");
    Ref<Component> base(object->AddComponent<Marker>());
    EXPECT_TRUE(RefCast<Marker>(base));
    EXPECT_FALSE(RefCast<Camera>(base));
}

TEST(Math, EulerAppliesZThenXThenY) {
    // Pitch first takes (0, 0, 1) to (0, -1, 0), which yaw about Y leaves alone. Yaw first would
    // give +x, which pitch leaves alone, and f.y would be 0.
    Quat q = Euler(90.0f, 90.0f, 0.0f);
    // Pitch down 90 about X takes forward to -y... then yaw keeps it there.
    Vec3 f = q * kForward;
    EXPECT_NEAR(f.y, -1.0f, 1e-5f);
    Vec3 r = Euler(0.0f, 90.0f, 0.0f) * kForward;
    EXPECT_NEAR(r.x, 1.0f, 1e-5f);  // left-handed: yaw +90 turns forward to +x
}

TEST(Math, EulerAnglesRoundTripInRange) {
    const Vec3 cases[] = {{10, 20, 30}, {350, 10, 0}, {0, 270, 45}, {80, 200, 300}};
    for (Vec3 e : cases) {
        Vec3 back = EulerAngles(Euler(e));
        Quat a = Euler(e), b = Euler(back);
        // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
}

TEST(Math, PlaneRaycast) {
    Plane ground(kUp, {0.0f, 1.0f, 0.0f});
    // The distance is minus the dot product of normal and point: -(1 * 1) = -1.
    EXPECT_FLOAT_EQ(ground.distance, -1.0f);
    float t = 5.0f;
    EXPECT_TRUE(Raycast(ground, Ray{{0, 5, 0}, {0, -1, 0}}, t));
    EXPECT_FLOAT_EQ(t, 4.0f);
    EXPECT_FALSE(Raycast(ground, Ray{{0, 5, 0}, {1, 0, 0}}, t));
    EXPECT_EQ(t, 0.0f);
    EXPECT_FALSE(Raycast(ground, Ray{{0, 5, 0}, {0, 1, 0}}, t));  // behind the origin
    EXPECT_LT(t, 0.0f);
}

TEST(Math, LookRotation) {
    Quat q = LookRotation({1, 0, 0});
    Vec3 f = q * kForward;
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    Vec3 u = q * kUp;
    EXPECT_NEAR(u.y, 1.0f, 1e-5f);
    Quat none = LookRotation({0, 0, 0});
    EXPECT_FLOAT_EQ(none.w, 1.0f);
}

TEST(Math, Approximately) {
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Approximately(0.0f, 0.0f));
    // The tolerance shrinks with the operands: 5e-7 passes beside 1, yet 1e-30 fails beside 0.
    EXPECT_FALSE(Approximately(0.0f, 1e-30f));
}

}  // namespace
