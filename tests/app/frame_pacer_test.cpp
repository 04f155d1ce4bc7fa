// The window slows to the idle rate only after a quiet spell, eases there without a jump, and
// is back at full rate on the first touch or when play starts something.
#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/tween.h"
#include "support/engine_fixture.h"

namespace {
using quayside::FramePacer;

constexpr double kFull = 1.0 / 60.0;

TEST(FramePacer, SlowsAfterAQuietSpellSmoothlyAndSpeedsUpAtOnce) {
    FramePacer pacer;
    double now = 0.0;
    pacer.Note(true, now);
    double last = pacer.Period(kFull, now);
    EXPECT_DOUBLE_EQ(last, kFull);
    double biggestStep = 0.0;
    while (now < 4.0) {
        now += last;
        pacer.Note(false, now);
        double period = pacer.Period(kFull, now);
        if (now < pacer.holdSeconds) {
            EXPECT_DOUBLE_EQ(period, kFull) << "at " << now;
        }
        EXPECT_GE(period, last - 1e-12) << "never speeds up while quiet";
        biggestStep = std::max(biggestStep, period - last);
        last = period;
    }
    EXPECT_DOUBLE_EQ(last, pacer.idlePeriod);
    EXPECT_TRUE(pacer.idle(now));
    EXPECT_LT(biggestStep, 0.25 * (pacer.idlePeriod - kFull)) << "eased, not a jump";

    pacer.Note(true, now);
    EXPECT_DOUBLE_EQ(pacer.Period(kFull, now), kFull);
    EXPECT_FALSE(pacer.idle(now));
    // A display slower than the idle rate is never slowed further.
    EXPECT_DOUBLE_EQ(pacer.Period(1.0 / 10.0, now + 10.0), 1.0 / 10.0);
}

class FramePacerEngineTest : public testing_support::EngineTest {};

TEST_F(FramePacerEngineTest, TouchesAndPlayStartingSomethingCountAsActivityAmbientLoopsDoNot) {
    FramePacer pacer;
    double now = 0.0;
    auto frame = [&] {
        Frames(1);
        now += kFull;
        pacer.Observe(*engine, now);
    };
    engine::GameObject* boat = scene().CreateObject("boat");
    engine::Tweens::Move(boat, engine::Vec3(0, 1, 0), 1.0f).SetLoops(-1);  // an ambient loop
    for (int i = 0; i < 200; ++i) frame();
    EXPECT_TRUE(pacer.idle(now));

    engine->input().QueuePointer({engine::PointerEvent::Kind::Move, {100.0f, 200.0f}});
    frame();
    EXPECT_FALSE(pacer.idle(now));
    for (int i = 0; i < 200; ++i) frame();
    ASSERT_TRUE(pacer.idle(now));

    engine::Tweens::Move(boat, engine::Vec3(4, 0, 0), 3.0f);  // play moves something
    frame();
    EXPECT_FALSE(pacer.idle(now));
}

}  // namespace
