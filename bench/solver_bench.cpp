// The solver and the automatic player, each beside a baseline measured in the same run (the
// machine is shared and noisy, so a figure alone says little):
// - the automatic player over the catalogue, in times real time, beside the headless game
//   alone over the same simulated time;
// - its peak memory (VmHWM), beside that of the headless game alone;
// - `levels check --solve` over the catalogue, beside `levels check` without the search;
// - a generated 12 by 12 board with 12 boats, beside the rules model playing a fixed number of
//   drops on the same board.
// Usage: solver_bench QUAYSIDE_BINARY
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/rules/board_rules.h"
#include "flow/level_file.h"
#include "flow/level_solver.h"

namespace {
using namespace quayside;
using Clock = std::chrono::steady_clock;

struct Run {
    double seconds = 0.0;
    long peakKilobytes = 0;
    std::string out;
    int status = -1;
};

// Runs the game's executable with the arguments, its output to a file; the arguments are
// fixed here, never taken from outside, and passed to exec as they are (no shell).
Run RunBinary(const std::string& binary, std::vector<std::string> args, const std::string& outFile) {
    Run run;
    std::fflush(stdout);  // or the child inherits what is still buffered
    auto start = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        std::FILE* out = std::freopen(outFile.c_str(), "w", stdout);
        if (!out) _exit(127);
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    rusage usage{};
    int status = 0;
    wait4(child, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakKilobytes = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(outFile);
    std::stringstream text;
    text << in.rdbuf();
    run.out = text.str();
    return run;
}

// "simulated 768.067 s in 5.428 s wall time"
double SimulatedSeconds(const std::string& out) {
    auto at = out.find("simulated ");
    return at == std::string::npos ? 0.0 : std::atof(out.c_str() + at + 10);
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Twelve lines of twelve, line i of boat i's colour but for cubes swapped with the next line,
// so each boat takes a few drags once the first line has boarded and made room.
LevelData Generated12By12() {
    LevelData level;
    level.file = "generated 12x12";
    level.lines.assign(12, std::vector<CellLayout>(12));
    for (int line = 0; line < 12; ++line) {
        level.boatColors.push_back(static_cast<Colors>(line + 1));
        for (int cell = 0; cell < 12; ++cell) level.lines[static_cast<std::size_t>(line)][static_cast<std::size_t>(cell)] = {true, static_cast<Colors>(line + 1)};
    }
    for (int line = 1; line + 1 < 12; ++line) {
        std::swap(level.lines[static_cast<std::size_t>(line)][static_cast<std::size_t>(3 + line % 5)].cube,
                  level.lines[static_cast<std::size_t>(line + 1)][static_cast<std::size_t>(8 - line % 4)].cube);
    }
    level.totalCharacter = 72;
    return level;
}

// The baseline for the solver on that board: a fixed number of drops played on the model.
double RulesPlaysSeconds(const LevelData& level, int plays) {
    BoardRules rules = *BoardRules::FromLevel(level);
    BoardState start = rules.Start();
    int boardings = 0;
    rules.Settle(start, boardings);
    std::vector<int> cubes, free;
    for (int cell = 0; cell < rules.cellCount(); ++cell) (rules.IsFree(start, cell) ? free : cubes).push_back(cell);
    auto begin = Clock::now();
    unsigned seed = 12345;
    int won = 0;
    for (int i = 0; i < plays; ++i) {
        seed = seed * 1103515245u + 12345u;
        int from = cubes[(seed >> 8) % cubes.size()];
        seed = seed * 1103515245u + 12345u;
        int to = free[(seed >> 8) % free.size()];
        BoardState s = start;
        if (rules.Drop(s, from, to) == DropOutcome::Played) won += rules.Settle(s, boardings) == PlayOutcome::Won;
    }
    double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    if (won < 0) std::printf("?");
    return seconds;
}

void Row(const char* what, const std::string& figure, const std::string& baseline, const char* goal) {
    std::printf("%-34s %-22s %-40s %s\n", what, figure.c_str(), baseline.c_str(), goal);
}

std::string Format(const char* format, double a, double b = 0.0) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: solver_bench QUAYSIDE_BINARY\n");
        return 2;
    }
    const std::string binary = argv[1];
    auto folder = std::filesystem::temp_directory_path() / ("quayside_solver_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto path = [&](const char* name) { return (folder / name).string(); };

    CatalogueLoad catalogue = LoadCatalogue(DefaultCataloguePath(), kCameraPresetCount);
    const int levels = catalogue.catalogue ? static_cast<int>(catalogue.catalogue->levels.size()) : 0;
    const std::string ofLevels = Format("%.0f of ", levels) + std::to_string(levels);
    std::printf("%-34s %-22s %-40s %s\n", "figure", "this run", "baseline (same run)", "goal");
    std::filesystem::remove(path("autoplay.json"));
    Run autoplay = RunBinary(binary,
                             {"--headless", "--autoplay", "--levels-to-play", std::to_string(levels), "--prefs", path("autoplay.json")},
                             path("autoplay.txt"));
    double simulated = SimulatedSeconds(autoplay.out);
    std::filesystem::remove(path("alone.json"));
    Run alone = RunBinary(binary, {"--headless", "--seconds", Format("%.0f", simulated), "--prefs", path("alone.json")},
                          path("alone.txt"));
    int won = Count(autoplay.out, " won ");
    Row("autoplay, catalogue", Format("%.0fx real time", simulated / autoplay.seconds),
        Format("game alone %.0fx (%.2f of it)", simulated / alone.seconds, alone.seconds / autoplay.seconds),
        ">= 1000x");
    Row("autoplay, levels won", Format("%.0f of ", won) + std::to_string(levels), "", ofLevels.c_str());
    double extraMegabytes = static_cast<double>(autoplay.peakKilobytes - alone.peakKilobytes) / 1024.0;
    Row("autoplay, peak memory (VmHWM)", Format("%.1f MB", static_cast<double>(autoplay.peakKilobytes) / 1024.0),
        Format("game alone %.1f MB (+%.1f MB)", static_cast<double>(alone.peakKilobytes) / 1024.0, extraMegabytes),
        "+30 MB at most");

    Run solve = RunBinary(binary, {"levels", "check", "--solve"}, path("solve.txt"));
    Run check = RunBinary(binary, {"levels", "check"}, path("check.txt"));
    Row("levels check --solve", Format("%.1f s", solve.seconds),
        Format("levels check %.2f s (x%.0f)", check.seconds, solve.seconds / std::max(check.seconds, 1e-3)),
        "every level proven");
    Row("levels proven fewest", Format("%.0f of ", Count(solve.out, "fewest possible")) + std::to_string(levels), "",
        ofLevels.c_str());

    LevelData big = Generated12By12();
    auto begin = Clock::now();
    SolveResult result = SolveLevel(big);
    double solveSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
    constexpr int kPlays = 2000000;
    double plays = RulesPlaysSeconds(big, kPlays);
    const char* outcome = result.outcome == SolveOutcome::Solved ? (result.isFewest ? "proven" : "solved") : "not solved";
    Row("solver, 12x12 with 12 boats",
        Format("%.2f s, ", solveSeconds) + outcome + ", " + std::to_string(result.moves.size()) + " moves",
        std::to_string(kPlays) + Format(" model plays %.3f s (x%.0f)", plays, solveSeconds / std::max(plays, 1e-6)),
        "<= 10 s");
    std::filesystem::remove_all(folder);
    return autoplay.status == 0 && solve.status == 0 ? 0 : 1;
}
