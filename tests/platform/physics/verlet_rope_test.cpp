#include "platform/physics/verlet_rope.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/render/renderers.h"
#include "support/engine_fixture.h"

namespace {
using namespace engine;
using testing_support::EngineTest;

// A rope whose two ends are its first two children, as the game's template builds it.
class VerletRopeTest : public EngineTest {
protected:
    VerletRope* Rope(Vec3 a, Vec3 b, float slack = 1.15f) {
        GameObject* object = scene().CreateObject("Rope");
        scene().CreateObject("EndA", object)->localPosition = a;
        scene().CreateObject("EndB", object)->localPosition = b;
        auto* rope = object->AddComponent<VerletRope>();
        rope->slack = slack;
        line = object->AddComponent<LineRenderer>();
        return rope;
    }
    // The chain's length, point to point.
    static float Length(const VerletRope& rope) {
        float length = 0.0f;
        for (std::size_t i = 0; i + 1 < rope.points().size(); ++i) {
            length += glm::distance(rope.points()[i], rope.points()[i + 1]);
        }
        return length;
    }
    static float Middle(const VerletRope& rope) { return rope.points()[rope.points().size() / 2].y; }

    LineRenderer* line = nullptr;
};

TEST_F(VerletRopeTest, HangsBetweenItsEndsAtItsSlackAndDrawsWhatItSimulates) {
    VerletRope* rope = Rope({-2, 1, 0}, {2, 1, 0});
    Seconds(3.0);
    ASSERT_EQ(rope->points().size(), static_cast<std::size_t>(rope->pointCount));
    EXPECT_EQ(rope->points().front(), Vec3(-2, 1, 0));
    EXPECT_EQ(rope->points().back(), Vec3(2, 1, 0));
    EXPECT_LT(Middle(*rope), 1.0f - 0.5f);  // it sags under gravity
    EXPECT_NEAR(Length(*rope), 4.0f * rope->slack, 0.06f);
    EXPECT_EQ(line->positions, rope->points());

    // Settled: another second sways the middle by a hair.
    float settled = Middle(*rope);
    Seconds(1.0);
    EXPECT_NEAR(Middle(*rope), settled, 0.02f);
}

TEST_F(VerletRopeTest, TheSagGrowsWithTheSlack) {
    struct Case {
        float slack;
        float lowest, highest;  // the middle point's height after settling, ends at height 0
    };
    // Gravity stretches even a taut chain a little: its few passes leave it a shallow sag.
    for (const Case& c : {Case{1.0f, -0.4f, -0.2f}, Case{1.15f, -1.1f, -0.9f}, Case{1.5f, -2.1f, -1.8f}}) {
        SCOPED_TRACE(c.slack);
        VerletRope* rope = Rope({-2, 0, 0}, {2, 0, 0}, c.slack);
        Seconds(3.0);
        EXPECT_GE(Middle(*rope), c.lowest);
        EXPECT_LE(Middle(*rope), c.highest);
        EXPECT_NEAR(Length(*rope), 4.0f * c.slack, 0.06f);
    }
}

TEST_F(VerletRopeTest, FollowsItsEndsWhenTheyMoveOrAreReparented) {
    VerletRope* rope = Rope({0, 0, 0}, {3, 0, 0});
    Seconds(1.0);
    GameObject* cube = scene().CreateObject("Cube");
    cube->localPosition = Vec3(10, 5, 0);
    rope->endB()->SetParent(cube, false);
    rope->endB()->localPosition = Vec3(0);
    rope->endA()->localPosition = Vec3(7, 5, 0);
    Frames(2);
    EXPECT_EQ(rope->points().front(), Vec3(7, 5, 0));
    EXPECT_EQ(rope->points().back(), Vec3(10, 5, 0));
    Seconds(3.0);
    EXPECT_NEAR(Length(*rope), 3.0f * rope->slack, 0.06f);  // the new distance sets the length
}

// The chain as the plain method gives it: integrate, then each pass pulls the segments to
// length from the first to the last.
struct PlainChain {
    std::vector<Vec3> now, old;
    void Reset(const Vec3& a, const Vec3& b, int count) {
        now.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) now[static_cast<std::size_t>(i)] = glm::mix(a, b, float(i) / float(count - 1));
        old = now;
    }
    void Step(const VerletRope& rope, const Vec3& pa, const Vec3& pb, float dt) {
        for (std::size_t i = 1; i + 1 < now.size(); ++i) {
            Vec3 velocity = (now[i] - old[i]) * 0.98f;
            old[i] = now[i];
            now[i] += velocity + Vec3(0.0f, -rope.gravity * dt * dt, 0.0f);
        }
        float segment = glm::distance(pa, pb) * rope.slack / float(now.size() - 1);
        for (int pass = 0; pass < rope.iterations; ++pass) {
            now.front() = pa;
            now.back() = pb;
            for (std::size_t i = 0; i + 1 < now.size(); ++i) {
                Vec3 d = now[i + 1] - now[i];
                float length = glm::length(d);
                if (length <= 1e-6f) continue;
                Vec3 change = d * ((length - segment) / length);
                bool pinnedA = i == 0, pinnedB = i + 2 == now.size();
                if (pinnedA && !pinnedB) {
                    now[i + 1] -= change;
                } else if (pinnedB && !pinnedA) {
                    now[i] += change;
                } else if (!pinnedA && !pinnedB) {
                    now[i] += change * 0.5f;
                    now[i + 1] -= change * 0.5f;
                }
            }
        }
        now.front() = pa;
        now.back() = pb;
    }
};

// The rope visits its segments in another order than pass by pass, to work on several at
// once; every point must come out with the same bits, for any length, passes and motion.
TEST_F(VerletRopeTest, EveryPointHasTheBitsOfThePlainPassByPassChain) {
    struct Case {
        int points, iterations;
        float slack;
    };
    for (const Case& c : {Case{2, 12, 1.15f}, Case{3, 12, 1.15f}, Case{4, 1, 1.3f}, Case{12, 12, 1.15f},
                          Case{12, 0, 1.15f}, Case{7, 5, 0.9f}, Case{25, 30, 1.5f}}) {
        SCOPED_TRACE(testing::Message() << c.points << " points, " << c.iterations << " passes");
        VerletRope* rope = Rope({-2, 1, 0}, {2, 1.5f, 0.5f}, c.slack);
        rope->pointCount = c.points;
        rope->iterations = c.iterations;
        const double step = clock().fixedDeltaTime;  // one physics step a frame
        PlainChain plain;
        plain.Reset(rope->endA()->position(), rope->endB()->position(), c.points);
        for (int frame = 0; frame < 90; ++frame) {
            if (frame % 30 == 10) rope->endB()->localPosition += Vec3(0.7f, -0.4f, 0.3f);  // a jerk now and then
            Vec3 pa = rope->endA()->position(), pb = rope->endB()->position();
            Frames(1, step);
            plain.Step(*rope, pa, pb, clock().fixedDeltaTime);
            ASSERT_EQ(rope->points().size(), plain.now.size());
            ASSERT_EQ(std::memcmp(rope->points().data(), plain.now.data(), plain.now.size() * sizeof(Vec3)), 0)
                << "frame " << frame;
        }
        scene().Destroy(&rope->gameObject());
    }
}

TEST_F(VerletRopeTest, ARopeWithoutEndsStaysEmpty) {
    GameObject* object = scene().CreateObject("Rope");
    auto* rope = object->AddComponent<VerletRope>();
    Seconds(0.5);
    EXPECT_EQ(rope->endA(), nullptr);
    EXPECT_TRUE(rope->points().empty());
}

TEST_F(VerletRopeTest, ALostEndStopsTheSimulationWhereItWas) {
    VerletRope* rope = Rope({0, 0, 0}, {2, 0, 0});
    Seconds(1.0);
    std::vector<Vec3> before = rope->points();
    scene().Destroy(rope->endB());
    Seconds(0.5);
    EXPECT_EQ(rope->endB(), nullptr);
    EXPECT_EQ(rope->points(), before);
}

}  // namespace
