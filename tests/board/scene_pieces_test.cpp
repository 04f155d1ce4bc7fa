// The board's small scene pieces: the pointer's rope, the two-point line and the tap
// forwarder, each driven through the engine as a scene would use it.
#include "board/drag_cube.h"
#include "board/rope.h"
#include "flow/level_holder.h"
#include "platform/physics/physics.h"
#include "platform/render/renderers.h"
#include "support/board_fixture.h"

namespace {
using namespace quayside;
using testing_support::BoardTest;
using testing_support::EngineTest;
using Kind = engine::PointerEvent::Kind;

class ScenePiecesTest : public EngineTest {
protected:
    engine::Camera* camera = nullptr;
    void SetUp() override {
        engine->input().SetScreenSize(1080, 1920);
        engine::GameObject* eye = scene().CreateObject("camera");
        eye->localPosition = {0.0f, 0.0f, -10.0f};
        camera = eye->AddComponent<engine::Camera>();
        camera->isMain = true;
        camera->orthographic = true;
        camera->orthographicSize = 5.0f;
    }
    engine::Vec2 WorldOf(engine::Vec2 screen) {
        engine::Vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
        return {world.x, world.y};
    }
};

// The rope hangs from the pointer, each segment its own length below the last, and follows
// the pointer; it draws through a line renderer of its own.
TEST_F(ScenePiecesTest, TheRopeHangsFromThePointerAndDrawsItsSegments) {
    engine->input().QueuePointer({Kind::Move, {540.0f, 960.0f}});
    Frames(1);
    auto* rope = scene().CreateObject("Rope")->AddComponent<Rope>();
    Seconds(3.0);
    auto* line = rope->GetComponent<engine::LineRenderer>();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->positions.size(), static_cast<std::size_t>(rope->segmentLength));
    engine::Vec2 pinned = WorldOf({540.0f, 960.0f});
    EXPECT_NEAR(glm::distance(engine::Vec2(line->positions.front()), pinned), 0.0f, 1e-3f);
    for (std::size_t i = 1; i < line->positions.size(); ++i) {
        EXPECT_NEAR(glm::distance(line->positions[i], line->positions[i - 1]), rope->ropeSegLen, 0.02f) << i;
    }
    EXPECT_LT(line->positions.back().y, pinned.y - 0.5f * rope->ropeSegLen * float(rope->segmentLength));
    EXPECT_FLOAT_EQ(line->width, rope->lineWidth);

    engine->input().QueuePointer({Kind::Move, {200.0f, 1500.0f}});
    Seconds(0.2);
    EXPECT_NEAR(glm::distance(engine::Vec2(line->positions.front()), WorldOf({200.0f, 1500.0f})), 0.0f, 1e-3f);
}

TEST_F(ScenePiecesTest, ALineSetKeepsItsLineOnItsTwoTargets) {
    engine::GameObject* a = scene().CreateObject("A");
    engine::GameObject* b = scene().CreateObject("B");
    a->localPosition = {1.0f, 2.0f, 3.0f};
    b->localPosition = {-1.0f, 0.0f, 4.0f};
    auto* set = scene().CreateObject("Line")->AddComponent<LineSet>();
    set->target1 = a;
    set->target2 = b;
    Frames(1);
    ASSERT_TRUE(set->lineRenderer);
    EXPECT_EQ(set->lineRenderer->positions, (std::vector<engine::Vec3>{a->position(), b->position()}));
    b->localPosition = {5.0f, 5.0f, 5.0f};
    Frames(1);
    EXPECT_EQ(set->lineRenderer->positions.at(1), engine::Vec3(5.0f, 5.0f, 5.0f));
}

class Clickable : public engine::Component, public IClickable {
public:
    int clicks = 0;
    void OnClick() override { ++clicks; }
};

// The harbour's camera forwards a tap to a clickable object under the pointer; a tap beside
// it reaches nothing.
TEST_F(BoardTest, ATapReachesTheClickableObjectUnderThePointer) {
    Play({"RED . ."});
    ASSERT_NE(engine::Camera::main()->GetComponent<RaycastManager>(), nullptr);
    engine::GameObject* object = scene().CreateObject("Buoy");
    object->localPosition = Cell(2, 0)->gameObject().position() + engine::Vec3(0.0f, 1.0f, 0.0f);
    object->AddComponent<engine::BoxCollider>();
    auto* clickable = object->AddComponent<Clickable>();
    auto tap = [this](engine::Vec2 at) {
        engine->input().QueuePointer({Kind::Press, at});
        Frames(1);
        engine->input().QueuePointer({Kind::Release, at});
        Frames(1);
    };
    tap(ScreenOf(object->position()));
    EXPECT_EQ(clickable->clicks, 1);
    tap(ScreenOf(Cell(1, 0)->gameObject().position()));
    EXPECT_EQ(clickable->clicks, 1);
}

}  // namespace
