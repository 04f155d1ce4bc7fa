/*
 * Exercises the singleton base through an empty subclass, from registration and lookup to the
 * refusal after quitting, then checks the frame rate a GameManager sets. Destruction is judged
 * after a frame has run, so the tests step one before they look at the scene.
 */
#include "core/game_manager.h"
#include "core/singleton.h"
#include "support/engine_fixture.h"

namespace {
using namespace quayside;
using testing_support::EngineTest;

class Keeper : public Singleton<Keeper> {};

using SingletonTest = EngineTest;

TEST_F(SingletonTest, TheFirstRegistersAndASecondDestroysItsOwnObject) {
    GameObject* first = scene().CreateObject("first");
    auto* keeper = first->AddComponent<Keeper>();
    // Held by Ref because the object is expected to vanish: the Ref then reads as false, where a
    // raw pointer would dangle.
    Ref<GameObject> second(scene().CreateObject("second"));
    second->AddComponent<Keeper>();
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(Keeper::instance(), keeper);
}

TEST_F(SingletonTest, LookupCreatesAMissingInstanceOnce) {
    Keeper* made = Keeper::instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name, "_Keeper");
    EXPECT_EQ(Keeper::instance(), made);
    EXPECT_EQ(scene().objectCount(), 1u);
}

TEST_F(SingletonTest, LookupFindsAnInstanceAfterItsObjectWasDestroyed) {
    Keeper* made = Keeper::instance();
    scene().Destroy(&made->gameObject());
    Frames(1);
    Keeper* again = Keeper::instance();
    ASSERT_NE(again, nullptr);
    // Still one object, so the new instance replaced the destroyed one and does not stand beside
    // it.
    EXPECT_EQ(scene().objectCount(), 1u);
}

TEST_F(SingletonTest, NoneAfterTheApplicationStartedQuitting) {
    Keeper::instance();
    engine->Quit();
    EXPECT_EQ(Keeper::instance(), nullptr);
    Frames(1);
    EXPECT_EQ(scene().objectCount(), 0u);
}

TEST_F(SingletonTest, ANewEngineStartsWithoutTheQuittingMark) {
    Keeper::instance();
    engine->Quit();
    // The old engine is gone before the new one is built; assigning directly would construct the
    // second while the first still lived.
    engine.reset();
    engine = std::make_unique<engine::Engine>();
    EXPECT_NE(Keeper::instance(), nullptr);
}

class FrameRateTest : public EngineTest, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(FrameRateTest, TargetIsTheRefreshRateButNeverBelowSixty) {
    auto [refresh, target] = GetParam();
    engine->refreshRate = refresh;
    scene().CreateObject("game")->AddComponent<GameManager>();
    Frames(1);
    EXPECT_EQ(Application::vSyncCount(), 0);
    EXPECT_EQ(Application::targetFrameRate(), target);
}

// Each pair is the refresh rate, then the expected target: 30 is raised to 60, while 90 stays 90.
INSTANTIATE_TEST_SUITE_P(RefreshRates, FrameRateTest,
                         testing::Values(std::pair{30, 60}, std::pair{60, 60}, std::pair{90, 90}, std::pair{120, 120}));

}  // namespace
