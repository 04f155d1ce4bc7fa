#include <functional>
#include <string>

#include "board/cube_controller.h"
#include "board/drag_cube.h"
#include "board/grid_manager.h"
#include "board/grid_single.h"
#include "platform/physics/physics.h"
#include "flow/board_geometry.h"
#include "flow/level_manager.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "scene/harbour_scene.h"
#include "support/engine_fixture.h"
#include "support/board_fixture.h"

namespace {
using namespace quayside;
using testing_support::BoardTest;
using Kind = PointerEvent::Kind;

class CubeDragTest : public BoardTest {
protected:
    void Start(const std::vector<std::string>& rows) { Play(rows); }
};

TEST_F(CubeDragTest, CubesSettleOnTheirCellsAtLevelStart) {
    Start({"RED . BLUE"});
    auto* red = Cell(0, 0)->myCube.Get();
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->cubeColor, Colors::RED);
    EXPECT_EQ(red->myGrid.Get(), Cell(0, 0));
    EXPECT_EQ(Cell(1, 0)->myCube.Get(), nullptr);
    EXPECT_EQ(Cell(2, 0)->myCube->cubeColor, Colors::BLUE);
    EXPECT_NEAR(red->gameObject().localScale.x, 0.57f, 1e-4f);
}

TEST_F(CubeDragTest, DraggingACubeOntoAFreeCellMovesItThere) {
    Start({"RED . BLUE"});
    CubeController* red = Cell(0, 0)->myCube.Get();
    int clicks = DragCube::CubeFirstClick();
    Drag(red->gameObject().position(), Cell(1, 0)->gameObject().position());
    EXPECT_EQ(Cell(1, 0)->myCube.Get(), red);
    EXPECT_EQ(Cell(0, 0)->myCube.Get(), nullptr);
    EXPECT_EQ(red->myGrid.Get(), Cell(1, 0));
    EXPECT_EQ(DragCube::CubeFirstClick(), clicks + 1);
    EXPECT_FALSE(Cell(1, 0)->gridHighlighted);
    EXPECT_NEAR(glm::distance(red->gameObject().position(), Cell(1, 0)->refCube->position()), 0.0f, 1e-3f);
}

TEST_F(CubeDragTest, ACubeDroppedOverATakenCellLandsOnTheNearestFreeOne) {
    Start({"RED . BLUE", ". . ."});
    CubeController* red = Cell(0, 0)->myCube.Get();
    Drag(red->gameObject().position(), Cell(2, 0)->gameObject().position());
    EXPECT_EQ(Cell(2, 0)->myCube->cubeColor, Colors::BLUE);
    EXPECT_TRUE(red->myGrid == Cell(1, 0) || red->myGrid == Cell(2, 1));
}

TEST_F(CubeDragTest, APressBesideEveryCubePicksNothingUp) {
    Start({"RED . BLUE"});
    Vec3 empty = Cell(1, 0)->gameObject().position();
    int clicks = DragCube::CubeFirstClick();
    Drag(empty, Cell(0, 0)->gameObject().position());
    EXPECT_EQ(DragCube::CubeFirstClick(), clicks);
    EXPECT_EQ(Cell(0, 0)->myCube->cubeColor, Colors::RED);
}

TEST_F(CubeDragTest, TheCarriedCubeNeverOutrunsItsMaximumSpeed) {
    Start({"RED . . . BLUE"});
    CubeController* red = Cell(0, 0)->myCube.Get();
    engine->input().QueuePointer({Kind::Press, ScreenOf(red->gameObject().position())});
    Frames(1);
    engine->input().QueuePointer({Kind::Move, ScreenOf(Cell(4, 0)->gameObject().position())});
    Vec3 last = red->gameObject().position();
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        Vec3 now = red->gameObject().position();
        float horizontal = glm::length(Vec2(now.x - last.x, now.z - last.z));
        EXPECT_LE(horizontal, 5.0f * static_cast<float>(kFrame) * 1.25f + 1e-4f);  // two fixed steps at most
        last = now;
    }
}

}  // namespace

namespace {
using namespace quayside;
using testing_support::BoardTest;

using CubePlacementTest = BoardTest;

TEST_F(CubePlacementTest, OnlyLayerSevenTakesThePressAndOtherLayersHideNothing) {
    Play({"RED . BLUE"});
    CubeController* red = CubeOn(0, 0);
    // A big box on the default layer right over the cube, between it and the camera.
    GameObject* blocker = scene().CreateObject("Blocker");
    blocker->SetPosition(red->gameObject().position() + Vec3(0.0f, 1.0f, 0.0f));
    blocker->AddComponent<BoxCollider>()->size = Vec3(3.0f);
    DragCell(0, 0, 1, 0);
    EXPECT_EQ(CubeOn(1, 0), red);
}

// A finger is wider than a cube: anywhere on the cube's tile takes it, corners included, while
// the narrow gap between two tiles and a free cell's tile take nothing.
TEST_F(CubePlacementTest, APressAnywhereOnACubesTileTakesTheCube) {
    // One cube a line, each taken by another spot of its tile and carried to the free cell
    // below it by the same offset; no line fills (the boat wants green).
    PlayLevel(testing_support::MakeLevel({"RED RED RED RED RED RED", ". . . . . .", ". . . . . ."}, {Colors::GREEN}));
    const float edge = 0.5f * kTileSide - 0.03f;
    const Vec3 offsets[] = {Vec3(edge, 0, edge),  Vec3(-edge, 0, edge), Vec3(edge, 0, -edge),
                            Vec3(-edge, 0, -edge), Vec3(0, 0, -edge),    Vec3(edge, 0, 0)};
    for (int line = 0; line < 6; ++line) {
        const Vec3& offset = offsets[line];
        SCOPED_TRACE(testing::Message() << offset.x << ", " << offset.z);
        CubeController* red = CubeOn(line, 0);
        ASSERT_TRUE(red);
        Drag(Cell(line, 0)->gameObject().position() + offset, Cell(line, 1)->gameObject().position() + offset);
        EXPECT_EQ(CubeOn(line, 1), red);
    }
    // The gap between two tiles, and a free cell's tile, take nothing.
    for (Vec3 at : {Vec3(0.5f * kCellSpacing, 0, 0), Vec3(0.0f, 0, 0)}) {
        int clicks = DragCube::CubeFirstClick();
        Drag(Cell(0, 0)->gameObject().position() + at, Cell(0, 2)->gameObject().position());
        EXPECT_EQ(DragCube::CubeFirstClick(), clicks) << at.x;
    }
}

TEST_F(CubePlacementTest, APressOnALinkedCubesTileTakesItsWholeGroup) {
    LevelData level = testing_support::MakeLevel({"RED BLUE . .", ". . . ."});
    level.groups.push_back({{{0, 0}, {1, 0}}});
    PlayLevel(level);
    CubeController* red = CubeOn(0, 0);
    CubeController* blue = CubeOn(1, 0);
    Vec3 corner(0.5f * kTileSide - 0.03f, 0.0f, -(0.5f * kTileSide - 0.03f));
    Drag(Cell(1, 0)->gameObject().position() + corner, Cell(3, 1)->gameObject().position() + corner);
    EXPECT_EQ(CubeOn(2, 1), red);
    EXPECT_EQ(CubeOn(3, 1), blue);
}

TEST_F(CubePlacementTest, ACubeDroppedFarOffTheBoardLandsOnTheNearestFreeCell) {
    Play({"RED . .", ". . BLUE"});
    CubeController* red = CubeOn(0, 0);
    Vec3 far = Cell(2, 0)->gameObject().position() + Vec3(4.0f, 0.0f, 0.0f);
    far.y = red->gameObject().position().y;
    Drag(red->gameObject().position(), far, 60);
    EXPECT_EQ(CubeOn(2, 0), red);
}

TEST_F(CubePlacementTest, ALinkedCubeForbidsCellsWhereItsPartnerWouldLandOnACube) {
    LevelData level = testing_support::MakeLevel({"RED RED . .", ". . . BLUE"});
    level.groups.push_back({{{0, 0}, {1, 0}}});
    PlayLevel(level);
    CubeController* leader = CubeOn(0, 0);
    // The follower sits one line to the right: the leader may not take (2, 1), whose right
    // neighbour (3, 1) holds the blue cube; (3, 1) itself is taken; the edge cell (3, 0) fits.
    EXPECT_FALSE(leader->CheckForForbiddenGrid(Cell(2, 1)));
    EXPECT_TRUE(leader->CheckForForbiddenGrid(Cell(2, 0)));
    EXPECT_TRUE(leader->CheckForForbiddenGrid(Cell(3, 0)));  // the partner's cell lies off the board
    CubeOn(1, 0)->fakeRope->SetActive(false);  // unlinked: no longer restricts
    EXPECT_TRUE(leader->CheckForForbiddenGrid(Cell(2, 1)));
}

// A press on the interface never takes the cube behind it, on its body or on its tile; once the
// panel has gone the same press does.
TEST_F(CubeDragTest, APressOnTheInterfaceLeavesTheCubeBehindIt) {
    Start({"RED . BLUE"});
    CubeController* red = Cell(0, 0)->myCube.Get();
    engine::Canvas* canvas = scene().FindObjectOfType<engine::Canvas>();
    ASSERT_TRUE(canvas);
    engine::GameObject* panel = scene().CreateObject("Panel", &canvas->gameObject());
    auto* rect = panel->AddComponent<engine::RectTransform>();
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->sizeDelta = {0.0f, 0.0f};
    panel->AddComponent<engine::Image>();
    Frames(1);
    int clicks = DragCube::CubeFirstClick();
    Vec3 cube = red->gameObject().position(), tile = Cell(0, 0)->gameObject().position() + Vec3(0.4f, 0.0f, 0.4f);
    for (Vec3 at : {cube, tile}) {
        engine->input().QueuePointer({Kind::Press, ScreenOf(at)});
        Frames(1);
        EXPECT_FALSE(red->dragCube->isDragging());
        engine->input().QueuePointer({Kind::Release, ScreenOf(at)});
        Frames(1);
    }
    EXPECT_EQ(DragCube::CubeFirstClick(), clicks);
    panel->SetActive(false);
    Frames(1);
    engine->input().QueuePointer({Kind::Press, ScreenOf(tile)});
    Frames(1);
    EXPECT_TRUE(red->dragCube->isDragging());
    engine->input().QueuePointer({Kind::Release, ScreenOf(tile)});
    Frames(10);
    EXPECT_EQ(DragCube::CubeFirstClick(), clicks + 1);
}

// The board's cubes share the frame's press, kept once made; a camera, lens or screen that
// changes between two cubes' steps of that frame gives the later cube a new ray, so it takes
// the press if that ray hits it, as it would had it asked alone.
class PressOrderTest : public testing_support::EngineTest {
protected:
    // Changes the view in the press frame's updates, between the cubes made before and after it.
    class ViewChange : public engine::Component {
    public:
        std::function<void()> change;

    protected:
        void Update() override {
            if (engine::Input::Current().GetMouseButtonDown() && change) change();
        }
    };
    DragCube* Cube(const Vec3& at) {
        engine::GameObject* o = scene().CreateObject("cube");
        o->layer = kCubeLayer;
        o->localPosition = at;
        o->AddComponent<engine::Rigidbody>()->isKinematic = true;
        o->AddComponent<engine::BoxCollider>();
        return o->AddComponent<DragCube>();
    }
};

TEST_F(PressOrderTest, AViewChangedBetweenTwoCubesStepsGivesTheLaterOneANewRay) {
    struct Case {
        const char* name;
        std::function<void(engine::Camera&)> change, undo;
    };
    const Case cases[] = {
        {"none", [](engine::Camera&) {}, [](engine::Camera&) {}},
        {"moved", [](engine::Camera& c) { c.gameObject().localPosition.x += 3.0f; },
         [](engine::Camera& c) { c.gameObject().localPosition.x -= 3.0f; }},
        {"turned", [](engine::Camera& c) { c.gameObject().localRotation = Euler(0.0f, 12.0f, 0.0f) * c.gameObject().localRotation; },
         [](engine::Camera& c) { c.gameObject().localRotation = Euler(0.0f, -12.0f, 0.0f) * c.gameObject().localRotation; }},
        {"lens", [](engine::Camera& c) { c.fieldOfView = 30.0f; }, [](engine::Camera& c) { c.fieldOfView = 60.0f; }},
        {"screen", [this](engine::Camera&) { engine->input().SetScreenSize(540, 1920); },
         [this](engine::Camera&) { engine->input().SetScreenSize(1080, 1920); }},
    };
    for (const Case& test : cases) {
        scene().DestroyAll();
        engine->input().SetScreenSize(1080, 1920);
        engine::GameObject* eye = scene().CreateObject("camera");
        eye->localPosition = {0.0f, 10.0f, -10.0f};
        eye->SetLocalEulerAngles({45.0f, 0.0f, 0.0f});
        auto* camera = eye->AddComponent<engine::Camera>();
        camera->isMain = true;
        Vec2 at(700.0f, 1100.0f);
        Ray before = camera->ScreenPointToRay(at);
        test.change(*camera);
        Ray after = camera->ScreenPointToRay(at);
        test.undo(*camera);
        DragCube* first = Cube(before.GetPoint(12.0f));
        auto* view = scene().CreateObject("view")->AddComponent<ViewChange>();
        view->change = [&, camera] { test.change(*camera); };
        bool changes = std::string(test.name) != "none";
        DragCube* second = Cube(changes ? after.GetPoint(14.0f) : Vec3(40.0f, 0.0f, 0.0f));
        Frames(2);
        engine->input().QueuePointer({Kind::Press, at});
        Frames(1);
        EXPECT_TRUE(first->isDragging()) << test.name;
        EXPECT_EQ(second->isDragging(), changes) << test.name;
        view->change = nullptr;
        engine->input().QueuePointer({Kind::Release, at});
        Frames(1);
    }
}

}  // namespace
