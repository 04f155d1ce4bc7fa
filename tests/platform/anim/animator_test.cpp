/*
 * Runs a three-state controller frame by frame and checks what each evaluation does to its state,
 * triggers, booleans and clock. Parameters are only stored when set; the next frame's evaluation
 * reads them, so the tests set, step a frame, then look.
 */
#include "platform/anim/animator.h"

#include "platform/core/game_object.h"
#include "support/engine_fixture.h"

namespace {
using namespace engine;
using testing_support::EngineTest;

class AnimatorTest : public EngineTest {
protected:
    // Idle loops; "f" flips once through Flap; "Run" runs while set.
    Animator* Controller() {
        auto* animator = scene().CreateObject("Rig")->AddComponent<Animator>();
        animator->states = {{"Idle", 1.0f, true}, {"Flap", 0.5f, false}, {"Run", 0.4f, true}};
        // The empty source name lets "f" fire from whatever state is current; the last field is
        // the value the boolean must have.
        animator->transitions = {{"", "Flap", "f", "", true},
                                 {"Idle", "Run", "", "Run", true},
                                 {"Run", "Idle", "", "Run", false}};
        return animator;
    }
};

TEST_F(AnimatorTest, ATriggerIsSeenByExactlyOneEvaluation) {
    Animator* animator = Controller();
    Frames(1);
    animator->SetTrigger("f");
    EXPECT_TRUE(animator->IsTriggerPending("f"));
    EXPECT_FALSE(animator->WasTriggered("f"));
    // This evaluation takes the trigger: it stops being pending and counts as triggered until the
    // next evaluation clears it.
    Frames(1);
    EXPECT_TRUE(animator->WasTriggered("f"));
    EXPECT_FALSE(animator->IsTriggerPending("f"));
    EXPECT_EQ(animator->currentState(), "Flap");
    Frames(1);
    EXPECT_FALSE(animator->WasTriggered("f"));
}

TEST_F(AnimatorTest, AResetTriggerNeverFires) {
    Animator* animator = Controller();
    animator->SetTrigger("f");
    animator->ResetTrigger("f");
    Frames(2);
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorTest, BooleansDriveTheirTransitionsBothWays) {
    Animator* animator = Controller();
    Frames(1);
    animator->SetBool("Run", true);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Run");
    EXPECT_TRUE(animator->GetBool("Run"));
    animator->SetBool("Run", false);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FALSE(animator->GetBool("Never set"));
}

TEST_F(AnimatorTest, ADisabledControllerHoldsItsTriggersAndTime) {
    Animator* animator = Controller();
    animator->SetEnabled(false);
    animator->SetTrigger("f");
    Frames(10);
    EXPECT_EQ(animator->evaluations(), 0);
    // Ten frames without an evaluation leave the trigger waiting, so the first enabled frame still
    // flips.
    EXPECT_TRUE(animator->IsTriggerPending("f"));
    animator->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Flap");
}

TEST_F(AnimatorTest, TimeRunsAtTheControllersSpeedAndStopsAtTheEndOfAOneWayState) {
    Animator* animator = Controller();
    animator->speed = 2.0f;
    Seconds(0.25, 0.05);
    // 0.25 s at speed 2 is 0.5 s of Idle's 1 s loop.
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-4f);
    animator->Play("Flap");
    Seconds(1.0, 0.05);
    // 1 s at speed 2 would be 2 s, but Flap does not loop, so its time stays at its length, 0.5.
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.5f);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.0f);
}

}  // namespace
