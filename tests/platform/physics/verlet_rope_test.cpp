#include "platform/physics/verlet_rope.h"

#include <cstddef>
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
