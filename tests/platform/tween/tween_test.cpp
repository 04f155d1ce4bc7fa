/*
 * Checks the easing curves as plain functions, then single tweens driven by a running engine:
 * loops, delays, killing, time scale, targets and callbacks. Engine tests make a tween, advance it
 * with Frames and compare the fixture's float, value, or a local one with a figure worked out from
 * the elapsed time. When a tween is made matters: before the frame's tween pass it starts in that
 * pass, inside the pass it waits for the next frame. Rows of a table share one engine, so a row
 * must leave no tween running and must reset what the next one reads.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/tween/tween.h"
#include "tween_fixture.h"

namespace {
using namespace engine;
using testing::ElementsAre;
using testing_support::kClose;
using testing_support::TweenTest;

// ---------------------------------------------------------------------------------------------
// Easing curves

struct EaseCase {
    Ease ease;
    float u;
    float expected;
};

TEST(EaseTest, CurvesAtSamplePoints) {
    // Unset has to match OutQuad, 1 - (1 - u)^2, which gives 0.75 at 0.5. InOutQuad joins two
    // halves: 2 * 0.25^2 = 0.125, and its mirror image 0.875 at 0.75. The flash curves follow the
    // linear and quadratic ones here: 0.3, 0.3^2 = 0.09 and 1 - 0.7^2 = 0.51.
    const EaseCase cases[] = {
        {Ease::Linear, 0.25f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},      {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::Unset, 0.5f, 0.75f},       {Ease::InQuad, 0.5f, 0.25f},       {Ease::InQuad, 0.8f, 0.64f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.5f, 0.5f},     {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::Flash, 0.3f, 0.3f},
        {Ease::InFlash, 0.3f, 0.09f},     {Ease::OutFlash, 0.3f, 0.51f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Evaluate(c.ease, c.u), c.expected, 1e-5f) << "ease " << static_cast<int>(c.ease) << " at " << c.u;
    }
}

// Compared without a tolerance, because other tests expect a finished tween to sit exactly on its
// end value. The back curves leave the range only between the two ends.
TEST(EaseTest, EveryCurveRunsFromZeroToExactlyOne) {
    for (Ease ease : {Ease::Unset, Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InBack,
                      Ease::OutBack, Ease::Flash, Ease::InFlash, Ease::OutFlash}) {
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f) << static_cast<int>(ease);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f) << static_cast<int>(ease);
    }
}

TEST(EaseTest, BackCurvesOvershootByAboutATenth) {
    float peak = 0.0f, peakAt = 0.0f, dip = 0.0f, dipAt = 0.0f;
    // Samples the curves in steps of 0.001, fine enough for the 0.01 tolerance on where the
    // extremes lie. The two curves mirror each other, so the dip at 0.42 matches the peak at 1 -
    // 0.42 = 0.58.
    for (int i = 0; i <= 1000; ++i) {
        float u = static_cast<float>(i) / 1000.0f;
        if (float v = Evaluate(Ease::OutBack, u); v > peak) peak = v, peakAt = u;
        if (float v = Evaluate(Ease::InBack, u); v < dip) dip = v, dipAt = u;
    }
    EXPECT_NEAR(peak, 1.0999f, 1e-3f);
    EXPECT_NEAR(peakAt, 0.58f, 0.01f);
    EXPECT_NEAR(dip, -0.0999f, 1e-3f);
    EXPECT_NEAR(dipAt, 0.42f, 0.01f);
}

// ---------------------------------------------------------------------------------------------
// Tweens in a running engine (the fixture is in tween_fixture.h)

// Runs a call in its first Update, i.e. during a frame before the tween pass.
class Maker : public Component {
public:
    explicit Maker(std::function<void()> call) : _call(std::move(call)) {}

protected:
    void Update() override {
        // The call is taken out of the field before it runs, so later updates find nothing and it
        // happens once, even if it throws.
        if (auto call = std::exchange(_call, nullptr)) call();
    }

private:
    std::function<void()> _call;
};

struct EasingCase {
    const char* name;
    // When false, sequenceEase is not used and the child runs by itself.
    bool inSequence;
    Ease sequenceEase;
    Ease childEase;
    // The value after 30 of the 60 frames, on the way from 0 to 1.
    float expectedAtHalf;
};

TEST_F(TweenTest, SingleTweensDefaultToOutQuadAndSequencesRunOnLinearTime) {
    const EasingCase cases[] = {
        {"single tween", false, Ease::Unset, Ease::Unset, 0.75f},
        {"linear child, plain sequence", true, Ease::Unset, Ease::Linear, 0.5f},
        {"default child, plain sequence", true, Ease::Unset, Ease::Unset, 0.75f},
        {"in-quad sequence warps its children", true, Ease::InQuad, Ease::Linear, 0.25f},
    };
    for (const auto& c : cases) {
        // The start value is read from here when the tween begins, so without the reset the second
        // row would run from 1 to 1.
        value = 0.0f;
        Tween child = FloatTo(1.0f, 1.0f);
        if (c.childEase != Ease::Unset) child.SetEase(c.childEase);
        if (c.inSequence) {
            // The handle goes out of scope before any frame runs; the sequence plays on without
            // it.
            Tween sequence = Tweens::Sequence().Append(child);
            // With InQuad, half the time becomes 0.25 of the sequence, and the linear child then
            // shows 0.25. A plain sequence must not bend time: if it defaulted to OutQuad as
            // single tweens do, the linear child would read 0.75 instead of 0.5.
            if (c.sequenceEase != Ease::Unset) sequence.SetEase(c.sequenceEase);
        }
        Frames(30);
        EXPECT_NEAR(value, c.expectedAtHalf, kClose) << c.name;
        Frames(30);
        EXPECT_EQ(value, 1.0f) << c.name;
    }
}

TEST_F(TweenTest, TwoYoyoLoopsGoThereAndBackAndCompleteOnceOnTheStart) {
    value = 2.0f;
    int completions = 0;
    Tween t = FloatTo(4.0f, 0.1f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completions; });
    // Each loop takes 0.1 s, so six frames reach the turning point at 4.
    Frames(6);
    EXPECT_NEAR(value, 4.0f, kClose);
    // Halfway back the curve is played backwards in time: ease(0.5) = 0.75 of the way, not 0.25.
    Frames(3);
    EXPECT_NEAR(value, 2.0f + 2.0f * 0.75f, kClose);
    EXPECT_EQ(completions, 0);
    Frames(3);
    EXPECT_EQ(value, 2.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(t.IsComplete());
    // Runs on well past the end, where a second completion or a stray write would show.
    Frames(12);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(value, 2.0f);
}

TEST_F(TweenTest, RestartLoopsBeginEachCycleFromTheStartValue) {
    int completions = 0;
    Tween t = FloatTo(1.0f, 0.1f).SetEase(Ease::Linear).SetLoops(3).OnComplete([&] { ++completions; });
    Frames(3);
    EXPECT_NEAR(value, 0.5f, kClose);
    // Nine frames are 0.15 s, halfway through the second cycle. The value repeats what frame 3
    // showed, while Elapsed keeps counting across cycles.
    Frames(6);
    EXPECT_NEAR(value, 0.5f, kClose);
    EXPECT_TRUE(t.IsActive());
    EXPECT_NEAR(t.Elapsed(), 0.15f, kClose);
    Frames(9);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, InfiniteLoopsKeepGoingUntilKilled) {
    int completions = 0;
    Tween t = FloatTo(1.0f, 0.1f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });
    // 603 / 6 = 100.5 cycles. Odd cycles run forwards, so the value is rising through 0.5 here.
    Frames(603);  // halfway through the 101st cycle
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(engine->tweens().ActiveCount(), 1u);
    EXPECT_NEAR(value, 0.5f, 0.01f);
    // Endless loops have no last cycle to jump to; the tween still ends on its end value and
    // completes once.
    t.Kill(true);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(engine->tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, KillFreezesWithoutCompletingAndKillTrueJumpsToTheEnd) {
    float other = 0.0f;
    int completions = 0;
    Tween frozen = FloatTo(1.0f, 1.0f).OnComplete([&] { ++completions; });
    Tween finished = FloatTo(&other, 5.0f, 1.0f).OnComplete([&] { ++completions; });
    Frames(30);
    float at = value;
    frozen.Kill();
    finished.Kill(true);
    EXPECT_EQ(value, at);
    EXPECT_EQ(other, 5.0f);
    EXPECT_EQ(completions, 1);
    Frames(60);
    EXPECT_EQ(value, at);
    EXPECT_EQ(other, 5.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(frozen.IsActive());
    // Being over and being complete are separate: a plain Kill ends the tween but does not mark it
    // complete.
    EXPECT_FALSE(frozen.IsComplete());
    EXPECT_TRUE(finished.IsComplete());
    finished.Kill(true);  // already over: no second completion
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillTrueDuringTheDelayReadsTheStartAndEnds) {
    value = 3.0f;
    std::vector<float> seen;
    Tween t = FloatTo(1.0f, 1.0f).SetDelay(1.0f).SetLoops(2, LoopType::Yoyo).OnUpdate([&] { seen.push_back(value); });
    // Ten frames are well inside the 1 s delay, and OnUpdate stays quiet while the tween waits.
    Frames(10);
    EXPECT_TRUE(seen.empty());
    // The start has not been read yet, so Kill must read it first. Otherwise there would be no 3
    // to come back to after two yoyo loops.
    t.Kill(true);
    EXPECT_EQ(value, 3.0f);  // two yoyo loops end where they began
    EXPECT_THAT(seen, ElementsAre(3.0f));
    EXPECT_TRUE(t.IsComplete());
}

TEST_F(TweenTest, EmptyHandlesAreHarmless) {
    Tween none;
    // The setters can be chained on an empty handle because they hand back a handle even when
    // there is no tween.
    none.SetEase(Ease::InQuad).SetDelay(1.0f).SetLoops(3).OnComplete([] {}).Append(FloatTo(1.0f, 1.0f));
    none.Kill(true);
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(none.IsComplete());
    EXPECT_EQ(none.Duration(), 0.0f);
    Tween single = FloatTo(1.0f, 1.0f);
    // Only an empty handle swallows Append; a real tween that is not a sequence throws.
    EXPECT_THROW(single.Append(FloatTo(2.0f, 1.0f)), Error);
}

struct DelayedCallCase {
    float timeScale;
    bool unscaled;
    int expectedFrame;  // 0: not within the 60 frames run
};

TEST_F(TweenTest, DelayedCallsFollowScaledOrUnscaledTime) {
    // 0.1 s takes 6 frames at full speed and 12 at half speed. Unscaled calls need 6 whatever the
    // scale, even at 0, where a scaled call never fires.
    const DelayedCallCase cases[] = {
        {1.0f, false, 6}, {0.5f, false, 12}, {0.5f, true, 6}, {0.0f, false, 0}, {0.0f, true, 6},
    };
    for (const auto& c : cases) {
        clock().timeScale = c.timeScale;
        int firedAt = 0;
        Tween call = Tweens::DelayedCall(0.1f, [&] { firedAt = static_cast<int>(Time::frameCount()); }, c.unscaled);
        // The frame counter runs on from row to row, so the expected frame is counted from here.
        std::uint64_t madeAt = clock().frameCount;
        Frames(60);
        int expected = c.expectedFrame ? static_cast<int>(madeAt) + c.expectedFrame : 0;
        EXPECT_EQ(firedAt, expected) << "scale " << c.timeScale << (c.unscaled ? " unscaled" : " scaled");
        EXPECT_EQ(call.IsActive(), c.expectedFrame == 0);
        // The row with scaled time at 0 leaves its call waiting. It must go before the row ends,
        // because its callback writes to firedAt, a local of this row.
        call.Kill();
    }
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensOnly) {
    float real = 0.0f;
    FloatTo(1.0f, 1.0f).SetEase(Ease::Linear);
    // SetUpdate(true) puts this tween on unscaled time.
    FloatTo(&real, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Frames(15);
    // The scaled tween stops after 15 frames at 0.25; the other gets all 30 and reaches 0.5.
    clock().timeScale = 0.0f;
    Frames(15);
    EXPECT_NEAR(value, 0.25f, kClose);
    EXPECT_NEAR(real, 0.5f, kClose);
}

// Both wait 0.1 s, then run 0.1 s linearly; the value is changed by hand while they wait.
struct LateStartCase {
    const char* name;
    // Takes the handle by value. The copy refers to the same tween, so a delay set here also holds
    // for the caller's t.
    std::function<void(Tween)> launch;
};

TEST_F(TweenTest, StartValuesAreReadWhenTheWaitEndsNotWhenMade) {
    const LateStartCase cases[] = {
        {"start delay", [](Tween t) { t.SetDelay(0.1f); }},
        {"sequence interval", [](Tween t) { Tweens::Sequence().AppendInterval(0.1f).Append(t); }},
    };
    for (const auto& c : cases) {
        value = 0.0f;
        int updates = 0;
        Tween t = FloatTo(1.0f, 0.1f).SetEase(Ease::Linear).OnUpdate([&] { ++updates; });
        c.launch(t);
        Frames(3);
        EXPECT_EQ(updates, 0) << c.name;
        // Written halfway through the wait. Read at its end, the start is 0.5 and the middle of
        // the run 0.5 + 0.5 * 0.5 = 0.75; read when the tween was made, it would be 0 and the
        // middle only 0.5.
        value = 0.5f;
        Frames(3);
        EXPECT_NEAR(value, 0.5f, kClose) << c.name;
        Frames(3);
        EXPECT_NEAR(value, 0.75f, kClose) << c.name;
        Frames(3);
        EXPECT_EQ(value, 1.0f) << c.name;
    }
}

TEST_F(TweenTest, MadeBeforeThePassItStartsThatFrameWithNoTimeElapsed) {
    Frames(2);
    std::vector<std::string> seen;
    scene().CreateObject("maker")->AddComponent<Maker>([&] {
        FloatTo(1.0f, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
            seen.push_back(std::to_string(Time::frameCount()) + ":" + std::to_string(value));
        });
        value = 0.25f;  // still before the pass: this is the start value
    });
    Frames(1);  // frame 3: the component starts, and its Update makes the tween
    ASSERT_THAT(seen, ElementsAre("3:0.250000"));
    Frames(1);
    EXPECT_EQ(seen.size(), 2u);
    // The second step is the first to carry time: 1/60 of the remaining 0.75.
    EXPECT_NEAR(value, 0.25f + 0.75f / 60.0f, 1e-5f);
}

TEST_F(TweenTest, MadeInACallbackItWaitsForTheNextFrame) {
    std::vector<std::uint64_t> seen;
    Tweens::DelayedCall(0.1f, [&] {
        FloatTo(1.0f, 1.0f).SetEase(Ease::Linear).OnUpdate([&] { seen.push_back(Time::frameCount()); });
    });
    // The delayed call fires on frame 6 inside the tween pass, so the tween it makes sits that
    // pass out.
    Frames(6);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(value, 0.0f);
    Frames(1);
    EXPECT_THAT(seen, ElementsAre(7u));
    EXPECT_NEAR(value, 1.0f / 60.0f, 1e-5f);  // the first step already counts frame 7's time
}

struct CompletionCase {
    float seconds;
    int loops;
    // The length of one frame; the rows use 60 and 50 frames a second.
    double frameSeconds;
    // Counted from the frame in which the tween was made.
    int expectedFrame;
};

TEST_F(TweenTest, CompletesOnTheFrameItsTimeIsUpDespiteRounding) {
    const CompletionCase cases[] = {
        {0.1f, 1, 1.0 / 60.0, 6}, {0.1f, 1, 1.0 / 50.0, 5},  // five float 0.02 s frames fall short of 0.1f
        {0.05f, 1, 1.0 / 60.0, 3}, {1.0f, 1, 1.0 / 60.0, 60}, {0.0f, 1, 1.0 / 60.0, 1},
        {0.1f, 0, 1.0 / 60.0, 6},  // no loops counts as one
        {0.1f, 2, 1.0 / 60.0, 12},
    };
    for (const auto& c : cases) {
        int doneAt = 0;
        std::uint64_t madeAt = clock().frameCount;
        FloatTo(7.0f, c.seconds).SetLoops(c.loops).OnComplete([&] {
            doneAt = static_cast<int>(Time::frameCount() - madeAt);
        });
        // Stops one frame short to show that the tween does not end early; for the row with 0
        // seconds this runs no frame at all.
        Frames(c.expectedFrame - 1, c.frameSeconds);
        EXPECT_EQ(doneAt, 0) << c.seconds << " s, " << c.loops << " loops at " << c.frameSeconds;
        Frames(1, c.frameSeconds);
        EXPECT_EQ(doneAt, c.expectedFrame) << c.seconds << " s, " << c.loops << " loops at " << c.frameSeconds;
        EXPECT_EQ(value, 7.0f);
        // Cleared so that the next row cannot pass its check on the 7 left by this one.
        value = 0.0f;
    }
}

TEST_F(TweenTest, GoneTargetStopsTheTweenSilently) {
    GameObject* crate = scene().CreateObject("crate");
    int completions = 0;
    Tween move = Tweens::Move(crate, {10.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { ++completions; });
    // This tween animates a plain float and depends on the crate only through SetTarget; Move is
    // bound to the object it moves.
    Tween fade = FloatTo(1.0f, 1.0f).SetTarget(crate).OnComplete([&] { ++completions; });
    Frames(10);
    scene().Destroy(crate);
    Frames(1);  // removed at the end of this frame
    // Taken after the removal, so any further step of the fade would show as a difference.
    float at = value;
    Frames(60);
    EXPECT_EQ(value, at);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(move.IsComplete());
}

TEST_F(TweenTest, KillTargetEndsEveryTweenOnThatObjectOnly) {
    GameObject* a = scene().CreateObject("a");
    GameObject* b = scene().CreateObject("b");
    Tween moveA = Tweens::MoveX(a, 5.0f, 1.0f);
    Tween scaleA = Tweens::Scale(a, 2.0f, 1.0f);
    Tween sequenceA = Tweens::Sequence().AppendInterval(1.0f).SetTarget(a);
    Tween moveB = Tweens::MoveX(b, 5.0f, 1.0f);
    // Sits inside a sequence that has no target itself. KillTarget has to find the child, finish
    // it and leave sequenceB running.
    Tween inner = Tweens::MoveY(a, 3.0f, 1.0f);
    Tween sequenceB = Tweens::Sequence().Append(inner);
    Frames(10);
    Tweens::KillTarget(a, true);
    EXPECT_EQ(a->position().x, 5.0f);
    EXPECT_EQ(a->localScale, Vec3(2.0f));
    EXPECT_EQ(a->position().y, 3.0f);
    for (const Tween& t : {moveA, scaleA, sequenceA, inner}) EXPECT_TRUE(t.IsComplete());
    EXPECT_TRUE(moveB.IsActive());
    EXPECT_TRUE(sequenceB.IsActive());
}
TEST_F(TweenTest, CallbacksMayKillAndMakeTweensDuringThePass) {
    float victim = 0.0f;
    // Declared ahead of the tween whose callback captures it, but filled in after it, so that its
    // turn in the pass comes later.
    Tween later;
    std::vector<Tween> made;
    FloatTo(1.0f, 1.0f).OnUpdate([&] {
        if (Time::frameCount() != 2) return;
        later.Kill();
        // Adds many tweens while the pass is still going through the existing ones, which must
        // neither upset the pass nor let the new ones run in it.
        for (int i = 0; i < 64; ++i) made.push_back(Tweens::DelayedCall(0.0f, [] {}));
    });
    later = FloatTo(&victim, 1.0f, 1.0f);
    Frames(1);
    float frozenAt = victim;
    Frames(1);
    EXPECT_EQ(victim, frozenAt);  // killed before its turn in the same pass
    // The 1 is the tween with the callback; the killed one no longer counts, and the 64 calls have
    // not had their turn yet.
    EXPECT_EQ(engine->tweens().ActiveCount(), 1u + 64u);
    Frames(1);
    for (const Tween& t : made) EXPECT_TRUE(t.IsComplete());
    // KillAll runs from inside a tween's own callback, so it also ends the tween that is calling
    // it.
    Tweens::DelayedCall(0.0f, [&] { engine->tweens().KillAll(); });
    Frames(1);
    EXPECT_EQ(engine->tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, ThrowingCallbacksAreLoggedAndTheTweenGoesOn) {
    float other = 0.0f;
    int updates = 0;
    Tween noisy = FloatTo(1.0f, 0.1f).OnUpdate([&] {
        ++updates;
        throw std::runtime_error("update broke");
    });
    Tween failing = FloatTo(&other, 1.0f, 0.1f).OnComplete([] { throw std::runtime_error("end broke"); });
    Frames(6);
    // Each of the six steps still calls OnUpdate, the last one included, so the error is logged
    // six times.
    EXPECT_EQ(updates, 6);
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(noisy.IsComplete());
    EXPECT_TRUE(failing.IsComplete());
    EXPECT_EQ(log.Count(LogLevel::Error, "Error in a tween's OnUpdate: update broke"), 6);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Error in a tween's OnComplete: end broke"));
}
}  // namespace
