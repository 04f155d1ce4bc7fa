// How the cost of play grows with the board: a tap on a cube on a 24 x 24 board against the
// same on a 6 x 6 one, both built in code (boards that big are not valid level files). A tap's
// cost is what its two frames (the press, the release) take beyond two quiet frames of the
// same board: every cube's step looks the press up (the interface under the finger, the
// physics ray), so a lookup that grows with the scene shows here as a ratio in the hundreds.
// The quiet frame itself grows with the board (every component's step runs), printed beside,
// and so does a level's start, which should grow no faster than the cells.
//
//   scaling_bench [--taps N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "board/cube_controller.h"
#include "board/drag_cube.h"
#include "board/grid_manager.h"
#include "board/grid_single.h"
#include "flow/level_data.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "scene/harbour_scene.h"

namespace {

using namespace engine;
using namespace quayside;
using WallClock = std::chrono::steady_clock;

// A board in stripes of four colours with a free cell in five, two boats that match none of them (no column
// closes while the benchmark taps).
LevelData Board(int side) {
    LevelData level;
    level.file = "bench.json";
    level.name = "bench";
    level.boatColors = {Colors::HAKI, Colors::PINK};
    level.totalCharacter = 12;
    const Colors stripes[] = {Colors::BLUE, Colors::RED, Colors::YELLOW, Colors::GREEN};
    level.lines.assign(static_cast<std::size_t>(side), std::vector<CellLayout>(static_cast<std::size_t>(side)));
    for (int line = 0; line < side; ++line) {
        for (int cell = 0; cell < side; ++cell) {
            bool free = (line + 2 * cell) % 5 == 0;
            level.lines[line][cell] = CellLayout{true, free ? Colors::None : stripes[(line + cell) % 4]};
        }
    }
    return level;
}

struct Costs {
    double tap = 0.0, quiet = 0.0;  // median milliseconds: a tap's extra, one quiet frame
    double start = 0.0;             // milliseconds: building the scene and the level's first frames
    std::size_t objects = 0;
    int pickUps = 0;
};

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Taps on the board's middle cube; each picks it up and drops it back.
Costs Measure(int side, int taps) {
    Random::InitState(12345);
    Engine engine;
    engine.input().SetScreenSize(1080, 1920);
    Catalogue catalogue;
    catalogue.levels.push_back(Board(side));
    auto since = [](WallClock::time_point start) {
        return std::chrono::duration<double, std::milli>(WallClock::now() - start).count();
    };
    // The level's start: the scene built, the board placed and every cube settled on its cell.
    auto begin = WallClock::now();
    BuildHarbourScene(engine, catalogue);
    for (int i = 0; i < 10; ++i) engine.Frame(1.0 / 60.0);
    double startMs = since(begin);
    for (int i = 10; i < 240; ++i) engine.Frame(1.0 / 60.0);  // past the loading cover

    CubeController* cube = GridManager::Instance->lineGrids[side / 2][side / 2]->myCube.Get();
    Vec2 at = Vec2(Camera::main()->WorldToScreenPoint(cube->gameObject().position()));
    std::vector<double> tapMs, quietMs;
    int clicks = DragCube::CubeFirstClick();
    for (int i = 0; i < taps; ++i) {
        for (int settle = 0; settle < 20; ++settle) engine.Frame(1.0 / 60.0);  // the cube back on its cell
        auto quiet = WallClock::now();
        engine.Frame(1.0 / 60.0);
        engine.Frame(1.0 / 60.0);
        double quietPair = since(quiet);
        auto start = WallClock::now();
        engine.input().QueuePointer({PointerEvent::Kind::Press, at});
        engine.Frame(1.0 / 60.0);
        engine.input().QueuePointer({PointerEvent::Kind::Release, at});
        engine.Frame(1.0 / 60.0);
        tapMs.push_back(std::max(0.0, since(start) - quietPair));
        quietMs.push_back(quietPair / 2.0);
    }
    Costs costs;
    costs.tap = Median(tapMs);
    costs.quiet = Median(quietMs);
    costs.start = startMs;
    costs.objects = engine.scene().objectCount();
    costs.pickUps = DragCube::CubeFirstClick() - clicks;
    return costs;
}

}  // namespace

int main(int argc, char** argv) {
    int taps = 40;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--taps") == 0) taps = std::max(3, std::atoi(argv[i + 1]));
    }
    Log::SetEchoToStderr(false);
    Measure(6, 3);  // the process's one-time costs (assets, sound bank) out of the baseline's start
    Costs small = Measure(6, taps);
    Costs big = Measure(24, taps);
    if (small.pickUps != taps || big.pickUps != taps) {
        std::fprintf(stderr, "scaling_bench: the taps picked up %d and %d cubes of %d each\n", small.pickUps, big.pickUps,
                     taps);
        return 1;
    }
    double ratio = big.tap / std::max(small.tap, 1e-3);
    std::printf("scaling_bench: a tap on a cube beyond two quiet frames, median of %d\n", taps);
    std::printf("  6 x 6 board (baseline): %.3f ms a tap, %.3f ms a quiet frame, %zu objects\n", small.tap, small.quiet,
                small.objects);
    std::printf("  24 x 24 board:          %.3f ms a tap, %.3f ms a quiet frame, %zu objects\n", big.tap, big.quiet,
                big.objects);
    std::printf("  a tap, 24 x 24 / 6 x 6: %.2f times (goal: at most 2): %s; a quiet frame: %.2f times (16 times the cells)\n",
                ratio, ratio <= 2.0 ? "met" : "NOT met", big.quiet / std::max(small.quiet, 1e-6));
    // A start can only grow with the board; per cell it should not.
    double startPerCell = (big.start / (24.0 * 24.0)) / std::max(small.start / 36.0, 1e-6);
    std::printf("  a level's start (scene, board, 10 frames): %.1f ms / %.1f ms, per cell %.2f times (goal: at most 2)"
                ": %s\n",
                big.start, small.start, startPerCell, startPerCell <= 2.0 ? "met" : "NOT met");
    return 0;
}
