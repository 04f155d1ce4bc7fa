/*
 * Checks the board grid in a live scene: how cells group into lines, how offsets resolve to cells,
 * which free cell a cube is given, and what highlighting and registering change over time. Boards
 * come from drawn rows or from cells placed at exact floats, and both builders run a frame before
 * handing the grid back, because its lines are built by then. Tests let simulated seconds pass
 * before they measure anything that moves or scales.
 */
#include <cmath>

#include "board/cube_controller.h"
#include "board/grid_manager.h"
#include "board/grid_single.h"
#include "platform/render/renderers.h"
#include "scene/level_builder.h"
#include "support/engine_fixture.h"
#include "support/level_fixture.h"

namespace {
using namespace quayside;
using testing_support::EngineTest;
using testing_support::MakeLevel;

class GridTest : public EngineTest {
protected:
    GridManager* Build(const std::vector<std::string>& rows) {
        // Each string is a row and each column a line: ". . ." over ". . -" gives lines of two,
        // two and one cells.
        GameObject* level = scene().Instantiate(BuildLevelTemplate(MakeLevel(rows)));
        Frames(1);  // the board builds its lines before its first frame
        return level->GetComponentInChildren<GridManager>();
    }
    // A bare board with cells at the given x, z, for the float-exactness cases.
    GridManager* BareBoard(const std::vector<Vec2>& cells) {
        GameObject* board = scene().CreateObject("Board");
        auto* grid = board->AddComponent<GridManager>();
        for (Vec2 p : cells) {
            GameObject* cell = scene().CreateObject("Cell", board);
            cell->localPosition = {p.x, 0.0f, p.y};
            cell->AddComponent<GridSingle>();
        }
        // Must follow the loop, so that every cell is already a child when the lines are built.
        Frames(1);
        return grid;
    }
    CubeController* CubeAt(Vec3 position) {
        GameObject* cube = scene().CreateObject("Cube");
        cube->localPosition = position;
        return cube->AddComponent<CubeController>();
    }
    // Neither index is checked, so the line and the cell must exist on the board.
    GridSingle* Cell(GridManager* grid, int line, int cell) { return grid->lineGrids[line][cell].Get(); }
};

TEST_F(GridTest, LinesRunBySmallestXAndCellsByGreatestZ) {
    GridManager* grid = Build({". . .", ". . -"});
    ASSERT_EQ(grid->lineGrids.size(), 3u);
    EXPECT_EQ(grid->lineGrids[2].size(), 1u);
    EXPECT_EQ(grid->myGrids->size(), 5u);
    EXPECT_EQ(GridManager::Instance.Get(), grid);
    for (int line = 0; line < 3; ++line) {
        for (std::size_t c = 1; c < grid->lineGrids[line].size(); ++c) {
            EXPECT_GT(Cell(grid, line, c - 1)->gameObject().position().z, Cell(grid, line, c)->gameObject().position().z);
        }
    }
    EXPECT_LT(Cell(grid, 0, 0)->gameObject().position().x, Cell(grid, 1, 0)->gameObject().position().x);
}

TEST_F(GridTest, CellsOneFloatStepApartFormSeparateLines) {
    float x = 0.3f;
    // nextafter gives the smallest float above x, so two lines here mean that x is matched
    // exactly, with no tolerance.
    GridManager* grid = BareBoard({{x, 0.0f}, {std::nextafter(x, 1.0f), 1.0f}});
    EXPECT_EQ(grid->lineGrids.size(), 2u);
    EXPECT_EQ(grid->lineGrids[0].size(), 1u);
}

TEST_F(GridTest, AnEmptyBoardHasNoLinesAndNoClosestCell) {
    GridManager* grid = BareBoard({});
    EXPECT_TRUE(grid->lineGrids.empty());
    // An empty board still gets a list: the optional is set and holds nothing, so it can be
    // dereferenced.
    ASSERT_TRUE(grid->myGrids.has_value());
    EXPECT_TRUE(grid->myGrids->empty());
    EXPECT_EQ(grid->GetClosestGrid(CubeAt({0, 0, 0}), {}), nullptr);
}

TEST_F(GridTest, GetGridAtOffsetUsesTheTargetLinesLength) {
    GridManager* grid = Build({". . .", ". . -", ". . -"});
    GridSingle* bottomOfLong = Cell(grid, 1, 2);
    struct Case {
        int dx, dz;
        GridSingle* expected;
    } cases[] = {
        {0, 0, bottomOfLong},
        {-1, 0, Cell(grid, 0, 2)},
        {1, 0, nullptr},  // line 2 has one cell
        {1, -2, Cell(grid, 2, 0)},
        {0, 1, nullptr},
        {-2, 0, nullptr},
        {0, -3, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid->GetGridAtOffset(bottomOfLong, c.dx, c.dz), c.expected) << c.dx << "," << c.dz;
    }
    EXPECT_EQ(grid->GetGridAtOffset(nullptr, 0, 0), nullptr);
    GridSingle* stray = scene().CreateObject("stray")->AddComponent<GridSingle>();
    EXPECT_EQ(grid->GetGridAtOffset(stray, 0, 0), nullptr);
}

TEST_F(GridTest, FindGridWithOffsetBoundIsStrict) {
    GridManager* grid = Build({". ."});
    GridSingle* first = Cell(grid, 0, 0);
    EXPECT_EQ(grid->FindGridWithOffset(first, {kCellSpacing, 0, 0}), Cell(grid, 1, 0));
    // The target may miss a cell by just under 0.1; the last case, 0.1 above the first cell, finds
    // nothing, so height counts too.
    EXPECT_EQ(grid->FindGridWithOffset(first, {kCellSpacing + 0.0999f, 0, 0}), Cell(grid, 1, 0));
    EXPECT_EQ(grid->FindGridWithOffset(first, {0.5f, 0.0f, 0.0f}), nullptr);
    EXPECT_EQ(grid->FindGridWithOffset(first, {0.0f, 0.1f, 0.0f}), nullptr);
}

TEST_F(GridTest, ClosestCellSkipsTakenCellsAndBreaksTiesByListOrder) {
    GridManager* grid = Build({". . ."});
    Vec3 middle = Cell(grid, 1, 0)->gameObject().position();
    CubeController* cube = CubeAt(middle);
    CubeController* other = CubeAt({50, 0, 0});
    Cell(grid, 1, 0)->myCube = other;
    // Equidistant between lines 0 and 2: the first in myGrids wins.
    GridSingle* closest = grid->GetClosestGrid(cube, {});
    EXPECT_EQ(closest, (*grid->myGrids)[0].Get());
    // A cell held by a neighbour counts as free for it.
    EXPECT_EQ(grid->GetClosestGrid(cube, {other}), Cell(grid, 1, 0));
    // A cell the cube already holds stays open to it, so a cube at rest can be given its own place
    // again.
    Cell(grid, 1, 0)->myCube = cube;
    EXPECT_EQ(grid->GetClosestGrid(cube, {}), Cell(grid, 1, 0));
}

TEST_F(GridTest, HighlightSwitchesColourAtOnceAndStartsOneTweenPerChange) {
    GridManager* grid = Build({"."});
    GridSingle* cell = Cell(grid, 0, 0);
    std::size_t before = engine->tweens().ActiveCount();
    cell->HighlightGrid(true);
    // Repeating the same state must not add a tween, hence one more than before and not two.
    cell->HighlightGrid(true);
    EXPECT_EQ(engine->tweens().ActiveCount(), before + 1);
    EXPECT_EQ(cell->spriteRenderer->color, cell->selectedColor);
    Seconds(0.3);
    EXPECT_NEAR(cell->gridMesh->localScale.x, 0.88f, 1e-4f);
    cell->HighlightGrid(false);
    EXPECT_EQ(cell->spriteRenderer->color, cell->defaultColor);
    Seconds(0.3);
    EXPECT_NEAR(cell->gridMesh->localScale.x, 1.0f, 1e-4f);
    std::size_t settled = engine->tweens().ActiveCount();
    cell->HighlightGrid(false);
    EXPECT_EQ(engine->tweens().ActiveCount(), settled);
}

TEST_F(GridTest, RegisterCubeMovesItOntoTheAnchorAndScalesUnlessAttached) {
    GridManager* grid = Build({". ."});
    CubeController* cube = CubeAt({3, 2, 1});
    CubeController* attached = CubeAt({3, 2, 1});
    // Set before registering; the two cubes start out differing in this flag alone.
    attached->attachedCube = true;
    Cell(grid, 0, 0)->RegisterCube(cube);
    Cell(grid, 1, 0)->RegisterCube(attached);
    EXPECT_EQ(Cell(grid, 0, 0)->myCube.Get(), cube);
    Seconds(0.25);
    Vec3 anchor = Cell(grid, 0, 0)->refCube->position();
    EXPECT_NEAR(glm::distance(cube->gameObject().position(), anchor), 0.0f, 1e-4f);
    EXPECT_NEAR(cube->gameObject().localScale.x, 0.57f, 1e-4f);
    EXPECT_FLOAT_EQ(attached->gameObject().localScale.x, 1.0f);
}

}  // namespace
