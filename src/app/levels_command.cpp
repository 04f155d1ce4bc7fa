/*
 * Runs the level tools of the command line: checking levels, drawing new ones from a recipe and
 * reporting a catalogue's difficulty. RunLevelsCommand picks the runner by the first word, and
 * each runner reads all its arguments before it opens a file, so a usage mistake leaves the disk
 * as it was. The runners then print the problems their loaders return and go on with what could be
 * loaded. A check adds up its counts over all its files in one CheckTotals, while generate and
 * report put their results on disk through WriteWhole.
 */
#include "app/levels_command.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/levels_report.h"
#include "flow/level_difficulty.h"
#include "flow/level_file.h"
#include "flow/level_generator.h"
#include "flow/level_solver.h"

namespace quayside {
namespace {

// Only for nouns that take a plain s: 1 gives "1 move", while 0 and 2 give "0 moves" and "2
// moves".
std::string Counted(int count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// One set of counts runs through all the files of a check. The errors alone decide the exit code;
// failedLevels only shapes the summary, and a catalogue's own error can raise errors without
// raising it.
struct CheckTotals {
    int errors = 0;
    int warnings = 0;
    int levels = 0;
    int failedLevels = 0;
};

// The check's search per level: far more positions than the game's own searches, for proofs
// of the fewest moves. The positions tried bound the time, a minute or two for a level that
// reaches the limit; the positions kept bound the memory, some 60 bytes each, so one search
// stays under about 300 MB (the proof keeps about the positions it searches on, which the
// positions tried hold to some tens of megabytes on the catalogue's levels).
constexpr int kCheckPositions = 25000000;
constexpr int kCheckKept = 5000000;
// Small enough for a 32-bit int, so PositionsArgument can narrow its long without losing anything.
constexpr long kMaxCheckPositions = 1000000000;

struct CheckSettings {
    bool solve = false;
    int positions = kCheckPositions;  // --positions: the search's limit of positions tried
};

// A catalogue with an error in one level loads none of them; its other levels are still
// worth searching, so they are loaded one by one. Paths the catalogue may not name were
// reported already and are skipped.
std::vector<LevelData> LevelsThatLoad(const std::string& path) {
    std::vector<LevelData> levels;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON comes back as a discarded value instead of a throw. A
    // file that cannot be opened reads as empty text, which is bad JSON too, so both end in an
    // empty list.
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) return levels;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    for (const auto& entry : doc["levels"]) {
        if (!entry.is_string()) continue;
        std::filesystem::path relative(entry.get<std::string>());
        // The test looks at the path's text alone: "a/b.json" passes, while "../b.json" and even
        // "a/../b.json" are skipped. The root directory is tested separately because on Windows a
        // path with a leading slash but no drive still counts as relative.
        bool inside = !relative.empty() && relative.is_relative() && !relative.has_root_directory();
        for (const auto& part : relative) inside = inside && part != "..";
        if (!inside) continue;
        LevelLoad load = LoadLevelFile((folder / relative).string(), relative.string(), kCameraPresetCount);
        // The problems of this second load are not printed, because CheckFile has already printed
        // those found while loading the catalogue.
        if (load.level) levels.push_back(std::move(*load.level));
    }
    return levels;
}

// One decimal place, used for scores and factors as well as times. snprintf cuts a text that would
// not fit rather than writing past the buffer.
std::string Seconds(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(seconds));
    return text;
}

// Budgets a player who is not perfect can still win within: moves to spare over the best win
// found, and time as a multiple of its estimate.
constexpr int kSpareMoves = 2;
constexpr float kSpareTimeFactor = 1.5f;

// Called only for a solved level. It adds warnings but no errors, so a tight budget does not fail
// the check. A budget of 0 means there is none and is passed over.
void ReportMargins(const LevelData& level, const SolveResult& result, std::ostream& out, CheckTotals& totals) {
    int moves = static_cast<int>(result.moves.size());
    // With a best win of 11 moves, a moveCount of 12 warns that 1 move is left, and 13 is enough.
    if (level.moveCount > 0 && level.moveCount < moves + kSpareMoves) {
        out << "warning: " << level.file << ": moveCount " << level.moveCount << " leaves "
            << Counted(level.moveCount - moves, "move") << " to spare over the best win found; give at least "
            << kSpareMoves << '\n';
        ++totals.warnings;
    }
    // An estimate of 40 s asks for at least 60 s on the clock, so 59 warns and 60 does not.
    if (level.levelTimeBySeconds > 0.0f && level.levelTimeBySeconds < kSpareTimeFactor * result.estimatedSeconds) {
        out << "warning: " << level.file << ": levelTimeBySeconds " << Seconds(level.levelTimeBySeconds)
            << " is less than " << Seconds(kSpareTimeFactor) << " times the best win's estimated "
            << Seconds(result.estimatedSeconds) << " s\n";
        ++totals.warnings;
    }
}

// Branching is given only when the search proved the fewest moves; otherwise the text says that it
// was cut off. deadEnds is a fraction, so 0.256 prints as 26%.
std::string DifficultyText(const LevelDifficulty& d) {
    char branching[32];
    std::snprintf(branching, sizeof branching, "%.1f", static_cast<double>(d.branching));
    std::string text = "difficulty " + Seconds(d.score) + ": " + Counted(d.moves, "move") +
                       (d.isFewest ? " (fewest)" : " (best found)") + ", " + Counted(d.positions, "position") +
                       " searched, " + (d.isFewest ? std::string("branching ") + branching : "search cut off") + ", " +
                       std::to_string(static_cast<int>(std::lround(100.0 * static_cast<double>(d.deadEnds)))) + "% dead ends, ";
    // A negative margin marks a level without that budget. Zero is a real margin and prints as "0
    // spare moves", which is why the test is not for more than zero.
    text += d.spareMoves >= 0 ? Counted(d.spareMoves, "spare move") : std::string("no move budget");
    text += ", ";
    text += d.spareSeconds >= 0.0f ? Seconds(d.spareSeconds) + " spare seconds" : std::string("no clock");
    return text;
}

// Only the positions tried follow the argument. The positions kept stay at kCheckKept, so a larger
// --positions lengthens the search without raising that memory bound.
SolverLimits CheckLimits(int positions) {
    SolverLimits limits;
    limits.maxPositions = positions;
    limits.maxKept = kCheckKept;
    return limits;
}
SolverLimits CheckLimits(const CheckSettings& settings) { return CheckLimits(settings.positions); }

// The number after --positions, whole and within the check's range; none otherwise.
std::optional<int> PositionsArgument(std::string_view text) {
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end pointer has to reach the end of the text, so "12x" and "1e6" are refused rather than
    // read as 12 and 1. from_chars takes no leading space or plus sign, and it reports a number
    // too large for a long as an error.
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxCheckPositions) return std::nullopt;
    return static_cast<int>(value);
}

// One line per level: its moves, or an error when it cannot be shown winnable.
bool ReportSolution(const LevelData& level, const SolveResult& result, const CheckSettings& settings, std::ostream& out,
                    CheckTotals& totals) {
    // Needed only for the message of a search that gave up, which has to name the same limit
    // CheckFile searched with.
    const SolverLimits limits = CheckLimits(settings);
    switch (result.outcome) {
        case SolveOutcome::Solved: {
            out << level.file << ": solved in " << Counted(static_cast<int>(result.moves.size()), "move");
            for (std::size_t i = 0; i < result.moves.size(); ++i) {
                out << (i == 0 ? ": " : ", ") << SolverMoveText(result.moves[i]);
            }
            out << " (" << (result.isFewest ? "fewest possible" : "best found") << "; about "
                << Seconds(result.estimatedSeconds) << " s)\n";
            out << "  " << DifficultyText(MeasureDifficulty(level, result)) << '\n';
            ReportMargins(level, result, out, totals);
            return true;
        }
        // This outcome is a proof that no win exists, unlike GaveUp, which only says that the
        // limit was reached first. Both return false, so both count as errors in CheckFile.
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
    // Each case above returns, so only a value outside them gets here, and it counts as not shown
    // winnable.
    return false;
}

// Loading errors are counted first, and a search then adds one error and one failed level for each
// loaded level it cannot show winnable. Without --solve the check ends after loading.
void CheckFile(const std::string& path, const CheckSettings& settings, std::ostream& out, CheckTotals& totals) {
    CatalogueLoad load = LoadCatalogue(path, kCameraPresetCount);
    for (const LevelProblem& problem : load.problems) {
        out << (problem.isError ? "error: " : "warning: ") << problem.message << '\n';
        ++(problem.isError ? totals.errors : totals.warnings);
    }
    totals.levels += load.levelCount;
    totals.failedLevels += load.failedLevelCount;
    if (!settings.solve) return;
    // The levels are moved out of the catalogue rather than copied, so load.catalogue must not be
    // read after this line.
    std::vector<LevelData> levels = load.catalogue ? std::move(load.catalogue->levels) : LevelsThatLoad(path);
    // Results are matched to levels by index, so neither list may be reordered or filtered before
    // the loop below.
    std::vector<SolveResult> results = SolveLevels(levels, CheckLimits(settings));
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (ReportSolution(levels[i], results[i], settings, out, totals)) continue;
        ++totals.errors;
        ++totals.failedLevels;
    }
}

// "All winnable" is claimed only when the search ran. Once there are errors the warnings are left
// out of this line, though each was printed when found.
std::string Summary(const CheckTotals& t, bool solved) {
    if (t.errors == 0) {
        std::string text = Counted(t.levels, "level") + " checked: all valid";
        if (solved) text += ", all winnable";
        if (t.warnings > 0) text += ", " + Counted(t.warnings, "warning");
        return text;
    }
    // Errors of a catalogue itself (unreadable, empty) belong to no level.
    if (t.failedLevels == 0) return Counted(t.errors, "error") + "; " + Counted(t.levels, "level") + " checked";
    // For example "3 errors in 2 of 12 levels", since one level can have several errors.
    return Counted(t.errors, "error") + " in " + std::to_string(t.failedLevels) + " of " + Counted(t.levels, "level");
}

int RunCheck(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files;
    CheckSettings settings;
    // Index 1 holds the subcommand, so its own arguments start at 2.
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--solve") {
            settings.solve = true;
            continue;
        }
        // A smaller search for a quicker check (the tests'), or a larger one for more proofs.
        if (arg == "--positions") {
            // A missing number and an unreadable one both end up empty here, so they share one
            // message.
            std::optional<int> value = i + 1 < argc ? PositionsArgument(argv[i + 1]) : std::nullopt;
            if (!value) {
                err << "levels check: --positions takes a number from 1 to " << kMaxCheckPositions << "\n" << LevelsUsageText();
                return 2;
            }
            settings.positions = *value;
            ++i;
            continue;
        }
        // Anything else dash-led is a mistake rather than a file name.
        if (arg.starts_with("-")) {
            err << "levels check: unknown option " << arg << "\n" << LevelsUsageText();
            return 2;
        }
        files.emplace_back(arg);
    }
    // Filled in only after all the arguments are read, so naming any file leaves the default
    // catalogue out of the check.
    if (files.empty()) files.push_back(DefaultCataloguePath());
    CheckTotals totals;
    for (const std::string& file : files) CheckFile(file, settings, out, totals);
    out << Summary(totals, settings.solve) << '\n';
    return totals.errors == 0 ? 0 : 1;
}

// Writes through a temporary file in the same folder and a rename, so a file is either the
// old one or the whole new one, and a link in its place is replaced rather than followed.
bool WriteWhole(const std::filesystem::path& path, const std::string& text, std::ostream& out) {
    std::filesystem::path temporary = path;
    // The suffix is added to the whole name, so "a.json" is written as "a.json.writing". Staying
    // in the same folder keeps the rename within one file system, where it can replace the old
    // file in one step.
    temporary += ".writing";
    {
        // The inner block closes the stream before the rename, which matters on Windows, where a
        // file still open usually cannot be renamed.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        // Flushed before the test, since a full disk may show only when the buffered text is
        // really written.
        file.flush();
        if (!file) {
            out << "error: cannot write " << temporary.string() << '\n';
            // The overload with an error code does not throw, so a failed clean-up cannot hide the
            // write error just reported.
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        out << "error: cannot write " << path.string() << ": " << ec.message() << '\n';
        // This call overwrites ec, so the message above has to be printed first.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

bool MakeFolder(const std::filesystem::path& folder, std::ostream& out) {
    std::error_code ec;
    // create_directories also returns false for a folder that is already there, so its result is
    // ignored. The error code and the is_directory test decide instead.
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        out << "error: cannot make the folder " << folder.string() << (ec ? ": " + ec.message() : "") << '\n';
        return false;
    }
    return true;
}

// Returns the exit code for bad usage, so a caller can report and leave in one statement.
int UsageError(const std::string& message, std::ostream& err) {
    err << message << "\n" << LevelsUsageText();
    return 2;
}

// An empty outFolder means that none was given, and RunGenerate then uses the recipe's own output
// folder.
struct GenerateArguments {
    std::string recipePath;
    std::string outFolder;
    bool force = false;
};

// The words after "levels generate"; the usage error's exit code when they are wrong.
std::optional<int> ReadGenerateArguments(int argc, const char* const* argv, GenerateArguments& args,
                                         std::ostream& err) {
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--force") {
            args.force = true;
        } else if (arg == "--out") {
            if (i + 1 >= argc) return UsageError("levels generate: --out needs a folder", err);
            // The next word is taken as it stands, even if it starts with a dash. Advancing i
            // keeps it from being read again as the recipe.
            args.outFolder = argv[++i];
        } else if (arg.starts_with("-")) {
            return UsageError("levels generate: unknown option " + std::string(arg), err);
        } else if (!args.recipePath.empty()) {
            return UsageError("levels generate: one recipe at a time", err);
        } else {
            args.recipePath = arg;
        }
    }
    if (args.recipePath.empty()) return UsageError("levels generate: missing the recipe file", err);
    return std::nullopt;
}

// Without --force no level file the recipe would write may exist already.
bool NothingInTheWay(const LevelRecipe& recipe, const std::filesystem::path& folder, std::ostream& out) {
    for (int i = 0; i < recipe.count; ++i) {
        std::string digits = std::to_string(recipe.firstNumber + i);
        // Numbers are padded to three digits: prefix "level", first number 7 and count 2 give
        // level007.json and level008.json, while 1000 stays as it is. These names have to agree
        // with the generator's fileName, or the wrong files are looked for.
        if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
        std::filesystem::path file = folder / (recipe.filePrefix + digits + ".json");
        std::error_code ec;
        // symlink_status does not follow links, so a link whose target is gone still counts as a
        // file in the way.
        if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
            out << "error: " << file.string() << " exists; --force replaces it\n";
            return false;
        }
    }
    return true;
}

int RunGenerate(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    GenerateArguments args;
    if (std::optional<int> usage = ReadGenerateArguments(argc, argv, args, err)) return *usage;

    namespace fs = std::filesystem;
    std::string label = fs::path(args.recipePath).filename().string();
    // A path that ends in a slash has no file name, so the whole path serves as the label.
    RecipeLoad load = LoadRecipeFile(args.recipePath, label.empty() ? args.recipePath : label);
    for (const LevelProblem& problem : load.problems) {
        out << (problem.isError ? "error: " : "warning: ") << problem.message << '\n';
    }
    if (!load.recipe) return 1;
    const LevelRecipe& recipe = *load.recipe;
    // The user names the folder on the command line; a recipe may only name one inside its own.
    fs::path folder =
        !args.outFolder.empty() ? fs::path(args.outFolder) : fs::path(args.recipePath).parent_path() / recipe.output;
    // A bare recipe name with an empty output leaves nothing to join, and the levels then go into
    // the current folder.
    if (folder.empty()) folder = ".";
    // Tested before the folder is made and the search starts, so a refused run costs no search
    // time and creates nothing.
    if (!args.force && !NothingInTheWay(recipe, folder, out)) return 1;
    if (!MakeFolder(folder, out)) return 1;
    bool written = true;
    // The callback writes and reports each level it is handed. It has no way to stop the
    // generator, so a failed write only clears the flag, later levels are still attempted, and the
    // exit code is settled afterwards.
    GenerationResult result = GenerateLevels(recipe, [&](const GeneratedLevel& level) {
        if (!WriteWhole(folder / level.fileName, level.text, out)) {
            written = false;
            return;
        }
        out << level.fileName << ": " << level.level.name << ": "
            << DifficultyText(MeasureDifficulty(level.level, level.result)) << '\n';
    });
    if (!written) return 1;
    int made = static_cast<int>(result.levels.size());
    out << Counted(made, "level") << " written to " << folder.string() << " (" << Counted(result.attempts, "candidate")
        << " drawn)\n";
    // Finding too few levels is an error, but those found stay on disk: 8 of 10 leaves 8 files and
    // returns 1.
    if (made < recipe.count) {
        out << "error: " << label << ": only " << made << " of " << recipe.count << " levels found in "
            << Counted(recipe.attempts, "attempt") << "; loosen the recipe or raise \"attempts\"\n";
        return 1;
    }
    return 0;
}

int RunReport(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    std::string cataloguePath;
    std::string folder = "build/levels-report";
    SolverLimits limits;
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--out") {
            if (i + 1 >= argc) return UsageError("levels report: --out needs a folder", err);
            folder = argv[++i];
        } else if (arg == "--positions") {
            // The check's search, for a picture whose proofs are the check's; the default is
            // the game's quicker one.
            std::optional<int> value = i + 1 < argc ? PositionsArgument(argv[i + 1]) : std::nullopt;
            if (!value) {
                return UsageError("levels report: --positions takes a number from 1 to " + std::to_string(kMaxCheckPositions), err);
            }
            // Replaces the default limits as a whole, including the number of positions kept.
            limits = CheckLimits(*value);
            ++i;
        } else if (arg.starts_with("-")) {
            return UsageError("levels report: unknown option " + std::string(arg), err);
        } else if (!cataloguePath.empty()) {
            return UsageError("levels report: one catalogue at a time", err);
        } else {
            cataloguePath = arg;
        }
    }
    if (cataloguePath.empty()) cataloguePath = DefaultCataloguePath();
    CatalogueLoad load = LoadCatalogue(cataloguePath, kCameraPresetCount);
    for (const LevelProblem& problem : load.problems) {
        out << (problem.isError ? "error: " : "warning: ") << problem.message << '\n';
    }
    // Unlike the check, the report does not fall back to loading levels one by one, so an invalid
    // catalogue writes nothing.
    if (!load.catalogue) return 1;
    std::vector<ReportLevel> levels = MeasureCatalogue(*load.catalogue, limits);
    namespace fs = std::filesystem;
    if (!MakeFolder(folder, out)) return 1;
    std::string label = fs::path(cataloguePath).filename().string();
    int loop = load.catalogue->levelLoopCount;
    // The picture is written before the page that refers to it by name, so a failure here does not
    // leave a new page without its curve.
    if (!WriteWhole(fs::path(folder) / "curve.svg", CurveSvg(levels, loop), out)) return 1;
    if (!WriteWhole(fs::path(folder) / "index.html", ReportHtml(levels, loop, label, "curve.svg"), out)) return 1;
    // Unsolved levels do not hold the report back: both files are already written, and the count
    // only turns the exit code to 1.
    int unsolved = static_cast<int>(std::count_if(levels.begin(), levels.end(), [](const ReportLevel& l) { return !l.solved; }));
    for (const ReportLevel& l : levels) {
        if (!l.solved) out << "error: " << l.file << ": not shown winnable\n";
    }
    out << Counted(static_cast<int>(levels.size()), "level") << " measured; wrote "
        << (fs::path(folder) / "index.html").string() << " and " << (fs::path(folder) / "curve.svg").string() << '\n';
    return unsolved == 0 ? 0 : 1;
}

}  // namespace

// The default limit of positions and the report folder are spelled out in this text, so a change
// to kCheckPositions or to the folder in RunReport has to be repeated here.
std::string LevelsUsageText() {
    return "Usage: quayside levels check [--solve] [--positions N] [FILE...]\n"
           "       quayside levels generate RECIPE [--out DIR] [--force]\n"
           "       quayside levels report [CATALOGUE] [--out DIR] [--positions N]\n"
           "\n"
           "check: checks level files and catalogues and prints every problem found. Without a\n"
           "FILE it checks the game's catalogue and all its levels. With --solve it also searches\n"
           "each valid level for a winning sequence of moves within its budgets, prints the best\n"
           "one found and the level's difficulty; a level that cannot be shown winnable is an error.\n"
           "--positions N sets the search's limit of positions tried per level (25000000).\n"
           "generate: draws levels from a recipe and writes those shown winnable within their\n"
           "budgets, into DIR or the recipe's \"output\" folder; --force replaces existing files.\n"
           "report: writes the catalogue's difficulty curve, curve.svg and index.html, into DIR\n"
           "(default build/levels-report). With --positions N it searches as the check does, so\n"
           "its proofs are the check's; without, it uses the game's quicker search.\n"
           "Exit status: 0 when there are no errors (warnings allowed), 1 when there are, 2 for\n"
           "bad usage.\n";
}

int RunLevelsCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    // An empty first argument is treated like a missing one. Help that was asked for goes to out
    // with 0, while the same text after a mistake goes to err with 2.
    std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "check") return RunCheck(argc, argv, out, err);
    if (command == "generate") return RunGenerate(argc, argv, out, err);
    if (command == "report") return RunReport(argc, argv, out, err);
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
