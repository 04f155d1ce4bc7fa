/*
 * Starts tweens on scene objects, steps the engine and compares position, rotation, scale or
 * colour with values worked out by hand. A second is 60 frames, so Frames(15) is halfway through a
 * tween of 0.5 s. Tests that look at a point along the way mostly set a linear ease, which makes
 * progress equal to the share of time gone by. Rotations are compared through wrapped angles or
 * the angle between quaternions, because one rotation can be written in several ways.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/tween/tween.h"
#include "tween_fixture.h"

namespace {
using namespace engine;
using testing_support::kClose;
using testing_support::TweenTest;

class TransformTweenTest : public TweenTest {
protected:
    GameObject* object = scene().CreateObject("crate");

    static void ExpectNear(const Vec3& actual, const Vec3& expected) {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "axis " << i;
    }
    // Gives 0 to 180 degrees. A quaternion and its negative are the same rotation, hence abs; min
    // stops rounding from pushing the dot product above 1, where acos returns NaN.
    static float AngleBetween(const Quat& a, const Quat& b) {
        float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
        return glm::degrees(2.0f * std::acos(d));
    }
};

TEST_F(TransformTweenTest, MoveIsWorldLocalMoveIsLocalAndAxisMovesCombine) {
    GameObject* dock = scene().CreateObject("dock");
    dock->localPosition = {10.0f, 0.0f, 0.0f};
    GameObject* world = scene().CreateObject("world", dock);
    GameObject* local = scene().CreateObject("local", dock);
    // The dock stands at x = 10, so world x = 1 means local x = -9.
    Tweens::Move(world, {1.0f, 2.0f, 3.0f}, 0.5f);
    Tweens::LocalMove(local, {1.0f, 2.0f, 3.0f}, 0.5f);
    Tweens::MoveX(object, 3.0f, 0.5f);
    Tweens::MoveY(object, 4.0f, 0.25f);
    // Set after the axis moves began. It must survive them, as each may write only its own axis.
    object->localPosition.z = 9.0f;
    Frames(30);
    ExpectNear(world->position(), {1.0f, 2.0f, 3.0f});
    ExpectNear(world->localPosition, {-9.0f, 2.0f, 3.0f});
    ExpectNear(local->localPosition, {1.0f, 2.0f, 3.0f});
    ExpectNear(object->position(), {3.0f, 4.0f, 9.0f});
}

struct ShortWayCase {
    float from, to, atHalf;
};

TEST_F(TransformTweenTest, EulerRotationTakesTheShortWayPerAxis) {
    // From 350 to 10 is +20 degrees, so halfway is 360, the same as 0. From 0 to 270 goes back 90
    // and passes 315. A target of 400 means 40, so from 30 the halfway point is 35.
    const ShortWayCase cases[] = {{350.0f, 10.0f, 0.0f}, {10.0f, 350.0f, 0.0f}, {0.0f, 270.0f, 315.0f},
                                  {90.0f, 180.0f, 135.0f}, {30.0f, 400.0f, 35.0f}};
    for (const auto& c : cases) {
        object->localRotation = Euler(0.0f, c.from, 0.0f);
        Tweens::Rotate(object, {0.0f, c.to, 0.0f}, 0.5f).SetEase(Ease::Linear);
        Frames(15);
        // DeltaAngle wraps, so 359.99 and 0 count as 0.01 apart.
        EXPECT_NEAR(DeltaAngle(object->eulerAngles().y, c.atHalf), 0.0f, 0.01f) << c.from << " to " << c.to;
        Frames(15);
        EXPECT_NEAR(DeltaAngle(object->eulerAngles().y, c.to), 0.0f, 0.01f) << c.from << " to " << c.to;
    }
}

TEST_F(TransformTweenTest, LocalRotateWorksInTheParentsFrame) {
    GameObject* turntable = scene().CreateObject("turntable");
    turntable->localRotation = Euler(0.0f, 90.0f, 0.0f);
    GameObject* child = scene().CreateObject("child", turntable);
    child->localRotation = Euler(0.0f, 350.0f, 0.0f);
    Tweens::LocalRotate(child, {0.0f, 10.0f, 0.0f}, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    EXPECT_NEAR(DeltaAngle(child->localEulerAngles().y, 0.0f), 0.0f, 0.01f);
    Frames(15);
    EXPECT_NEAR(DeltaAngle(child->localEulerAngles().y, 10.0f), 0.0f, 0.01f);
    // The parent's 90 degrees and the child's 10 add up to 100 in the world.
    EXPECT_NEAR(DeltaAngle(child->eulerAngles().y, 100.0f), 0.0f, 0.01f);
}

TEST_F(TransformTweenTest, QuaternionRotationNeverOvershootsWhereEulerRotationDoes) {
    GameObject* euler = scene().CreateObject("euler");
    const Quat end = Euler(0.0f, 90.0f, 0.0f);
    Tweens::RotateQuaternion(object, end, 1.0f).SetEase(Ease::OutBack);
    Tweens::Rotate(euler, {0.0f, 90.0f, 0.0f}, 1.0f).SetEase(Ease::OutBack);
    float widest = 0.0f, eulerWidest = 0.0f;
    // The overshoot is gone by the end of the tween, so the widest angle has to be collected frame
    // by frame.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        widest = std::max(widest, AngleBetween(Identity(), object->rotation()));
        eulerWidest = std::max(eulerWidest, euler->eulerAngles().y);
    }
    EXPECT_NEAR(widest, 90.0f, 0.05f);
    EXPECT_GT(eulerWidest, 98.0f);
    EXPECT_LT(AngleBetween(object->rotation(), end), 0.05f);
}

TEST_F(TransformTweenTest, LocalAxisRotateTurnsByTheAnglesAboutItsOwnAxes) {
    const Quat start = Euler(0.0f, 90.0f, 0.0f);
    object->localRotation = start;
    Tweens::LocalAxisRotate(object, {90.0f, 0.0f, 0.0f}, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    // Multiplying on the right turns about the object's own axes, on the left about those of the
    // parent.
    EXPECT_LT(AngleBetween(object->localRotation, start * Euler(45.0f, 0.0f, 0.0f)), 0.05f);
    Frames(15);
    EXPECT_LT(AngleBetween(object->localRotation, start * Euler(90.0f, 0.0f, 0.0f)), 0.05f);
    EXPECT_GT(AngleBetween(object->localRotation, Euler(90.0f, 0.0f, 0.0f) * start), 45.0f);  // not world axes

    // "By", not "to": a full turn passes through the opposite heading.
    object->localRotation = Identity();
    // As a target, 360 degrees would equal the start and nothing would move.
    Tweens::LocalAxisRotate(object, {0.0f, 360.0f, 0.0f}, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    EXPECT_NEAR(AngleBetween(object->localRotation, Identity()), 180.0f, 0.05f);
}

TEST_F(TransformTweenTest, JumpEndsExactlyOnItsTarget) {
    object->localPosition = {0.1f, 0.7f, 0.3f};
    const Vec3 end{0.3f, 2.9f, -1.7f};
    int completions = 0;
    Tweens::Jump(object, end, 1.5f, 3, 0.7f).OnComplete([&] { ++completions; });
    // 0.7 s is 42 frames. The comparison below is exact, so the last step may not leave a rounding
    // error from adding up hops.
    Frames(42);
    EXPECT_EQ(object->position(), end);
    EXPECT_EQ(completions, 1);
}

TEST_F(TransformTweenTest, JumpHopsToItsHeightAndTouchesDownBetweenHops) {
    object->localPosition = {0.0f, 1.0f, 0.0f};
    Tweens::Jump(object, {4.0f, 1.0f, 2.0f}, 2.0f, 2, 1.0f).SetEase(Ease::Linear);
    // Two hops share 60 frames, so frame 15 is the top of the first: y = 1 + 2 = 3, and x is a
    // quarter of 4. At frame 30, z is half of 2.
    Frames(15);
    EXPECT_NEAR(object->position().y, 3.0f, kClose);  // the top of the first hop
    EXPECT_NEAR(object->position().x, 1.0f, kClose);
    Frames(15);
    EXPECT_NEAR(object->position().y, 1.0f, kClose);  // down between the hops
    EXPECT_NEAR(object->position().z, 1.0f, kClose);
    // Frame 40 is a third of the way into the second hop.
    Frames(10);
    EXPECT_GT(object->position().y, 2.5f);  // up again
}

TEST_F(TransformTweenTest, ScaleAndColourReachTheirEnds) {
    // Both lambdas refer to this local, so the tween has to finish before the test returns; 0.2 s
    // is 12 frames.
    Color tint = Color::White();
    Tweens::Scale(object, Vec3(2.0f, 3.0f, 4.0f), 0.2f);
    Tweens::ColorTo([&] { return tint; }, [&](Color c) { tint = c; }, Color::Clear(), 0.2f);
    Frames(6);
    EXPECT_GT(object->localScale.x, 1.0f);
    EXPECT_LT(object->localScale.x, 2.0f);
    Frames(6);
    EXPECT_EQ(object->localScale, Vec3(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(tint, Color::Clear());
}

}  // namespace
