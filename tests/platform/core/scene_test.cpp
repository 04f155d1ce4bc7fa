/*
 * Drives a live engine frame by frame and checks the order of component steps, delayed removal,
 * building from templates, searches, parenting and time. Probes write their steps as "name:Step"
 * into the fixture's journal and count updates separately, and the tests compare both with what is
 * expected. Awake and OnEnable run inside the call that makes a component active, while Start,
 * updates and removal wait for Frames or Seconds. So the point at which a test steps time matters
 * as much as what it calls.
 */
#include <gmock/gmock.h>

#include "platform/assets/template.h"
#include "support/engine_fixture.h"
#include "support/probe.h"

namespace {
using namespace engine;
using testing::ElementsAre;
using testing_support::EngineTest;
using testing_support::Probe;

class SceneTest : public EngineTest {
protected:
    // Members of this class are destroyed before those of the base, so without this reset the
    // probes would write their last notes into a journal that is already gone.
    ~SceneTest() override { engine.reset(); }  // teardown notes into the journal
    std::vector<std::string> journal;
};

TEST_F(SceneTest, AddingToAnActiveObjectAwakensAndEnablesAtOnceAndStartsNextFrame) {
    GameObject* a = scene().CreateObject("a");
    auto* probe = a->AddComponent<Probe>(&journal);
    EXPECT_THAT(journal, ElementsAre("a:Awake", "a:OnEnable"));
    EXPECT_EQ(probe->updates, 0);
    Frames(1);
    EXPECT_THAT(journal, ElementsAre("a:Awake", "a:OnEnable", "a:Start"));
    // Start and the first Update fall in the same frame.
    EXPECT_EQ(probe->updates, 1);
}

TEST_F(SceneTest, InactiveObjectWakesOnActivation) {
    GameObject* parent = scene().CreateObject("parent");
    parent->SetActive(false);
    GameObject* child = scene().CreateObject("child", parent);
    child->AddComponent<Probe>(&journal);
    Frames(1);
    // A parent that is off holds back even Awake, although the child itself is active.
    EXPECT_TRUE(journal.empty());
    parent->SetActive(true);
    EXPECT_THAT(journal, ElementsAre("child:Awake", "child:OnEnable"));
    parent->SetActive(false);
    EXPECT_THAT(journal.back(), "child:OnDisable");
    Frames(1);
    EXPECT_EQ(journal.size(), 3u);  // no Start while inactive
}

TEST_F(SceneTest, DisabledComponentIsAwokenButNotStartedOrUpdated) {
    GameObject* a = scene().CreateObject("a");
    // Switched off first so that the probe can be disabled before it wakes; on an active object
    // AddComponent would run OnEnable at once.
    a->SetActive(false);
    auto* probe = a->AddComponent<Probe>(&journal);
    probe->SetEnabled(false);
    a->SetActive(true);
    Frames(2);
    EXPECT_THAT(journal, ElementsAre("a:Awake"));
    EXPECT_EQ(probe->updates, 0);
    probe->SetEnabled(true);
    Frames(1);
    EXPECT_THAT(journal, ElementsAre("a:Awake", "a:OnEnable", "a:Start"));
    EXPECT_EQ(probe->updates, 1);
}

TEST_F(SceneTest, DestroyRunsAtTheEndOfTheFrameChildrenIncluded) {
    GameObject* root = scene().CreateObject("root");
    GameObject* child = scene().CreateObject("child", root);
    root->AddComponent<Probe>(&journal);
    auto* childProbe = child->AddComponent<Probe>(&journal);
    Frames(1);
    journal.clear();
    scene().Destroy(root);
    // Destroy has only marked the tree: no step has run and the child can still be used.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(childProbe->gameObject().name, "child");
    Frames(1);
    // Removal makes two passes, parent first in each: the whole tree is disabled before any part
    // of it gets OnDestroy.
    EXPECT_THAT(journal, ElementsAre("root:OnDisable", "child:OnDisable", "root:OnDestroy", "child:OnDestroy"));
    EXPECT_EQ(scene().objectCount(), 0u);
}

TEST_F(SceneTest, DelayedDestroyWaitsScaledTime) {
    Ref<GameObject> a(scene().CreateObject("a"));
    scene().Destroy(a.Get(), 0.5f);
    // 0.45 s is short of the 0.5 s delay; the next 0.1 s brings the total to 0.55 s and past it.
    Seconds(0.45);
    EXPECT_TRUE(a);
    Seconds(0.1);
    EXPECT_FALSE(a);
}

TEST_F(SceneTest, DestroyingAComponentAloneKeepsItsObject) {
    GameObject* a = scene().CreateObject("a");
    Ref<Probe> probe(a->AddComponent<Probe>(&journal));
    scene().Destroy(probe.Get());
    EXPECT_EQ(a->GetComponent<Probe>(), nullptr);  // marked components are no longer found
    Frames(1);
    EXPECT_FALSE(probe);
    EXPECT_THAT(journal, ElementsAre("a:Awake", "a:OnEnable", "a:OnDisable", "a:OnDestroy"));
}

TEST_F(SceneTest, InstantiateWakesTheTreeDepthFirstAfterBuildingIt) {
    // The probes are added in the order leftChild, right, root, so the expected order below can
    // only come from walking the finished tree. The object "left" has no probe and leaves no note.
    Template recipe("Tree", [this](Scene& s) {
        GameObject* root = s.CreateObject("root");
        GameObject* left = s.CreateObject("left", root);
        s.CreateObject("leftChild", left)->AddComponent<Probe>(&journal);
        s.CreateObject("right", root)->AddComponent<Probe>(&journal);
        root->AddComponent<Probe>(&journal);
        EXPECT_TRUE(journal.empty());  // nothing wakes inside the build
        return root;
    });
    GameObject* parent = scene().CreateObject("parent");
    parent->localPosition = {10, 0, 0};
    GameObject* tree = scene().Instantiate(recipe, {1, 2, 3}, Identity(), parent);
    EXPECT_THAT(journal, ElementsAre("root:Awake", "root:OnEnable", "leftChild:Awake", "leftChild:OnEnable",
                                     "right:Awake", "right:OnEnable"));
    EXPECT_EQ(tree->parent(), parent);
    EXPECT_FLOAT_EQ(tree->position().x, 1.0f);  // the given position is world
    // With the parent at x = 10, world x = 1 is 1 - 10 = -9 locally.
    EXPECT_FLOAT_EQ(tree->localPosition.x, -9.0f);
}

TEST_F(SceneTest, ObjectsMadeDuringAFrameStartBeforeTheNextFramesUpdates) {
    class Spawner : public Component {
    public:
        std::vector<std::string>* journal = nullptr;
        Probe* made = nullptr;
        void Update() override {
            // The check on made keeps this to one probe over both frames. The new probe wakes
            // inside this Update, but its own updates wait until it has started.
            if (!made) made = gameObject().scene().CreateObject("made")->AddComponent<Probe>(journal);
        }
    };
    auto* spawner = scene().CreateObject("spawner")->AddComponent<Spawner>();
    spawner->journal = &journal;
    Frames(2);  // frame 1 starts the spawner and makes the probe; frame 2 starts the probe
    EXPECT_THAT(journal, ElementsAre("made:Awake", "made:OnEnable", "made:Start"));
    EXPECT_EQ(spawner->made->updates, 1);
}

TEST_F(SceneTest, FindObjectOfTypeSkipsInactiveAndDisabledInDepthFirstOrder) {
    GameObject* a = scene().CreateObject("a");
    a->AddComponent<Probe>(&journal, "a");
    GameObject* b = scene().CreateObject("b");
    auto* bProbe = b->AddComponent<Probe>(&journal, "b");
    a->SetActive(false);
    // With a switched off, the first match in order is b's probe.
    EXPECT_EQ(scene().FindObjectOfType<Probe>(), bProbe);
    bProbe->SetEnabled(false);
    EXPECT_EQ(scene().FindObjectOfType<Probe>(), nullptr);
    // Passing true brings back both the probe on the inactive object and the disabled one.
    EXPECT_EQ(scene().FindObjectsOfType<Probe>(true).size(), 2u);
}

TEST_F(SceneTest, ComponentsInChildrenAreDepthFirstAndActiveOnlyUnlessAsked) {
    GameObject* root = scene().CreateObject("root");
    GameObject* first = scene().CreateObject("first", root);
    GameObject* deep = scene().CreateObject("deep", first);
    GameObject* second = scene().CreateObject("second", root);
    // Added in the reverse of hierarchy order, so a result in order of creation would fail.
    for (GameObject* o : {second, deep, first}) o->AddComponent<Probe>(&journal, o->name);
    auto names = [](const std::vector<Probe*>& probes) {
        std::vector<std::string> out;
        for (Probe* p : probes) out.push_back(p->gameObject().name);
        return out;
    };
    EXPECT_THAT(names(root->GetComponentsInChildren<Probe>()), ElementsAre("first", "deep", "second"));
    first->SetActive(false);
    // "deep" disappears with its parent, though its own flag is still on.
    EXPECT_THAT(names(root->GetComponentsInChildren<Probe>()), ElementsAre("second"));
    EXPECT_THAT(names(root->GetComponentsInChildren<Probe>(true)), ElementsAre("first", "deep", "second"));
    // The search upwards begins at the object itself, so deep finds its own probe, even while its
    // parent is inactive.
    EXPECT_EQ(deep->GetComponentInParent<Probe>()->gameObject().name, "deep");
}

TEST_F(SceneTest, SetParentKeepsOrResetsWorldPlacement) {
    GameObject* parent = scene().CreateObject("parent");
    parent->localPosition = {5, 0, 0};
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->localScale = Vec3(2.0f);
    GameObject* child = scene().CreateObject("child");
    child->localPosition = {1, 1, 1};
    // Keeping the world placement means new local values: under a parent scaled by 2, the child
    // needs a local scale of 0.5 to stay at 1.
    child->SetParent(parent, true);
    Vec3 p = child->position();
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);
    EXPECT_NEAR(p.z, 1.0f, 1e-5f);
    EXPECT_NEAR(child->lossyScale().x, 1.0f, 1e-5f);
    child->SetParent(nullptr, false);
    child->localPosition = {1, 1, 1};
    child->SetParent(parent, false);
    EXPECT_NEAR(child->localPosition.x, 1.0f, 1e-5f);
    Vec3 world = child->position();  // scaled by 2, turned +90 about y: +z becomes +x
    // Local (1, 1, 1) is scaled to (2, 2, 2), turned to (2, 2, -2) and moved by 5 along x to (7,
    // 2, -2).
    EXPECT_NEAR(world.x, 7.0f, 1e-5f);
    EXPECT_NEAR(world.y, 2.0f, 1e-5f);
    EXPECT_NEAR(world.z, -2.0f, 1e-5f);
    // The child is already below parent, so this would close a loop.
    EXPECT_THROW(parent->SetParent(child), Error);
}

TEST_F(SceneTest, AnExceptionInAStepIsLoggedAndTheFrameGoesOn) {
    class Broken : public Component {
    public:
        void Update() override { Fail("broken on purpose"); }
    };
    scene().CreateObject("bad")->AddComponent<Broken>();
    auto* probe = scene().CreateObject("good")->AddComponent<Probe>(&journal);
    Frames(2);
    EXPECT_EQ(probe->updates, 2);
    // One entry for each frame: a component that throws is not switched off and runs again in the
    // next frame. The text gives the step, the object's name and the class.
    EXPECT_EQ(log.Count(LogLevel::Error, "Update of bad (Broken): broken on purpose"), 2);
}

TEST_F(SceneTest, FixedStepsRunBeforeUpdatesAtFiftyHertz) {
    auto* probe = scene().CreateObject("a")->AddComponent<Probe>(&journal);
    Frames(1);  // starts; one fixed step is not yet due at 1/60 s
    Seconds(1.0);
    // A step is due every 0.02 s, so one second holds 50; the margin of one allows for time
    // carried over at either end.
    EXPECT_NEAR(probe->fixedUpdates, 50, 1);
    // Fixed steps follow scaled time, so at zero scale none become due however long the engine
    // runs.
    clock().timeScale = 0.0f;
    int before = probe->fixedUpdates;
    Seconds(1.0);
    EXPECT_EQ(probe->fixedUpdates, before);
}

TEST_F(SceneTest, QuitRunsQuitStepsThenTeardownDestroysEverything) {
    scene().CreateObject("a")->AddComponent<Probe>(&journal);
    // Quit runs the quit steps but leaves the engine in place; the objects are destroyed only by
    // the reset below.
    engine->Quit();
    EXPECT_EQ(journal.back(), "a:OnApplicationQuit");
    EXPECT_TRUE(Application::isQuitting());
    engine.reset();
    EXPECT_EQ(journal.back(), "a:OnDestroy");
}

}  // namespace
