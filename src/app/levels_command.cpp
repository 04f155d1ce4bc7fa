#include "app/levels_command.h"

#include <ostream>
#include <string_view>
#include <vector>

#include "flow/level_file.h"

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

void CheckFile(const std::string& path, std::ostream& out, CheckTotals& totals) {
    CatalogueLoad load = LoadCatalogue(path, kCameraPresetCount);
    for (const LevelProblem& problem : load.problems) {
        out << (problem.isError ? "error: " : "warning: ") << problem.message << '\n';
        ++(problem.isError ? totals.errors : totals.warnings);
    }
    totals.levels += load.levelCount;
    totals.failedLevels += load.failedLevelCount;
}

std::string Summary(const CheckTotals& t) {
    if (t.errors == 0) {
        std::string text = Counted(t.levels, "level") + " checked: all valid";
        if (t.warnings > 0) text += ", " + Counted(t.warnings, "warning");
        return text;
    }
    // Errors of a catalogue itself (unreadable, empty) belong to no level.
    if (t.failedLevels == 0) return Counted(t.errors, "error") + "; " + Counted(t.levels, "level") + " checked";
    return Counted(t.errors, "error") + " in " + std::to_string(t.failedLevels) + " of " + Counted(t.levels, "level");
}

int RunCheck(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files;
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        // No options yet; anything dash-led is a mistake rather than a file name.
        if (arg.starts_with("-")) {
            err << "levels check: unknown option " << arg << "\n" << LevelsUsageText();
            return 2;
        }
        files.emplace_back(arg);
    }
    if (files.empty()) files.push_back(DefaultCataloguePath());
    CheckTotals totals;
    for (const std::string& file : files) CheckFile(file, out, totals);
    out << Summary(totals) << '\n';
    return totals.errors == 0 ? 0 : 1;
}

}  // namespace

std::string LevelsUsageText() {
    return "Usage: quayside levels check [FILE...]\n"
           "\n"
           "Checks level files and catalogues and prints every problem found. Without a FILE it\n"
           "checks the game's catalogue and all its levels. Exit status: 0 when there are no\n"
           "errors (warnings allowed), 1 when there are, 2 for bad usage.\n";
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
