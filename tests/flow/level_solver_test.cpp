#include <cstdio>

#include "board/multiple_box.h"
#include "flow/level_file.h"
#include "flow/level_solver.h"
#include "harbour/boat.h"
#include "harbour/boat_controller.h"
#include "support/board_fixture.h"

namespace {
using namespace quayside;
using testing_support::BoardTest;

class Replay : public BoardTest {
protected:
    void Dump() {
        for (size_t l = 0; l < grid()->lineGrids.size(); ++l) {
            printf("  line %zu:", l);
            for (auto& c : grid()->lineGrids[l]) {
                auto* cube = c->myCube.Get();
                printf(" %s%s", cube ? std::string(ColorName(cube->cubeColor)).substr(0, 3).c_str() : "...",
                       cube && cube->multipleBox ? "*" : "");
            }
            printf("\n");
        }
    }
};

TEST_F(Replay, Debug) {
    const char* path = getenv("LEVEL");
    if (!path) GTEST_SKIP();
    LevelLoad load = LoadLevelFile(path, "x.json", kCameraPresetCount);
    ASSERT_TRUE(load.level);
    SolveResult r = SolveLevel(*load.level);
    PlayLevel(*load.level);
    Seconds(3.0);
    Dump();
    for (auto& m : r.moves) {
        printf("move %s\n", SolverMoveText(m).c_str());
        DragCell(m.from.line, m.from.cell, m.to.line, m.to.cell);
        printf("clicks %d stick %d\n", engine->prefs().GetInt("CubeFirstClick", 0), engine->prefs().GetInt("StickClicked", 0));
        Dump();
        Seconds(4.5);
        Dump();
    }
    printf("completed %d failed %d\n", LevelManager::IsLevelCompleted, LevelManager::IsLevelFailed);
}

}  // namespace
namespace {
class Probe : public testing_support::BoardTest {};
TEST_F(Probe, WhichNeighboursArePressable) {
    for (int horizontal = 0; horizontal < 2; ++horizontal) {
      for (int gl : {0, 4}) for (int gc : {0, 4}) { int type = 0;
        printf("%s pair, preset %d (G = group, x = press picks the group)\n", horizontal ? "row" : "column", type);
        for (int c = 0; c < 6; ++c) {
            std::string row;
            for (int l = 0; l < 6; ++l) {
                bool inGroup = horizontal ? (c == gc && (l == gl || l == gl+1)) : (l == gl && (c == gc || c == gc+1));
                if (inGroup) { row += " G"; continue; }
                engine.reset();
                engine = std::make_unique<engine::Engine>();
                std::vector<std::string> rows(6, ". . . . . .");
                quayside::LevelData level = testing_support::MakeLevel(rows);
                level.lines[static_cast<size_t>(l)][static_cast<size_t>(c)].cube = quayside::Colors::RED;
                quayside::GroupSpec g;
                if (horizontal) g.cubes = {{gl, gc}, {gl+1, gc}}; else g.cubes = {{gl, gc}, {gl, gc+1}};
                for (auto& cr : g.cubes) level.lines[static_cast<size_t>(cr.line)][static_cast<size_t>(cr.cell)].cube = quayside::Colors::BLUE;
                level.groups.push_back(g);
                level.type = type;
                PlayLevel(level, 1.0);
                engine::Vec3 from = CubeOn(l, c)->gameObject().position();
                engine->input().QueuePointer({Kind::Press, ScreenOf(from)});
                Frames(2);
                engine->input().QueuePointer({Kind::Release, ScreenOf(from)});
                Frames(2);
                row += engine->prefs().GetInt("StickClicked", 0) ? " x" : " .";
            }
            printf("%s\n", row.c_str());
        }
      }
    }
}
}  // namespace
