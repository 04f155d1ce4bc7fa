/*
 * Runs the tutorial manager step by step on a built scene and checks which of its seven parts end
 * up active. A test calls CheckTutorial, writes the pref keys that stand for the player's
 * gestures, and lets frames pass so that a waiting step can notice them. Parts are known by their
 * place in the manager's list, so the bool vectors passed to Show and returned by Shown follow
 * that order. The hand's motion is tested last without an engine, as its position depends on
 * nothing but the time passed in.
 */
#include "flow/tutorial_manager.h"

#include <functional>

#include "platform/core/game_object.h"
#include "platform/render/renderers.h"
#include "scene/tutorial_scene.h"
#include "support/engine_fixture.h"
#include "support/log_fragment.h"

namespace {
using namespace quayside;
using testing_support::EngineTest;
using testing_support::LogHas;

class TutorialTest : public EngineTest {
protected:
    // The frame after building lets the scene start up before a test body dereferences the
    // manager's instance.
    TutorialTest() {
        BuildTutorial(*engine);
        Frames(1);
    }
    TutorialManager& tutorial() { return *TutorialManager::instance(); }
    // at() throws on an index past the list, which matters once a test has shortened it: with two
    // parts, only 0 and 1 may be asked for.
    GameObject& Part(int index) { return *tutorial().tutorialParts().at(static_cast<std::size_t>(index)); }
    std::vector<bool> Shown() {
        std::vector<bool> shown;
        for (const auto& part : tutorial().tutorialParts()) shown.push_back(part->activeSelf());
        return shown;
    }
    void Show(const std::vector<bool>& shown) {
        for (std::size_t i = 0; i < shown.size(); ++i) Part(static_cast<int>(i)).SetActive(shown[i]);
    }
    void SetKey(const char* key, int value) { engine->prefs().SetInt(key, value); }
};

TEST_F(TutorialTest, TheSceneHoldsTheManagerWithSevenHiddenParts) {
    EXPECT_EQ(tutorial().gameObject().name, "TutorialManager");
    EXPECT_EQ(Shown(), std::vector<bool>(7, false));
}

TEST_F(TutorialTest, StepZeroHidesEveryPart) {
    // Part 2 starts hidden while the others are shown, so the step is tried on both kinds of part.
    Show({true, true, false, true, true, true, true});
    tutorial().CheckTutorial(0);
    EXPECT_EQ(Shown(), std::vector<bool>(7, false));
}

TEST_F(TutorialTest, StepsWithoutAnEffectChangeNothing) {
    // Shown and hidden parts alternate, so a step that wrongly hid or showed everything would be
    // caught either way. Step 7 lies just past the last step with a part, and -1 below the first.
    const std::vector<bool> mix{true, false, true, false, true, false, true};
    for (int step : {7, 100, -1}) {
        SCOPED_TRACE(step);
        Show(mix);
        tutorial().CheckTutorial(step);
        // The state is read two frames later, so that a change put off to a following frame would
        // show too.
        Frames(2);
        EXPECT_EQ(Shown(), mix);
    }
}

TEST_F(TutorialTest, StepOneShowsTheHandUntilTheFirstDragAndKeepsTheHint) {
    tutorial().CheckTutorial(1);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false, false, true, false}));
    // With the key still unset, the hand has to outlast thirty frames: the drag ends it, not the
    // passing of time.
    Frames(30);
    EXPECT_TRUE(Part(5).activeSelf());
    SetKey("CubeFirstClick", 1);
    Frames(1);
    EXPECT_FALSE(Part(5).activeSelf());
    EXPECT_TRUE(Part(0).activeSelf());
}

// The key outlives a run, so it may be set before the step begins. The hand still appears at the
// call itself and goes on the next frame, when the key is first looked at. The value 4 shows that
// the wait does not insist on exactly 1.
TEST_F(TutorialTest, StepOneAfterAnEarlierRunsDragHidesTheHandAtItsFirstTest) {
    SetKey("CubeFirstClick", 4);
    tutorial().CheckTutorial(1);
    EXPECT_TRUE(Part(5).activeSelf());
    Frames(1);
    EXPECT_FALSE(Part(5).activeSelf());
    EXPECT_TRUE(Part(0).activeSelf());
}

TEST_F(TutorialTest, StepFiveShowsTheGroupHintUntilAGroupIsPickedUp) {
    tutorial().CheckTutorial(5);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false, true, false, false}));
    SetKey("CubeFirstClick", 1);  // a single cube's drag is not the gesture it waits for
    Frames(30);
    EXPECT_TRUE(Part(4).activeSelf());
    SetKey("StickClicked", 1);
    Frames(1);
    EXPECT_FALSE(Part(4).activeSelf());
}

// Each mechanic's step shows its own caption alone: what an earlier level showed goes first.
TEST_F(TutorialTest, EveryStepShowsOnlyItsOwnPart) {
    struct Row {
        int step;
        int part;
        const char* caption;
    } rows[] = {
        {2, 6, "Fill the boat at the quay first"}, {3, 1, "Beat the clock!"},
        {4, 3, "Waiting cubes refill their cell"},  {5, 4, "Tied cubes move together"},
        {6, 2, "Each drag costs a move"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        // With all seven parts on beforehand, the step has to hide six as well as show its own;
        // from a blank start, a step that hid nothing would pass.
        Show(std::vector<bool>(7, true));
        tutorial().CheckTutorial(row.step);
        std::vector<bool> expected(7, false);
        expected[static_cast<std::size_t>(row.part)] = true;
        EXPECT_EQ(Shown(), expected);
        EXPECT_EQ(Part(row.part).GetComponentInChildren<TextMesh>(true)->text, row.caption);
    }
}

// Both calls leave a wait on the same key and the same hand. When the key is set, the hand may be
// hidden twice, which must neither bring it back nor log anything.
TEST_F(TutorialTest, ARepeatedStepWaitsTwiceHarmlessly) {
    tutorial().CheckTutorial(1);
    tutorial().CheckTutorial(1);  // the level restarted before the first drag
    Frames(5);
    SetKey("CubeFirstClick", 1);
    Frames(2);
    EXPECT_FALSE(Part(5).activeSelf());
    EXPECT_TRUE(Part(0).activeSelf());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TutorialTest, AShortListReportsTheMissingPartAndDoesTheRest) {
    // Step 1 needs parts 0 and 5. A list of two still has the first, so the hint is shown and the
    // absent hand becomes a logged error instead of an exception.
    std::vector<Ref<GameObject>> two{&Part(0), &Part(1)};
    tutorial().SetTutorialParts(two);
    EXPECT_NO_THROW(tutorial().CheckTutorial(1));
    EXPECT_TRUE(Part(0).activeSelf());
    EXPECT_TRUE(LogHas(log, engine::LogLevel::Error, "no tutorial part 5"));
}

TEST_F(TutorialTest, ASecondManagerDestroysItselfAndTheScenesStays) {
    TutorialManager* first = &tutorial();
    // A Ref turns false once its object is destroyed, which is how the test can ask about the
    // second manager after the frame that removes it.
    Ref<GameObject> second(scene().CreateObject("Another"));
    second->AddComponent<TutorialManager>();
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(TutorialManager::instance(), first);
}

// Ties a pref key to the static getter and setter that work on it, so that one loop can put the
// five flags through the same checks.
struct Flag {
    const char* key;
    bool (*get)();
    void (*set)(bool);
};

TEST_F(TutorialTest, CompletionFlagsAreStoredAsOneAndZero) {
    const std::vector<Flag> flags{
        {"TutorialPart1Completed", TutorialManager::TutorialPart1Completed, TutorialManager::SetTutorialPart1Completed},
        {"TutorialPart2Completed", TutorialManager::TutorialPart2Completed, TutorialManager::SetTutorialPart2Completed},
        {"TutorialPart3Completed", TutorialManager::TutorialPart3Completed, TutorialManager::SetTutorialPart3Completed},
        {"TutorialPart4Completed", TutorialManager::TutorialPart4Completed, TutorialManager::SetTutorialPart4Completed},
        {"TutorialPart5Completed", TutorialManager::TutorialPart5Completed, TutorialManager::SetTutorialPart5Completed},
    };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.key);
        EXPECT_FALSE(f.get());
        f.set(true);
        // The fallback of -1 tells a stored 0 from a key that was never written, so the check
        // after set(false) proves that a value was saved.
        EXPECT_EQ(engine->prefs().GetInt(f.key, -1), 1);
        // A value the setter never writes: whatever is not zero reads as completed.
        SetKey(f.key, 9);
        EXPECT_TRUE(f.get());
        f.set(false);
        EXPECT_EQ(engine->prefs().GetInt(f.key, -1), 0);
        EXPECT_FALSE(f.get());
    }
}

TEST(TutorialHandMotion, PressesDragsLiftsAndRests) {
    TutorialHand hand;
    hand.from = {0.0f, 1.0f, 0.0f};
    hand.to = {2.0f, 1.0f, 0.0f};
    // The press lowers the hand by pressDepth, and the drag keeps that height: halfway along, x is
    // 1, midway between 0 and 2, while y is still the pressed one.
    const Vec3 pressed = hand.from - Vec3(0.0f, hand.pressDepth, 0.0f);
    EXPECT_EQ(hand.PositionAt(0.0f), hand.from);
    EXPECT_NEAR(glm::distance(hand.PositionAt(hand.pressSeconds), pressed), 0.0f, 1e-5f);
    Vec3 halfway = hand.PositionAt(hand.pressSeconds + 0.5f * hand.moveSeconds);
    EXPECT_NEAR(halfway.x, 1.0f, 1e-5f);
    EXPECT_NEAR(halfway.y, pressed.y, 1e-5f);
    // One cycle is the four phases added up. Just before its end the hand rests at the target; at
    // the full length it is back at the start, so the motion repeats.
    float cycle = hand.pressSeconds + hand.moveSeconds + hand.liftSeconds + hand.restSeconds;
    EXPECT_EQ(hand.PositionAt(cycle - 0.01f), hand.to);
    EXPECT_NEAR(glm::distance(hand.PositionAt(cycle), hand.from), 0.0f, 1e-5f);  // and again
}

}  // namespace
