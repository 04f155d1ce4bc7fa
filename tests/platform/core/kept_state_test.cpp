// What the engine keeps between asks instead of computing again (world transforms, whether an
// object is active in the hierarchy, which components have a frame step, what a component is)
// must answer exactly as computing it afresh would, bit for bit, whatever changed in between.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/store/prefs.h"
#include "support/engine_fixture.h"
#include "support/probe.h"

namespace {
using namespace engine;
using testing_support::EngineTest;

class KeptStateTest : public EngineTest {
protected:
    ~KeptStateTest() override { engine.reset(); }  // teardown notes into the journal
    std::vector<std::string> journal;
};

// The world values as the hierarchy gives them, walked afresh on every ask.
Mat4 FreshMatrix(const GameObject* o) {
    return o->parent() ? FreshMatrix(o->parent()) * o->localMatrix() : o->localMatrix();
}
Quat FreshRotation(const GameObject* o) {
    return o->parent() ? FreshRotation(o->parent()) * o->localRotation : o->localRotation;
}
Vec3 FreshScale(const GameObject* o) { return o->parent() ? FreshScale(o->parent()) * o->localScale : o->localScale; }
bool FreshActive(const GameObject* o) {
    for (; o; o = o->parent()) {
        if (!o->activeSelf()) return false;
    }
    return true;
}

template <class V>
bool SameBits(const V& a, const V& b) {
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}

void ExpectFresh(const std::vector<GameObject*>& objects) {
    for (const GameObject* o : objects) {
        SCOPED_TRACE(o->name);
        Mat4 world = FreshMatrix(o);
        EXPECT_TRUE(SameBits(o->localToWorldMatrix(), world));
        EXPECT_TRUE(SameBits(o->worldToLocalMatrix(), glm::inverse(world)));
        EXPECT_TRUE(SameBits(o->rotation(), FreshRotation(o)));
        EXPECT_TRUE(SameBits(o->lossyScale(), FreshScale(o)));
        Vec3 point{0.3f, -1.5f, 2.0f};
        EXPECT_TRUE(SameBits(o->TransformPoint(point), Vec3(world * Vec4(point, 1.0f))));
        EXPECT_TRUE(SameBits(o->position(), o->parent() ? Vec3(FreshMatrix(o->parent()) * Vec4(o->localPosition, 1.0f))
                                                        : o->localPosition));
        Quat rotation;
        Vec3 at;
        o->RotationAndPoint(point, rotation, at);
        EXPECT_TRUE(SameBits(rotation, FreshRotation(o)));
        EXPECT_TRUE(SameBits(at, Vec3(world * Vec4(point, 1.0f))));
        EXPECT_EQ(o->activeInHierarchy(), FreshActive(o));
    }
}

TEST_F(KeptStateTest, WorldTransformsFollowEveryChangeAboveThemBitForBit) {
    GameObject* root = scene().CreateObject("root");
    GameObject* middle = scene().CreateObject("middle", root);
    GameObject* leaf = scene().CreateObject("leaf", middle);
    GameObject* other = scene().CreateObject("other");
    std::vector<GameObject*> all{root, middle, leaf, other};
    root->localPosition = {1.0f, 2.0f, 3.0f};
    middle->localRotation = Euler(10.0f, 20.0f, 30.0f);
    leaf->localScale = {2.0f, 0.5f, 1.0f};
    ExpectFresh(all);

    // Each kind of change, at each depth, after the kept values were made.
    root->localRotation = Euler(0.0f, 45.0f, 0.0f);
    ExpectFresh(all);
    middle->localPosition.y += 0.25f;
    ExpectFresh(all);
    root->localScale = {3.0f, 3.0f, 3.0f};
    ExpectFresh(all);
    leaf->SetPosition({4.0f, 5.0f, 6.0f});
    leaf->SetRotation(Euler(0.0f, 0.0f, 90.0f));
    ExpectFresh(all);
    // Only the zero's sign changes: a value made from +0 is not reused for -0.
    root->localPosition.x = 0.0f;
    ExpectFresh(all);
    root->localPosition.x = -0.0f;
    ExpectFresh(all);
    // Moves in the hierarchy, with and without keeping the world placement.
    middle->SetParent(other);
    ExpectFresh(all);
    leaf->SetParent(nullptr, false);
    ExpectFresh(all);
    leaf->SetParent(root, false);
    middle->SetParent(nullptr);
    ExpectFresh(all);
}

TEST_F(KeptStateTest, ActiveInHierarchyFollowsActivationAndMovesBelowAnInactiveParent) {
    GameObject* root = scene().CreateObject("root");
    GameObject* middle = scene().CreateObject("middle", root);
    GameObject* leaf = scene().CreateObject("leaf", middle);
    GameObject* off = scene().CreateObject("off");
    off->SetActive(false);
    GameObject* born = scene().CreateObject("born", off);  // made below an inactive object
    std::vector<GameObject*> all{root, middle, leaf, off, born};
    ExpectFresh(all);
    middle->SetActive(false);
    ExpectFresh(all);
    leaf->SetActive(false);
    middle->SetActive(true);
    ExpectFresh(all);
    leaf->SetActive(true);
    middle->SetParent(off);
    ExpectFresh(all);
    off->SetActive(true);
    ExpectFresh(all);
    born->SetParent(leaf);
    root->SetActive(false);
    ExpectFresh(all);
}

// Counts its late steps; has no Update of its own, so the scene may stop asking for one.
class LateCounter : public Component {
public:
    explicit LateCounter(int* count = nullptr) : _count(count) {}

protected:
    void LateUpdate() override {
        if (_count) ++*_count;
    }

private:
    int* _count;
};

TEST_F(KeptStateTest, StepsRunInCreationOrderOnlyForComponentsThatHaveThem) {
    int lateUpdates = 0, secondLateUpdates = 0;
    GameObject* a = scene().CreateObject("a");
    auto* late = a->AddComponent<LateCounter>(&lateUpdates);
    auto* probe = a->AddComponent<testing_support::Probe>(&journal);
    Frames(3);
    EXPECT_EQ(lateUpdates, 3);
    EXPECT_EQ(probe->updates, 3);
    // Switched off and on, made inactive and active again, and after a component before them
    // in the lists is removed: still called, once a frame.
    late->SetEnabled(false);
    Frames(1);
    late->SetEnabled(true);
    a->SetActive(false);
    Frames(1);
    a->SetActive(true);
    scene().Destroy(late);
    GameObject* b = scene().CreateObject("b");
    b->AddComponent<LateCounter>(&secondLateUpdates);
    Frames(2);
    EXPECT_EQ(lateUpdates, 4);  // its last frame, then gone
    EXPECT_EQ(secondLateUpdates, 2);
    EXPECT_EQ(probe->updates, 6);
}

// Notes its name on each of its steps: which ran, and in what order.
class StepNoter : public Component {
public:
    StepNoter(std::string* notes, char name) : _notes(notes), _name(name) {}

protected:
    void FixedUpdate() override { *_notes += static_cast<char>(_name - 'a' + 'A'); }
    void Update() override { *_notes += _name; }
    void LateUpdate() override { *_notes += '.'; }

private:
    std::string* _notes;
    char _name;
};

// The steps list a component only from its start: one whose object was hidden when it was made,
// or which was switched off, still takes its place among the others, by creation, once it starts.
TEST_F(KeptStateTest, AComponentThatStartsLateTakesItsCreationPlaceInEveryStep) {
    std::string notes;
    const double oneFixedStep = clock().fixedDeltaTime;
    GameObject* a = scene().CreateObject("a");
    GameObject* hidden = scene().CreateObject("hidden");
    hidden->SetActive(false);
    a->AddComponent<StepNoter>(&notes, 'a');
    hidden->AddComponent<StepNoter>(&notes, 'b');
    auto* off = scene().CreateObject("c")->AddComponent<StepNoter>(&notes, 'c');
    off->SetEnabled(false);
    scene().CreateObject("d")->AddComponent<StepNoter>(&notes, 'd');
    Frames(1, oneFixedStep);
    EXPECT_EQ(notes, "ADad..");
    notes.clear();
    off->SetEnabled(true);
    Frames(1, oneFixedStep);
    EXPECT_EQ(notes, "ACDacd...");
    notes.clear();
    hidden->SetActive(true);
    scene().Destroy(a);  // removed at the end of this frame, leaving a gap the next start fills
    scene().CreateObject("e")->AddComponent<StepNoter>(&notes, 'e');
    Frames(2, oneFixedStep);
    EXPECT_EQ(notes, "ABCDEabcde.....BCDEbcde....");
}

// A component seen through a base class and through an interface beside Component.
class Touchable {
public:
    virtual ~Touchable() = default;
};
class Base : public Component {};
class Derived : public Base, public Touchable {};

TEST_F(KeptStateTest, WhatAComponentIsAnswersAsDynamicCastForEveryClass) {
    GameObject* o = scene().CreateObject("o");
    auto* base = o->AddComponent<Base>();
    auto* derived = o->AddComponent<Derived>();
    auto* late = o->AddComponent<LateCounter>();
    for (int pass = 0; pass < 2; ++pass) {  // learnt on the first pass, remembered on the second
        EXPECT_EQ(base->As<Derived>(), nullptr);
        EXPECT_EQ(base->As<Base>(), base);
        EXPECT_EQ(derived->As<Base>(), static_cast<Base*>(derived));
        EXPECT_EQ(derived->As<Touchable>(), static_cast<Touchable*>(derived));
        EXPECT_EQ(late->As<Touchable>(), nullptr);
        EXPECT_EQ(late->As<Base>(), nullptr);
    }
    EXPECT_EQ(o->GetComponents<Base>(), (std::vector<Base*>{base, derived}));
    EXPECT_EQ(o->GetComponent<Touchable>(), static_cast<Touchable*>(derived));
}

TEST(KeptMath, EulerWithZeroTurnsIsTheGeneralProductBitForBit) {
    const float angles[] = {0.0f, -0.0f, 1e-30f, 0.5f, -3.25f, 45.0f, 90.0f, 179.9f, -180.0f, 359.0f, 720.5f};
    for (float x : angles) {
        for (float y : angles) {
            for (float z : angles) {
                Quat general = AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
                EXPECT_TRUE(SameBits(Euler(x, y, z), general)) << x << " " << y << " " << z;
            }
        }
    }
}

TEST(KeptMath, FmodIsTheLibrarysRemainderBitForBit) {
    const float divisors[] = {3.7f, 1.0f, 0.1f, 360.0f, 1e-30f, 7e5f, 1.5e-42f, 0.0f, -2.5f,
                              std::numeric_limits<float>::infinity(), std::nanf("")};
    std::vector<float> dividends{0.0f, -0.0f, 1e-40f, 0.3f, 2829.333f, 16777215.0f, 3e38f, -5.5f,
                                 std::numeric_limits<float>::infinity(), std::nanf("")};
    for (float y : divisors) {
        // Around whole multiples, where a rounded quotient lands on the next whole number.
        for (float k : {1.0f, 2.0f, 3.0f, 764.0f, 1e6f, 16777215.0f, 16777216.0f, 3e7f}) {
            float x = k * y;
            for (int step = 0; step < 4; ++step) {
                dividends.push_back(x);
                dividends.push_back(std::nextafter(x, 0.0f));
                x = std::nextafter(x, std::numeric_limits<float>::infinity());
            }
        }
    }
    for (float y : divisors) {
        for (float x : dividends) EXPECT_TRUE(SameBits(Fmod(x, y), std::fmod(x, y))) << x << " mod " << y;
    }
    for (int i = 0; i < 20000; ++i) {  // the idle blink's clock: a growing time over a few seconds' cycle
        float t = static_cast<float>(i) * 0.0166667f + 0.37f * 4.0f;
        EXPECT_TRUE(SameBits(Fmod(t, 4.37f), std::fmod(t, 4.37f))) << t;
    }
}

TEST(KeptStore, TheVersionChangesWithEveryChangeAndOnlyThen) {
    Prefs prefs;
    std::vector<std::uint64_t> seen{prefs.version()};
    auto changed = [&] {
        bool fresh = std::find(seen.begin(), seen.end(), prefs.version()) == seen.end();
        seen.push_back(prefs.version());
        return fresh;
    };
    prefs.SetInt("SFX", 0);
    EXPECT_TRUE(changed());
    prefs.SetInt("SFX", 0);
    EXPECT_FALSE(changed()) << "the same value again";
    prefs.SetFloat("volume", 0.5f);
    EXPECT_TRUE(changed());
    prefs.DeleteKey("volume");
    EXPECT_TRUE(changed());
    prefs.DeleteKey("volume");
    EXPECT_FALSE(changed());
    Prefs moved = std::move(prefs);
    EXPECT_EQ(moved.version(), seen.back()) << "the contents keep their version";
    EXPECT_TRUE(changed()) << "what is left behind is another content";
    moved.DeleteAll();
    EXPECT_EQ(moved.GetInt("SFX", 1), 1);
    EXPECT_NE(moved.version(), seen.back());
}

}  // namespace
