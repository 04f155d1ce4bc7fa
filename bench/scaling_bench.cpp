// How the cost of play grows with the board: a tap on a cube on a 24 x 24 board against the
// same on a 6 x 6 one, both built in code (boards that big are not valid level files). A tap's
// cost is what its two frames (the press, the release) take beyond two quiet frames of the
// same board: every cube's step looks the press up (the interface under the finger, the
// physics ray), so a lookup that grows with the scene shows here as a ratio in the hundreds.
// The quiet frame itself grows with the board (every component's step runs), printed beside,
// and so does a level's start, which should grow no faster than the cells.
//
// The clock of a shared machine moves from run to run, so the tap is also counted in
// instructions: the benchmark runs itself under callgrind (valgrind) once for each board and
// each of the two (the taps' frames, the quiet frames), counting only those frames of ten taps.
//
//   scaling_bench [--taps N]
//   scaling_bench --count SIDE tap|quiet   (under callgrind: what one count runs)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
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

// Which frames callgrind counts, when run so: none, or one board's taps or quiet frames.
enum class Part { None, Tap, Quiet };
struct Counting {
    int side = 0;
    Part part = Part::None;
    int skipped = 2;  // the first taps warm what a tap touches the first time
};

// Taps on the board's middle cube; each picks it up and drops it back.
Costs Measure(int side, int taps, const Counting& counting = {}) {
    auto count = [&](Part part, int tap) {
        if (counting.part == part && counting.side == side && tap >= counting.skipped) CALLGRIND_TOGGLE_COLLECT;
    };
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
        count(Part::Quiet, i);
        engine.Frame(1.0 / 60.0);
        engine.Frame(1.0 / 60.0);
        count(Part::Quiet, i);
        double quietPair = since(quiet);
        auto start = WallClock::now();
        count(Part::Tap, i);
        engine.input().QueuePointer({PointerEvent::Kind::Press, at});
        engine.Frame(1.0 / 60.0);
        engine.input().QueuePointer({PointerEvent::Kind::Release, at});
        engine.Frame(1.0 / 60.0);
        count(Part::Tap, i);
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

constexpr int kCountedTaps = 10;

// The instructions callgrind counted, from the totals line of its output file.
std::optional<double> CountedInstructions(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        for (const char* key : {"summary: ", "totals: "}) {
            if (line.rfind(key, 0) == 0) return std::strtod(line.c_str() + std::strlen(key), nullptr);
        }
    }
    return std::nullopt;
}

// Each board's taps and quiet frames counted by callgrind, four runs side by side; the
// instructions a tap costs beyond its quiet frames, per board, or none without valgrind.
std::optional<std::array<double, 2>> InstructionsATap() {
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return std::nullopt;
    self[length] = '\0';
    char folder[] = "/tmp/scaling_bench.XXXXXX";
    if (!mkdtemp(folder)) return std::nullopt;
    const int sides[] = {6, 24};
    const char* parts[] = {"tap", "quiet"};
    std::vector<pid_t> children;
    std::vector<std::string> files;
    posix_spawn_file_actions_t quietOutput;
    posix_spawn_file_actions_init(&quietOutput);
    posix_spawn_file_actions_addopen(&quietOutput, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quietOutput, 2, "/dev/null", O_WRONLY, 0);
    for (int side : sides) {
        for (const char* part : parts) {
            std::string file = std::string(folder) + "/" + std::to_string(side) + "-" + part + ".out";
            std::string output = "--callgrind-out-file=" + file, sideText = std::to_string(side);
            std::vector<std::string> words = {"valgrind", "--tool=callgrind", "--collect-atstart=no", output,
                                              self,       "--count",          sideText,               part};
            std::vector<char*> args;
            for (std::string& word : words) args.push_back(word.data());
            args.push_back(nullptr);
            pid_t child = 0;
            // Searched on PATH, no shell: nothing here is read from outside.
            if (posix_spawnp(&child, "valgrind", &quietOutput, nullptr, args.data(), environ) == 0) {
                children.push_back(child);
            }
            files.push_back(file);
        }
    }
    posix_spawn_file_actions_destroy(&quietOutput);
    bool allRan = children.size() == files.size();
    for (pid_t child : children) {
        int status = 0;
        allRan = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && allRan;
    }
    std::vector<std::optional<double>> counted;
    for (const std::string& file : files) {
        counted.push_back(allRan ? CountedInstructions(file) : std::nullopt);
        std::remove(file.c_str());
    }
    rmdir(folder);
    for (const auto& c : counted) {
        if (!c) return std::nullopt;
    }
    return std::array<double, 2>{(*counted[0] - *counted[1]) / kCountedTaps, (*counted[2] - *counted[3]) / kCountedTaps};
}

}  // namespace

int main(int argc, char** argv) {
    int taps = 40;
    Counting counting;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--taps") == 0) taps = std::max(3, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--count") == 0 && i + 2 < argc) {
            counting.side = std::atoi(argv[i + 1]) == 24 ? 24 : 6;
            counting.part = std::strcmp(argv[i + 2], "quiet") == 0 ? Part::Quiet : Part::Tap;
            ++i;
        }
    }
    Log::SetEchoToStderr(false);
    if (counting.part != Part::None) {
        Costs counted = Measure(counting.side, counting.skipped + kCountedTaps, counting);
        return counted.pickUps == counting.skipped + kCountedTaps ? 0 : 1;
    }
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
    if (auto instructions = InstructionsATap()) {
        double counted = (*instructions)[1] / std::max((*instructions)[0], 1.0);
        std::printf("  a tap in instructions (callgrind, %d taps): %.0f / %.0f, %.2f times (goal: at most 2): %s\n",
                    kCountedTaps, (*instructions)[1], (*instructions)[0], counted, counted <= 2.0 ? "met" : "NOT met");
    } else {
        std::printf("  a tap in instructions: not counted, valgrind did not run (scripts/install-deps installs it)\n");
    }
    return 0;
}
