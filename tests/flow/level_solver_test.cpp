#include <cstdio>
#include "harbour/boat.h"
#include "harbour/boat_controller.h"
#include "support/board_fixture.h"

namespace {
using namespace quayside;
using testing_support::BoardTest;
using testing_support::MakeLevel;

class Measure : public BoardTest {
protected:
    double ReleaseDrag(int l, int c, int tl, int tc) {
        engine::Vec3 from = CubeOn(l, c)->gameObject().position();
        engine::Vec3 to = Cell(tl, tc)->gameObject().position();
        to.y = from.y;
        double start = clock().time;
        engine->input().QueuePointer({Kind::Press, ScreenOf(from)});
        Frames(1);
        float d = glm::distance(from, to);
        double travel = std::max(0.25, d / 4.0);
        while (clock().time - start < travel) {
            float f = float(std::min(1.0, (clock().time - start) / travel));
            engine->input().QueuePointer({Kind::Move, ScreenOf(glm::mix(from, to, f))});
            Frames(1);
        }
        engine->input().QueuePointer({Kind::Move, ScreenOf(to)});
        Frames(1);
        Seconds(0.2);
        engine->input().QueuePointer({Kind::Release, ScreenOf(to)});
        Frames(1);
        printf("drag d=%.2f took %.3f\n", d, clock().time - start);
        return clock().time;
    }
};

TEST_F(Measure, Boarding) {
    for (int lines = 2; lines <= 6; ++lines) {
        for (int rows = 2; rows <= 6; ++rows) {
            for (int k : {0, lines - 1}) {
                for (double waitFirst : {3.0, 6.0}) {
                    engine.reset(); engine = std::make_unique<engine::Engine>();
                    int m = k == 0 ? 1 : 0;
                    std::vector<std::string> r(rows);
                    for (int row = 0; row < rows; ++row) {
                        for (int line = 0; line < lines; ++line) {
                            std::string t = ".";
                            if (line == k) t = row < rows - 1 ? "BLUE" : ".";
                            if (line == m) t = row == 0 ? "BLUE" : "RED";
                            r[row] += t + " ";
                        }
                    }
                    LevelData level = MakeLevel(r, {Colors::BLUE, Colors::BLUE});
                    level.lines[static_cast<size_t>(m)][1].cube = Colors::BLUE;  // two blue in line m
                    level.type = (lines >= 6 || rows >= 6) ? 2 : (lines >= 5 || rows >= 5) ? 1 : 0;
                    PlayLevel(level, waitFirst);
                    double released = ReleaseDrag(m, 0, k, rows - 1);
                    double full = -1, firstDone = -1;
                    Boat* first = BoatController::ActiveBoat.Get();
                    // second line completes by dragging (m,1) after board settles? use cascade: not possible.
                    for (int f = 0; f < 60 * 30; ++f) {
                        Frames(1);
                        Boat* b = BoatController::ActiveBoat.Get();
                        if (full < 0 && first && first->boatFull) full = clock().time;
                        if (firstDone < 0 && b != first) { firstDone = clock().time; break; }
                    }
                    printf("L=%d R=%d k=%d wait=%.0f: full %.3f boats moved %.3f (from release %.3f)\n", lines, rows, k,
                           waitFirst, full - released, firstDone - released, firstDone - full);
                }
            }
        }
    }
}

}  // namespace
