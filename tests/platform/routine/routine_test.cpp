/*
 * Starts coroutines on a component, steps the engine frame by frame and checks when they resume,
 * end or are stopped. The routines append short texts to Runner::notes, most of them with the
 * current frame number, so one list shows both order and timing. A test starts its routines, moves
 * time on with the fixture's Frames and then compares the notes. Routines started on the same
 * runner share that list, so tests that must tell two apart use a second object.
 */
#include <gmock/gmock.h>

#include "platform/routine/routine.h"
#include "support/engine_fixture.h"

namespace {
using namespace engine;
using testing::ElementsAre;
using testing_support::EngineTest;

// A component whose routines note their progress with the frame they reached it in.
class Runner : public Component {
public:
    std::vector<std::string> notes;

    Routine Seconds(float seconds, bool realtime) {
        notes.push_back("begin@" + std::to_string(Time::frameCount()));
        if (realtime) {
            co_await WaitForSecondsRealtime(seconds);
        } else {
            co_await WaitForSeconds(seconds);
        }
        notes.push_back("end@" + std::to_string(Time::frameCount()));
    }
    // The lambda reads through the pointer each time the condition is tested, so the caller's bool
    // must outlive the wait.
    Routine Until(const bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        notes.push_back("until@" + std::to_string(Time::frameCount()));
    }
    // Notes come after the wait, so the frame of the start leaves none. This is a routine; the
    // Frames called bare in the tests steps the engine.
    Routine Frames(int count) {
        for (int i = 0; i < count; ++i) {
            co_await NextFrame();
            notes.push_back("frame@" + std::to_string(Time::frameCount()));
        }
    }
    Routine Parent() {
        notes.push_back("parent");
        co_await Frames(2);
        notes.push_back("parent done@" + std::to_string(Time::frameCount()));
    }
    Routine StopsItself() {
        co_await NextFrame();
        StopAllRoutines();
        notes.push_back("after stop");  // runs to the next wait, then ends
        co_await NextFrame();
        notes.push_back("never");
    }
    // The first wait moves the throw out of StartRoutine and into a later engine frame.
    Routine Throws() {
        co_await NextFrame();
        Fail("routine broke");
    }
};

class RoutineTest : public EngineTest {
protected:
    Runner* runner = scene().CreateObject("runner")->AddComponent<Runner>();
};

TEST_F(RoutineTest, RunsSynchronouslyUntilTheFirstWait) {
    runner->StartRoutine(runner->Seconds(0.1f, false));
    EXPECT_THAT(runner->notes, ElementsAre("begin@0"));
}

// Six frames cover 0.1 s, so a frame is 1/60 s. At half speed each adds only 1/120 s of scaled
// time, and the same wait takes 12.
TEST_F(RoutineTest, ScaledWaitsFollowTheTimeScaleAndRealtimeWaitsDoNot) {
    clock().timeScale = 0.5f;
    Runner* real = scene().CreateObject("real")->AddComponent<Runner>();
    runner->StartRoutine(runner->Seconds(0.1f, false));
    real->StartRoutine(real->Seconds(0.1f, true));
    Frames(12);
    EXPECT_THAT(real->notes, ElementsAre("begin@0", "end@6"));
    EXPECT_THAT(runner->notes, ElementsAre("begin@0", "end@12"));
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaits) {
    clock().timeScale = 0.0f;
    runner->StartRoutine(runner->Seconds(0.1f, false));
    Frames(60);
    EXPECT_EQ(runner->notes.size(), 1u);
    // The frozen wait has used up nothing, so it still needs its full six frames at normal speed.
    clock().timeScale = 1.0f;
    Frames(6);
    EXPECT_EQ(runner->notes.size(), 2u);
}

TEST_F(RoutineTest, AZeroWaitResumesNextFrame) {
    Frames(3);
    runner->StartRoutine(runner->Seconds(0.0f, false));
    Frames(1);
    EXPECT_THAT(runner->notes, ElementsAre("begin@3", "end@4"));
}

// The flag is true from the start, yet nothing is noted until a frame has passed.
TEST_F(RoutineTest, ConditionIsTestedOncePerFrameFromTheNextFrame) {
    bool flag = true;
    runner->StartRoutine(runner->Until(&flag));
    EXPECT_TRUE(runner->notes.empty());
    Frames(1);
    EXPECT_THAT(runner->notes, ElementsAre("until@1"));
}

// The child ends in frame 2 and the parent goes on one frame later, in frame 3.
TEST_F(RoutineTest, AwaitingARoutineWaitsForItsEnd) {
    runner->StartRoutine(runner->Parent());
    Frames(3);
    EXPECT_THAT(runner->notes, ElementsAre("parent", "frame@1", "frame@2", "parent done@3"));
}

TEST_F(RoutineTest, DeactivationStopsRoutinesAndDisablingDoesNot) {
    Runner* other = scene().CreateObject("other")->AddComponent<Runner>();
    runner->StartRoutine(runner->Frames(5));
    other->StartRoutine(other->Frames(5));
    Frames(1);
    runner->gameObject().SetActive(false);
    other->SetEnabled(false);
    // The disabled runner adds four notes to its first and reaches five, while the deactivated one
    // stays at one.
    Frames(4);
    EXPECT_EQ(runner->notes.size(), 1u);
    EXPECT_EQ(other->notes.size(), 5u);
    runner->gameObject().SetActive(true);
    Frames(2);
    EXPECT_EQ(runner->notes.size(), 1u);  // not resumed by reactivation
}

TEST_F(RoutineTest, DestructionStopsRoutines) {
    runner->StartRoutine(runner->Frames(5));
    scene().Destroy(&runner->gameObject());
    Frames(1);
    EXPECT_EQ(engine->routines().Count(), 0u);
}

TEST_F(RoutineTest, StopRoutineStopsOnlyThatOne) {
    RoutineId a = runner->StartRoutine(runner->Frames(3));
    runner->StartRoutine(runner->Frames(3));
    runner->StopRoutine(a);
    Frames(3);
    // Both routines write to the same list: three notes mean one ran to its end and the other
    // added none.
    EXPECT_EQ(runner->notes.size(), 3u);
}

TEST_F(RoutineTest, StoppingFromInsideEndsAtTheNextWait) {
    runner->StartRoutine(runner->StopsItself());
    Frames(3);
    EXPECT_THAT(runner->notes, ElementsAre("after stop"));
}

TEST_F(RoutineTest, AnExceptionEndsThatRoutineAndIsLogged) {
    runner->StartRoutine(runner->Throws());
    runner->StartRoutine(runner->Frames(2));
    Frames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Error in a routine of runner (Runner): routine broke"));
    // Both notes of the second routine are there, so the exception did not reach its neighbour.
    EXPECT_EQ(runner->notes.size(), 2u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithAWarning) {
    runner->gameObject().SetActive(false);
    RoutineId id = runner->StartRoutine(runner->Frames(1));
    EXPECT_FALSE(id);
    EXPECT_TRUE(runner->notes.empty());
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
