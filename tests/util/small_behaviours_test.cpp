/*
 * Puts each small component on a bare object, steps the clock and looks at what the component did
 * to its object. Timed components get one frame to start before their delay is measured, and
 * checks are made shortly before and after the expected moment, not on it. Components with random
 * timing are run over a set of seeds and checked against limits. Tests that count or compare ids
 * work on the components present in the test's scene, so each object created there takes part in
 * the result.
 */
#include <regex>

#include "platform/anim/animator.h"
#include "platform/assets/assets.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/graphic.h"
#include "support/engine_fixture.h"
#include "util/animation_offsets.h"
#include "util/asset_library.h"
#include "util/component_id.h"
#include "util/fps_display.h"
#include "util/small_behaviours.h"

namespace {
using namespace quayside;
using testing_support::EngineTest;

using SmallBehavioursTest = EngineTest;

ComponentID* Identity(Scene& scene, const std::string& id, bool active = true) {
    GameObject* object = scene.CreateObject("Identified");
    // The object is switched off before the component is added, so an inactive one is never active
    // with its component. The id is written directly into the field, without the validation that
    // would replace a duplicate.
    object->SetActive(active);
    auto* c = object->AddComponent<ComponentID>();
    c->_id.Value = id;
    return c;
}

TEST_F(SmallBehavioursTest, AnIdIsUniqueOnlyWhenExactlyOneComponentHoldsIt) {
    Identity(scene(), "alone");
    Identity(scene(), "twice");
    Identity(scene(), "twice", false);  // inactive ones count too
    EXPECT_TRUE(ComponentID::IsUnique("alone"));
    EXPECT_FALSE(ComponentID::IsUnique("twice"));
    // Nobody holding an id is not the same as one holder: unique means a count of exactly one, not
    // at most one.
    EXPECT_FALSE(ComponentID::IsUnique("nobody"));
    EXPECT_FALSE(ComponentID::IsUnique("Alone"));  // exact text
}

TEST_F(SmallBehavioursTest, ValidationGivesEmptyAndDuplicatedIdsANewGuid) {
    // Five groups of lower-case hexadecimal digits, 8-4-4-4-12 characters long. regex_match covers
    // the whole text, so extra characters around it fail.
    const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    ComponentID* empty = Identity(scene(), "");
    empty->OnValidate();
    EXPECT_TRUE(std::regex_match(empty->ID(), guid)) << empty->ID();

    ComponentID* keeper = Identity(scene(), "shared");
    ComponentID* copy = Identity(scene(), "shared");
    // The component that is validated gives way. The other one keeps "shared", so validating first
    // decides who loses the id.
    copy->OnValidate();
    EXPECT_NE(copy->ID(), "shared");
    EXPECT_TRUE(std::regex_match(copy->ID(), guid));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "DUPLICATE ID FOUND"));

    // The error about the duplicate is removed first, or the check for an empty log could not tell
    // whether the second validation said anything.
    log.Clear();
    keeper->OnValidate();  // unique now: kept, nothing said
    EXPECT_EQ(keeper->ID(), "shared");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_NE(ComponentID::NewGuid(), ComponentID::NewGuid());
}

TEST_F(SmallBehavioursTest, CloseSelfHidesItsObjectOnceAfterItsDelay) {
    GameObject* object = scene().CreateObject("Popup");
    object->AddComponent<CloseSelf>()->delay = 2.0f;
    // The first frame lets the component start, so the following times count from there: 1.9 s is
    // before the delay of 2 s, and 2.05 s is past it.
    Frames(1);
    Seconds(1.9);
    EXPECT_TRUE(object->activeSelf());
    Seconds(0.15);
    EXPECT_FALSE(object->activeSelf());
    // Switching the object on again does not start a second delay; three seconds are longer than
    // the first one, so a repeated timer would have hidden it.
    object->SetActive(true);
    Seconds(3.0);
    EXPECT_TRUE(object->activeSelf());
}

TEST_F(SmallBehavioursTest, DestroySelfRemovesItsObjectAfterItsDelay) {
    // Held through a Ref, which turns false once the object is destroyed. A plain pointer would
    // dangle and could not be asked.
    Ref<GameObject> object(scene().CreateObject("Spark"));
    object->AddComponent<DestroySelf>()->delay = 0.5f;
    Frames(1);
    Seconds(0.4);
    EXPECT_TRUE(object);
    Seconds(0.2);
    EXPECT_FALSE(object);
}

TEST_F(SmallBehavioursTest, OnObjectEnableRelaysActivationBothWays) {
    std::vector<std::string> calls;
    GameObject* object = scene().CreateObject("Relay");
    // Inactive before the relay and its lists are added, so the first activation that the relay
    // sees is the one under test.
    object->SetActive(false);
    auto* relay = object->AddComponent<OnObjectEnable>();
    relay->_onEnable = {[&] { calls.push_back("on"); }, [&] { calls.push_back("on again"); }};
    relay->_onDisable = {[&] { calls.push_back("off"); }};
    object->SetActive(true);
    object->SetActive(false);
    // Checks the order as well: actions in a list run in the order in which they were added, and
    // the disable list does not run on enabling.
    EXPECT_EQ(calls, (std::vector<std::string>{"on", "on again", "off"}));
}

TEST_F(SmallBehavioursTest, AnimationEventsRunTheirNumberedListOrFailOutsideIt) {
    int runs = 0;
    auto* caller = scene().CreateObject("Rig")->AddComponent<AnimationEventCaller>();
    // List 0 exists but is empty, list 1 has one action. Calling both gives one run, so an empty
    // list is allowed, while the indices 2 and -1 lie outside and throw.
    caller->events = {{}, {[&] { ++runs; }}};
    caller->InvokeEvents(1);
    caller->InvokeEvents(0);
    EXPECT_EQ(runs, 1);
    EXPECT_THROW(caller->InvokeEvents(2), engine::Error);
    EXPECT_THROW(caller->InvokeEvents(-1), engine::Error);
}

TEST_F(SmallBehavioursTest, OffsetAnimationShowsItsChildrenOneByOne) {
    GameObject* root = scene().CreateObject("Crowd");
    auto* offsets = root->AddComponent<OffsetAnimation>();
    // Child number i is due at 1.0 + 0.5 * i seconds, that is at 1.0, 1.5 and 2.0. The sample
    // times lie 0.05 s to either side of these moments.
    offsets->startDelay = 1.0f;
    offsets->delay = 0.5f;
    std::vector<GameObject*> children;
    for (int i = 0; i < 3; ++i) {
        children.push_back(scene().CreateObject("Dancer " + std::to_string(i), root));
        children.back()->AddComponent<Animator>();
    }
    Frames(1);  // first frame: all hidden
    ASSERT_EQ(offsets->controllers.size(), 3u);
    auto shown = [&] {
        int n = 0;
        // A child counts when it is active and its animator is enabled too; with one of the two
        // missing it would be visible but still, or not visible at all.
        for (GameObject* c : children) n += c->activeSelf() && c->GetComponent<Animator>()->enabled();
        return n;
    };
    EXPECT_EQ(shown(), 0);
    const double frame = 0.05;
    for (auto [at, expected] : {std::pair{0.95, 0}, {1.05, 1}, {1.45, 1}, {1.55, 2}, {1.95, 2}, {2.05, 3}}) {
        SCOPED_TRACE(at);
        while (clock().time < at) engine->Frame(frame);
        EXPECT_EQ(shown(), expected);
    }
}

TEST_F(SmallBehavioursTest, AnimationOffsetStartsTheControllerSoonAtAnOffSpeed) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        GameObject* object = scene().CreateObject("Gull");
        auto* animator = object->AddComponent<Animator>();
        // Switched off first, so that the moment at which the offset component enables it can be
        // observed.
        animator->SetEnabled(false);
        object->AddComponent<AnimationOffset>();
        // The wait is measured in steps of 5 ms and given up after a second, so a controller that
        // never starts fails the checks below instead of hanging the test.
        double start = clock().time;
        Frames(1);
        while (!animator->enabled() && clock().time - start < 1.0) Frames(1, 0.005);
        double waited = clock().time - start;
        EXPECT_GE(waited, 0.01 - 1e-6);
        // The wait may last up to 0.3 s; the extra 0.011 covers two steps of 5 ms and some
        // rounding, since the start is noticed at the end of a frame.
        EXPECT_LE(waited, 0.3 + 0.011);
        EXPECT_GE(animator->speed, 0.9f);
        EXPECT_LE(animator->speed, 1.1f);
    }
}

TEST_F(SmallBehavioursTest, RotateSpinsAHundredDegreesPerSecondAboutUp) {
    GameObject* object = scene().CreateObject("Coin");
    // The tilt of 10 degrees about x is there to show that the spin leaves the other angles alone.
    object->SetEulerAngles({10.0f, 20.0f, 0.0f});
    object->AddComponent<Rotate>();
    Frames(1, 0.0);  // the first frame reads the start angles
    // Half a second at 100 degrees per second adds 50 to the starting 20, which gives 70.
    Seconds(0.5, 0.05);
    Vec3 angles = object->eulerAngles();
    EXPECT_NEAR(angles.x, 10.0f, 1e-3f);
    EXPECT_NEAR(angles.y, 70.0f, 1e-3f);
}

TEST_F(SmallBehavioursTest, SpaceFlipsTheTestersObjectsEveryPress) {
    GameObject* a = scene().CreateObject("A");
    GameObject* b = scene().CreateObject("B");
    b->SetActive(false);
    auto* toggle = scene().CreateObject("Toggle")->AddComponent<test>();
    toggle->objects = {a, b};
    // One object starts active and the other inactive, and both take the switch's value. Flipping
    // each object's own state would keep them opposite.
    Frames(1);
    EXPECT_FALSE(a->activeSelf());  // they follow the switch, off at first
    for (bool expected : {true, false, true}) {
        engine->input().QueueKey(engine::Key::Space);
        Frames(1);
        EXPECT_EQ(a->activeSelf(), expected);
        EXPECT_EQ(b->activeSelf(), expected);
    }
    // The switch is applied in each frame, not just on a press, so a state set from outside does
    // not last.
    a->SetActive(false);  // changed elsewhere: set back next frame
    Frames(1);
    EXPECT_TRUE(a->activeSelf());
}

TEST_F(SmallBehavioursTest, TheFrameRateLabelShowsTheIntervalsRate) {
    GameObject* object = scene().CreateObject("FPS");
    auto* label = object->AddComponent<engine::Text>();
    auto* fps = object->AddComponent<FPSDisplay>();
    Seconds(0.55);
    // 1000 / 60 = 16.67 ms, shown with one decimal. The first text appears after an interval, so
    // the test waits a little over half a second.
    EXPECT_EQ(label->text, "60.00 FPS (16.7 ms)");
    EXPECT_NEAR(fps->CurrentFPS(), 60.0f, 0.01f);

    fps->showMedian = true;
    // A minute of frames at a steady rate: the median must agree with the current rate, and the
    // label now shows the median in the same format.
    Seconds(60.0);
    EXPECT_NEAR(fps->FPSMedian(), 60.0f, 0.01f);
    EXPECT_EQ(label->text, "60.00 FPS (16.7 ms)");
    fps->ResetMedianAndAverage();
    // After a reset both read 0 until new samples arrive, rather than the last known rate.
    EXPECT_EQ(fps->FPSMedian(), 0.0f);
    EXPECT_EQ(fps->FPSAverage(), 0.0f);
}

TEST_F(SmallBehavioursTest, APausedGameLeavesTheFrameRateLabelAsItWas) {
    GameObject* object = scene().CreateObject("FPS");
    auto* label = object->AddComponent<engine::Text>();
    object->AddComponent<FPSDisplay>();
    Seconds(0.55);
    // With a scale of 0, game time stands still while frames go on. The label is filled before the
    // pause and must keep that text instead of showing a rate worked out from no time.
    engine::Time::SetTimeScale(0.0f);
    Seconds(2.0);
    EXPECT_EQ(label->text, "60.00 FPS (16.7 ms)");
}

TEST_F(SmallBehavioursTest, TheAssetLibraryLoadsOnceRegistered) {
    EXPECT_EQ(AssetLibrary::Instance(), nullptr);
    engine::Template cube("Cube", [](Scene& s) { return s.CreateObject("Cube"); });
    auto* library = engine->assets().Emplace<AssetLibrary>("AssetLibrary");
    // The library stores the template's address, not a copy, so the template has to outlive the
    // library. Here it does: the engine holding the library is destroyed below while the local is
    // still alive.
    library->PrefabLibrary["Cube"] = &cube;
    EXPECT_EQ(AssetLibrary::Instance(), library);
    EXPECT_EQ(AssetLibrary::Instance()->PrefabLibrary.at("Cube"), &cube);

    // The old engine is destroyed before the new one is built. A single assignment would construct
    // the new engine while the old one still existed. The library must not be remembered from one
    // engine to the next.
    engine.reset();
    engine = std::make_unique<engine::Engine>();  // a new run loads afresh
    EXPECT_EQ(AssetLibrary::Instance(), nullptr);
}

TEST_F(SmallBehavioursTest, GiveUniqueIDsOperationCompletesAtOnce) {
    auto* give = scene().CreateObject("Giver")->AddComponent<GiveUniqueID>();
    engine::RoutineId id = give->StartRoutine(give->GiveUniqueIDCor());
    // No frame is run between the start and this check, so the routine has to finish within the
    // call that starts it.
    EXPECT_FALSE(engine->routines().IsRunning(id));
}

}  // namespace
