#include "app/levels_command.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "flow/level_file.h"
#include "flow/level_solver.h"

namespace quayside {
namespace {

std::string Counted(int count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

struct CheckTotals {
    int errors = 0;
    int warnings = 0;
    int levels = 0;
    int failedLevels = 0;
};

struct CheckSettings {
    bool solve = false;
};

// A catalogue with an error in one level loads none of them; its other levels are still
// worth searching, so they are loaded one by one. Paths the catalogue may not name were
// reported already and are skipped.
std::vector<LevelData> LevelsThatLoad(const std::string& path) {
    std::vector<LevelData> levels;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) return levels;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    for (const auto& entry : doc["levels"]) {
        if (!entry.is_string()) continue;
        std::filesystem::path relative(entry.get<std::string>());
        bool inside = !relative.empty() && relative.is_relative() && !relative.has_root_directory();
        for (const auto& part : relative) inside = inside && part != "..";
        if (!inside) continue;
        LevelLoad load = LoadLevelFile((folder / relative).string(), relative.string(), kCameraPresetCount);
        if (load.level) levels.push_back(std::move(*load.level));
    }
    return levels;
}

std::string Seconds(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(seconds));
    return text;
}

// Budgets a player who is not perfect can still win within: moves to spare over the best win
// found, and time as a multiple of its estimate.
constexpr int kSpareMoves = 2;
constexpr float kSpareTimeFactor = 1.5f;

void ReportMargins(const LevelData& level, const SolveResult& result, std::ostream& out, CheckTotals& totals) {
    int moves = static_cast<int>(result.moves.size());
    if (level.moveCount > 0 && level.moveCount < moves + kSpareMoves) {
        out << "warning: " << level.file << ": moveCount " << level.moveCount << " leaves "
            << Counted(level.moveCount - moves, "move") << " to spare over the best win found; give at least "
            << kSpareMoves << '\n';
        ++totals.warnings;
    }
    if (level.levelTimeBySeconds > 0.0f && level.levelTimeBySeconds < kSpareTimeFactor * result.estimatedSeconds) {
        out << "warning: " << level.file << ": levelTimeBySeconds " << Seconds(level.levelTimeBySeconds)
            << " is less than " << Seconds(kSpareTimeFactor) << " times the best win's estimated "
            << Seconds(result.estimatedSeconds) << " s\n";
        ++totals.warnings;
    }
}

// One line per level: its moves, or an error when it cannot be shown winnable.
bool ReportSolution(const LevelData& level, std::ostream& out, CheckTotals& totals) {
    SolverLimits limits;
    SolveResult result = SolveLevel(level, limits);
    switch (result.outcome) {
        case SolveOutcome::Solved: {
            out << level.file << ": solved in " << Counted(static_cast<int>(result.moves.size()), "move");
            for (std::size_t i = 0; i < result.moves.size(); ++i) {
                out << (i == 0 ? ": " : ", ") << SolverMoveText(result.moves[i]);
            }
            out << " (" << (result.isFewest ? "fewest possible" : "best found") << "; about "
                << Seconds(result.estimatedSeconds) << " s)\n";
            ReportMargins(level, result, out, totals);
            return true;
        }
        case SolveOutcome::Unwinnable:
            out << "error: " << level.file << ": cannot be won: no sequence of moves wins it within its budgets\n";
            return false;
        case SolveOutcome::GaveUp:
            out << "error: " << level.file << ": no winning sequence found in " << limits.maxPositions
                << " positions searched; it may be winnable, but that is not shown\n";
            return false;
        case SolveOutcome::TooLarge:
            out << "error: " << level.file << ": too large to search (at most " << kSolverMaxCells << " cells, "
                << kSolverMaxSpawners << " spawners and " << kSolverMaxLinkedCubes << " linked cubes)\n";
            return false;
    }
    return false;
}

void CheckFile(const std::string& path, const CheckSettings& settings, std::ostream& out, CheckTotals& totals) {
    CatalogueLoad load = LoadCatalogue(path, kCameraPresetCount);
    for (const LevelProblem& problem : load.problems) {
        out << (problem.isError ? "error: " : "warning: ") << problem.message << '\n';
        ++(problem.isError ? totals.errors : totals.warnings);
    }
    totals.levels += load.levelCount;
    totals.failedLevels += load.failedLevelCount;
    if (!settings.solve) return;
    std::vector<LevelData> levels = load.catalogue ? std::move(load.catalogue->levels) : LevelsThatLoad(path);
    for (const LevelData& level : levels) {
        if (ReportSolution(level, out, totals)) continue;
        ++totals.errors;
        ++totals.failedLevels;
    }
}

std::string Summary(const CheckTotals& t, bool solved) {
    if (t.errors == 0) {
        std::string text = Counted(t.levels, "level") + " checked: all valid";
        if (solved) text += ", all winnable";
        if (t.warnings > 0) text += ", " + Counted(t.warnings, "warning");
        return text;
    }
    // Errors of a catalogue itself (unreadable, empty) belong to no level.
    if (t.failedLevels == 0) return Counted(t.errors, "error") + "; " + Counted(t.levels, "level") + " checked";
    return Counted(t.errors, "error") + " in " + std::to_string(t.failedLevels) + " of " + Counted(t.levels, "level");
}

int RunCheck(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files;
    CheckSettings settings;
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--solve") {
            settings.solve = true;
            continue;
        }
        // Anything else dash-led is a mistake rather than a file name.
        if (arg.starts_with("-")) {
            err << "levels check: unknown option " << arg << "\n" << LevelsUsageText();
            return 2;
        }
        files.emplace_back(arg);
    }
    if (files.empty()) files.push_back(DefaultCataloguePath());
    CheckTotals totals;
    for (const std::string& file : files) CheckFile(file, settings, out, totals);
    out << Summary(totals, settings.solve) << '\n';
    return totals.errors == 0 ? 0 : 1;
}

}  // namespace

std::string LevelsUsageText() {
    return "Usage: quayside levels check [--solve] [FILE...]\n"
           "\n"
           "Checks level files and catalogues and prints every problem found. Without a FILE it\n"
           "checks the game's catalogue and all its levels. With --solve it also searches each\n"
           "valid level for a winning sequence of moves within its budgets and prints the best\n"
           "one found; a level that cannot be shown winnable is an error. Exit status: 0 when\n"
           "there are no errors (warnings allowed), 1 when there are, 2 for bad usage.\n";
}

int RunLevelsCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "check") return RunCheck(argc, argv, out, err);
    if (command == "--help" || command == "-h" || command == "help") {
        out << LevelsUsageText();
        return 0;
    }
    if (command.empty()) {
        err << "levels: missing subcommand\n" << LevelsUsageText();
    } else {
        err << "levels: unknown subcommand " << command << "\n" << LevelsUsageText();
    }
    return 2;
}

}  // namespace quayside
