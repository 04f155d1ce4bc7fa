/*
 * Runs the levels command inside the test process and checks its exit code and what it writes to
 * each stream. Levels() hands the arguments to RunLevelsCommand and captures the result, so tests
 * mostly write files into a temporary folder, run a subcommand and compare text. The exit codes
 * are a contract throughout: 0 for success, 1 when the input or the work fails, and 2 for wrong
 * usage. The check tests cover validation and the solver, and further down generate and report are
 * run on small inputs and on the shipped catalogue. The environment variable QUAYSIDE_ASSETS is
 * the state they share, as it decides where the default catalogue is found.
 */
#include "app/levels_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "flow/level_file.h"
#include "support/sanitized.h"
#include "support/temp_folder.h"

namespace {
using namespace quayside;
using testing_support::TempFolder;

constexpr const char* kGoodLevel = R"({"boatColors": ["RED"], "board": ["RED RED .", "BLUE . RED"]})";

struct CommandRun {
    // Starts at a value that none of the tests expect, so a result that was never filled in cannot
    // pass.
    int code = -1;
    std::string out;
    std::string err;
};

// Puts the command's name in front, as argv[0], so callers list only what follows it.
CommandRun Levels(std::vector<std::string> args) {
    args.insert(args.begin(), "levels");
    std::vector<const char*> argv;
    // The pointers are taken after the insert, which may move the strings. No null pointer ends
    // the list, so the command has to go by the count.
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out;
    std::ostringstream err;
    CommandRun run;
    run.code = RunLevelsCommand(static_cast<int>(argv.size()), argv.data(), out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// Trailing newlines are cut first, or the last line would always be empty. Text without any
// newline comes back whole, because npos + 1 wraps to 0, and empty text gives an empty string.
std::string LastLine(const std::string& text) {
    std::string trimmed = text.substr(0, text.find_last_not_of('\n') + 1);
    return trimmed.substr(trimmed.find_last_of('\n') + 1);
}

// Puts QUAYSIDE_ASSETS back after each test, so a test may set or unset it freely without changing
// what later tests in the same process see.
class LevelsCheck : public testing::Test {
protected:
    void SetUp() override {
        // The value is copied because a later setenv or unsetenv may invalidate the pointer that
        // getenv returned.
        if (const char* v = std::getenv("QUAYSIDE_ASSETS")) savedAssets = v;
    }
    void TearDown() override {
        if (savedAssets) {
            setenv("QUAYSIDE_ASSETS", savedAssets->c_str(), 1);
        } else {
            // A variable that was absent before must be absent again. Setting it to an empty
            // string would not be the same.
            unsetenv("QUAYSIDE_ASSETS");
        }
    }
    TempFolder folder;
    // Empty means the variable was not set at all, which is different from being set to an empty
    // value.
    std::optional<std::string> savedAssets;
};

TEST_F(LevelsCheck, ValidFilesExitZeroAndSaySo) {
    std::string level = folder.Write("001.json", kGoodLevel);
    folder.Write("002.json", kGoodLevel);
    std::string catalogue =
        folder.Write("catalogue.json", R"({"levelLoopCount": 1, "levels": ["001.json", "002.json"]})");
    // The catalogue brings two levels and 001.json is also named by itself. It is counted each
    // time, hence three.
    CommandRun run = Levels({"check", catalogue, level});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out, "3 levels checked: all valid\n");
    EXPECT_EQ(run.err, "");
}

// One boat carries 6, so 7 passengers fill it with one left over. That is odd but can be won, so
// the exit code stays 0. Too few passengers are an error, as the next test shows.
TEST_F(LevelsCheck, WarningsArePrintedButDoNotFail) {
    std::string level = folder.Write("w.json", R"({"boatColors": ["RED"], "board": ["RED .", ". RED"], "totalCharacter": 7})");
    CommandRun run = Levels({"check", level});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out,
              "warning: w.json: totalCharacter: 7 is not 6 per boat; 1 boat carries 6\n"
              "1 level checked: all valid, 1 warning\n");
}

// Too few passengers to fill every boat: the last boat would never sail.
TEST_F(LevelsCheck, ALevelWhosePassengersCannotFillEveryBoatIsAnError) {
    std::string level = folder.Write("few.json", R"({"boatColors": ["RED", "RED"], "board": ["RED .", ". RED"],
        "totalCharacter": 11})");
    CommandRun run = Levels({"check", level});
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_NE(run.out.find("error: few.json: totalCharacter: 11 passengers cannot fill 2 boats; each sails with 6, "
                           "so at least 12 are needed\n"),
              std::string::npos)
        << run.out;
}

TEST_F(LevelsCheck, ErrorsArePrintedCountedAndExitOne) {
    std::string good = folder.Write("good.json", kGoodLevel);
    // Row 1 has one token where row 0 has two, and type 9 is out of range. Those are the two
    // errors counted below; the unknown colour GREN adds no third one to the total.
    std::string bad = folder.Write("bad.json", R"({"boatColors": ["RED"], "board": ["RED GREN", "RED"], "type": 9})");
    CommandRun run = Levels({"check", good, bad});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("error: bad.json: board row 1 has 1 tokens, expected 2\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("error: bad.json: type: 9 is not a camera preset"), std::string::npos) << run.out;
    // The summary counts errors and faulty levels separately: both errors belong to the one bad
    // file.
    EXPECT_EQ(LastLine(run.out), "2 errors in 1 of 2 levels");
    EXPECT_EQ(run.err, "");
}

TEST_F(LevelsCheck, ACatalogueThatCannotBeReadFailsOutsideAnyLevel) {
    CommandRun run = Levels({"check", folder.Path("nothing-here.json")});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("error: nothing-here.json: cannot read"), std::string::npos) << run.out;
    // A file that cannot be read is an error but not a level, so the count of checked levels stays
    // at 0.
    EXPECT_EQ(LastLine(run.out), "1 error; 0 levels checked");
}

TEST_F(LevelsCheck, WithoutFilesChecksTheDefaultCatalogue) {
    folder.Write("levels/only.json", kGoodLevel);
    folder.Write("levels/catalogue.json", R"({"levels": ["only.json"]})");
    // The default catalogue is looked up as levels/catalogue.json below this folder. The command
    // runs in this process, so it sees the change at once.
    setenv("QUAYSIDE_ASSETS", folder.root.c_str(), 1);
    CommandRun run = Levels({"check"});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out, "1 level checked: all valid\n");
}

TEST_F(LevelsCheck, TheShippedCatalogueIsValid) {
    // A value left over from the caller's environment would lead the check to some other
    // catalogue.
    unsetenv("QUAYSIDE_ASSETS");
    CommandRun run = Levels({"check"});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out, "100 levels checked: all valid\n");
}

// Every shipped level can be won within its budgets with moves and time to spare: no error,
// and no warning about a tight budget either. One test per level, so they run side by side.
// Under the sanitizers, whose solver is some twenty times slower, the first 32 stand in for
// them all; the release build searches every one.
constexpr std::size_t kSanitizedShippedLevels = 32;

// Called while the test program registers its tests, before any fixture has run, so it sees the
// environment as the process was started. A catalogue that does not load gives an empty list and
// not a failure here.
std::vector<std::string> ShippedLevelFiles() {
    std::vector<std::string> files;
    CatalogueLoad load = LoadCatalogue(DefaultCataloguePath(), kCameraPresetCount);
    if (load.catalogue) {
        for (const LevelData& level : load.catalogue->levels) {
            // The size is checked before the file is added, so exactly 32 are kept.
            if (testing_support::kSanitized && files.size() == kSanitizedShippedLevels) break;
            files.push_back(level.file);
        }
    }
    return files;
}

class ShippedLevel : public testing::TestWithParam<std::string> {};

TEST_P(ShippedLevel, IsWinnableWithRoomToSpare) {
    std::string catalogue = DefaultCataloguePath();
    // The catalogue lists bare file names, so each is joined to the catalogue's folder, including
    // its final slash.
    std::string file = catalogue.substr(0, catalogue.find_last_of('/') + 1) + GetParam();
    // The check's own limit takes a minute or two on each level it cannot prove; a smaller
    // search shows the same: a win within the budgets, with room to spare.
    CommandRun run = Levels({"check", "--solve", "--positions", "3000000", file});
    EXPECT_EQ(run.code, 0) << run.out;
    // Position 0 means that the solved line comes first, with no error or warning printed ahead of
    // it.
    EXPECT_EQ(run.out.find(GetParam() + ": solved in "), 0u) << run.out;
    // A warning would add its count to the end of this line, so the exact match also rules out
    // tight budgets.
    EXPECT_EQ(LastLine(run.out), "1 level checked: all valid, all winnable") << run.out;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ShippedLevel, testing::ValuesIn(ShippedLevelFiles()),
                         [](const testing::TestParamInfo<std::string>& param) {
                             // Test names may not contain a dot, so the extension is dropped:
                             // 001.json becomes Level001.
                             return "Level" + param.param.substr(0, param.param.find('.'));
                         });

TEST_F(LevelsCheck, SolvePrintsTheMovesOfEachLevel) {
    std::string level = folder.Write("one.json", R"({"boatColors": ["BLUE"], "board": ["BLUE . RED", ". BLUE RED"]})");
    CommandRun run = Levels({"check", "--solve", level});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1),
              "one.json: solved in 1 move: 0 0 -> 1 0 (fewest possible; about 9.0 s)\n");
    // How many positions the search tried is the solver's own affair; the rest is the level's.
    std::string difficulty = run.out.substr(run.out.find('\n') + 1);
    EXPECT_EQ(difficulty.find("  difficulty "), 0u) << difficulty;
    EXPECT_NE(difficulty.find(": 1 move (fewest), "), std::string::npos) << difficulty;
    EXPECT_NE(difficulty.find(" positions searched, branching "), std::string::npos) << difficulty;
    EXPECT_NE(difficulty.find(", no move budget, no clock\n"), std::string::npos) << difficulty;
    EXPECT_EQ(LastLine(run.out), "1 level checked: all valid, all winnable");
}

TEST_F(LevelsCheck, SolveFailsOnALevelThatCannotBeWon) {
    // The only other red cube is tied above a blue one in its line, so no line can be all red.
    std::string level = folder.Write(
        "tied.json", R"({"boatColors": ["RED"], "board": ["RED RED .", ". BLUE ."], "groups": [{"cubes": [[1, 0], [1, 1]]}]})");
    CommandRun run = Levels({"check", "--solve", level});
    EXPECT_EQ(run.code, 1) << run.out;
    // The whole output is compared, so an unwinnable level must print neither moves nor a
    // difficulty line.
    EXPECT_EQ(run.out,
              "error: tied.json: cannot be won: no sequence of moves wins it within its budgets\n"
              "1 error in 1 of 1 level\n");
}

TEST_F(LevelsCheck, SolveWarnsAboutBudgetsWithoutRoomToSpare) {
    // Two drags win it: the budget must leave a spare move beyond the last one, which fails the level.
    std::string level = folder.Write(
        "tight.json",
        R"({"boatColors": ["RED"], "board": ["RED . RED", "BLUE . BLUE", ". RED ."], "moveCount": 3, "levelTimeBySeconds": 15})");
    // The best win takes 2 moves and about 11 seconds. Of 3 moves 1 is left where 2 are wanted,
    // and 1.5 x 11 = 16.5 seconds is more than the 15 given, so both budgets draw a warning. The
    // level can still be won, so the exit code is 0.
    CommandRun run = Levels({"check", "--solve", level});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("warning: tight.json: moveCount 3 leaves 1 move to spare over the best win found; give at "
                           "least 2\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("warning: tight.json: levelTimeBySeconds 15.0 is less than 1.5 times the best win's "
                           "estimated 11.0 s\n"),
              std::string::npos)
        << run.out;
    // The figures follow from the same win: 3 - 2 = 1 move and 15 - 11 = 4 seconds.
    EXPECT_NE(run.out.find(", 1 spare move, 4.0 spare seconds\n"), std::string::npos) << run.out;
    EXPECT_EQ(LastLine(run.out), "1 level checked: all valid, all winnable, 2 warnings");
}

TEST_F(LevelsCheck, SolveStillSearchesTheGoodLevelsOfABrokenCatalogue) {
    folder.Write("good.json", kGoodLevel);
    folder.Write("bad.json", R"({"boatColors": ["RED"], "board": ["RED GREN", "RED ."]})");
    std::string catalogue = folder.Write("catalogue.json", R"({"levels": ["bad.json", "good.json"]})");
    // The broken level comes first in the catalogue, so the search has to carry on past it to
    // reach the good one.
    CommandRun run = Levels({"check", "--solve", catalogue});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("error: bad.json: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("good.json: solved in 1 move: "), std::string::npos) << run.out;
    EXPECT_EQ(LastLine(run.out), "1 error in 1 of 2 levels");
}

TEST(LevelsCommand, BadUsageExitsTwoWithTheUsage) {
    struct Case {
        std::vector<std::string> args;
        // The messages about --positions stop before the upper limit, so that limit can change
        // without touching these cases.
        const char* message;
    };
    const std::vector<Case> cases = {
        {{}, "levels: missing subcommand"},
        {{"verify"}, "levels: unknown subcommand verify"},
        {{"check", "--solver"}, "levels check: unknown option --solver"},
        {{"check", "a.json", "-v"}, "levels check: unknown option -v"},
        {{"check", "--solve", "--positions"}, "levels check: --positions takes a number from 1 to"},
        {{"check", "--solve", "--positions", "0"}, "levels check: --positions takes a number from 1 to"},
        {{"check", "--solve", "--positions", "many"}, "levels check: --positions takes a number from 1 to"},
    };
    for (const Case& c : cases) {
        CommandRun run = Levels(c.args);
        EXPECT_EQ(run.code, 2) << c.message;
        // The arguments have to be judged as a whole before any work starts, even when a file name
        // comes before the bad option.
        EXPECT_EQ(run.out, "") << c.message << ": nothing is checked";
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Usage: quayside levels check [--solve] [--positions N] [FILE...]"), std::string::npos) << run.err;
    }
}

// Help that was asked for is a result, so it goes to standard output with code 0. The same usage
// text after a mistake goes to the error stream with code 2.
TEST(LevelsCommand, HelpGoesToStandardOutput) {
    CommandRun run = Levels({"--help"});
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.out.find("Usage: quayside levels check"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

}  // namespace

namespace {
using namespace quayside;
using testing_support::TempFolder;

// Reads the bytes unchanged, so files can be compared exactly. A missing file gives an empty
// string and no error, so a caller that compares two files must also check that they are not
// empty.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Moves on by one character after each match, so overlapping matches count too.
std::size_t Occurrences(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// With two levels starting at number 7, the files are 007.json and 008.json. The output folder is
// relative to the recipe, so they land in made/ beside it. The small board and the low solver
// limit keep the search short.
constexpr const char* kSmallRecipe = R"({
    "seed": 3, "count": 2, "output": "made", "name": "Trial", "firstNumber": 7,
    "board": {"lines": 3, "rows": 3},
    "boats": {"count": 2, "colors": ["RED", "BLUE"]},
    "moves": {"spare": 2}, "attempts": 40, "solverPositions": 50000
})";

TEST(LevelsGenerate, WritesTheSameLevelsTwiceAndRefusesToOverwriteUnasked) {
    TempFolder folder;
    std::string recipe = folder.Write("recipe.json", kSmallRecipe);
    CommandRun first = Levels({"generate", recipe});
    ASSERT_EQ(first.code, 0) << first.out << first.err;
    EXPECT_NE(first.out.find("007.json: Trial 7: difficulty "), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("2 levels written to " + folder.Path("made")), std::string::npos) << first.out;
    // The second run needs its own folder, since existing files are not replaced unasked. The
    // fixed seed must give the same bytes again.
    CommandRun second = Levels({"generate", recipe, "--out", folder.Path("again")});
    ASSERT_EQ(second.code, 0) << second.out;
    for (const char* file : {"007.json", "008.json"}) {
        std::string made = ReadText(folder.Path(std::string("made/") + file));
        // Two missing files would compare as equal, so the first one is checked for content.
        EXPECT_FALSE(made.empty()) << file;
        EXPECT_EQ(made, ReadText(folder.Path(std::string("again/") + file))) << file;
    }
    // The files check clean and are winnable as written.
    CommandRun check = Levels({"check", "--solve", folder.Path("made/007.json"), folder.Path("made/008.json")});
    EXPECT_EQ(check.code, 0) << check.out;
    EXPECT_EQ(LastLine(check.out), "2 levels checked: all valid, all winnable") << check.out;

    CommandRun refused = Levels({"generate", recipe});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.out.find("error: " + folder.Path("made/007.json") + " exists; --force replaces it"),
              std::string::npos)
        << refused.out;
    CommandRun forced = Levels({"generate", recipe, "--force"});
    EXPECT_EQ(forced.code, 0) << forced.out;
    // No half-written file under the temporary name may be left after a replacement.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("made/007.json.writing")));
}

TEST(LevelsGenerate, ABadRecipeOrAnUnmetOneExitsOneAndBadUsageTwo) {
    TempFolder folder;
    std::string escaping = folder.Write(
        "escape.json", R"({"board": {"lines": 3, "rows": 3}, "boatColors": ["RED"], "output": "../../outside"})");
    CommandRun run = Levels({"generate", escaping});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("error: escape.json: output: \"../../outside\" leaves the recipe's folder"), std::string::npos)
        << run.out;
    // Two steps up from the recipe's folder is where the output would have gone. The refusal must
    // come before anything is created there.
    EXPECT_FALSE(std::filesystem::exists(folder.root.parent_path().parent_path() / "outside"));

    // Three attempts on a 3 x 3 board are asked for a level that needs at least 30 moves. No count
    // is given, so one level is wanted, and the message reports 0 of 1.
    std::string unmet = folder.Write("unmet.json", R"({"board": {"lines": 3, "rows": 3}, "boatColors": ["RED"],
        "fewestMoves": {"min": 30}, "attempts": 3, "solverPositions": 1000})");
    run = Levels({"generate", unmet, "--out", folder.Path("none")});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("error: unmet.json: only 0 of 1 levels found in 3 attempts"), std::string::npos) << run.out;

    run = Levels({"generate", folder.Path("missing.json")});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("error: missing.json: cannot read"), std::string::npos) << run.out;

    // Tries a missing recipe, too many files, an option without its value, unknown options, zero,
    // and a number with a letter after it. That last one shows that the whole argument must be a
    // number, not just its beginning.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"generate"}, {"generate", "a.json", "b.json"}, {"generate", "a.json", "--out"}, {"generate", "-x"},
             {"report", "--bogus"}, {"report", "a.json", "b.json"}, {"report", "--positions", "0"},
             {"report", "--positions", "5x"}, {"check", "--solve", "--positions", "5x"}, {"check", "--positions"}}) {
        CommandRun bad = Levels(args);
        EXPECT_EQ(bad.code, 2) << args.back();
        EXPECT_NE(bad.err.find("Usage: quayside levels"), std::string::npos);
    }
}

TEST(LevelsReport, DrawsEachLevelAndMarksWhereEachMechanicFirstAppears) {
    TempFolder folder;
    folder.Write("1.json", R"({"name": "One", "boatColors": ["RED"], "board": ["RED RED .", "BLUE . RED"]})");
    // The name holds the characters that would break the SVG and the page if they were written as
    // they are. This is also the only level with a move budget.
    folder.Write("2.json", R"({"name": "Two <&>", "boatColors": ["RED", "BLUE"], "moveCount": 9,
        "board": ["RED BLUE . BLUE", "BLUE RED . RED"], "groups": [{"cubes": [[0, 0], [0, 1]]}]})");
    folder.Write("3.json", R"({"name": "Three", "boatColors": ["BLUE"], "levelTimeBySeconds": 60,
        "board": ["BLUE . RED", ". BLUE -"], "spawners": [{"cell": [2, 0], "cubes": ["BLUE"]}]})");
    std::string catalogue = folder.Write("catalogue.json", R"({"levelLoopCount": 2, "levels": ["1.json", "2.json", "3.json"]})");
    CommandRun run = Levels({"report", catalogue, "--out", folder.Path("report")});
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_EQ(LastLine(run.out), "3 levels measured; wrote " + folder.Path("report/index.html") + " and " +
                                     folder.Path("report/curve.svg"));
    std::string svg = ReadText(folder.Path("report/curve.svg"));
    EXPECT_EQ(svg.find("<svg "), 0u);
    EXPECT_EQ(Occurrences(svg, "<rect class=\"level\""), 3u);
    // Only the second level sets moveCount, so there is a single budget line for three bars.
    EXPECT_EQ(Occurrences(svg, "<line class=\"budget\""), 1u);
    EXPECT_NE(svg.find("Two &lt;&amp;&gt;"), std::string::npos) << "names are escaped";
    // In catalogue order: level 1 has a cube no boat takes; level 2 brings the loop, the second boat, groups, the budget, a wider board.
    std::vector<std::string> marks;
    // Takes the text between the end of the opening tag and the next tag. One element can carry
    // several marks separated by a comma and a space, so the loop cuts them off one by one and the
    // rest is the last mark.
    for (std::size_t at = svg.find("class=\"first\""); at != std::string::npos; at = svg.find("class=\"first\"", at + 1)) {
        std::size_t start = svg.find('>', at) + 1;
        std::string label = svg.substr(start, svg.find('<', start) - start);
        for (std::size_t comma; (comma = label.find(", ")) != std::string::npos; label.erase(0, comma + 2)) {
            marks.push_back(label.substr(0, comma));
        }
        marks.push_back(label);
    }
    // A mechanic is marked only where it first appears: the red cubes no boat takes in level 3
    // give no second stray cubes mark. The multiplication sign is written as its UTF-8 bytes, and
    // the literal is split after it because the digit 2 would otherwise be read as part of the hex
    // escape.
    EXPECT_EQ(marks, (std::vector<std::string>{"stray cubes", "loop starts", "second boat", "linked groups", "move budget",
                                               "4\xC3\x97" "2 board", "spawners", "clock",
                                               "uneven lines"}));
    std::string html = ReadText(folder.Path("report/index.html"));
    EXPECT_NE(html.find("<img src=\"curve.svg\""), std::string::npos);
    EXPECT_EQ(Occurrences(html, "<tr><td>"), 3u);
    EXPECT_NE(html.find("<td class=\"t\">3.json</td><td class=\"t\">Three</td>"), std::string::npos) << html;
}

// The shipped catalogue's curve, kept in the build folder for a person to look at. Under the
// sanitizers, whose solver is slow, the first levels stand in for the catalogue.
TEST(LevelsReport, TheShippedCatalogueIsDrawnAndKeptInTheBuildFolder) {
    // The report goes next to the built executable and not into a temporary folder, so it is still
    // there after the test.
    std::string build = std::filesystem::path(QUAYSIDE_BINARY).parent_path().string();
    std::string catalogue = DefaultCataloguePath();
    // Declared outside the block because the copied files are still read by the report after the
    // block ends.
    TempFolder part;
    if (testing_support::kSanitized) {
        std::string folder = catalogue.substr(0, catalogue.find_last_of('/') + 1);
        std::string list;
        for (const char* file : {"001.json", "002.json", "003.json", "004.json", "005.json", "006.json"}) {
            part.Write(file, ReadText(folder + file));
            list += std::string(list.empty() ? "" : ", ") + "\"" + file + "\"";
        }
        // The shortened catalogue gets its own loop start within its six levels. Together they
        // have to show every mechanic looked for below, so a change to these shipped files can
        // affect this test.
        catalogue = part.Write("catalogue.json", "{\"levelLoopCount\": 4, \"levels\": [" + list + "]}");
    }
    CatalogueLoad load = LoadCatalogue(catalogue, kCameraPresetCount);
    ASSERT_TRUE(load.catalogue);
    // The expected count comes from the loaded catalogue, so levels can be added without changing
    // this test.
    std::size_t count = load.catalogue->levels.size();
    CommandRun run = Levels({"report", catalogue, "--out", build + "/levels-report"});
    ASSERT_EQ(run.code, 0) << run.out;
    std::string svg = ReadText(build + "/levels-report/curve.svg");
    EXPECT_EQ(Occurrences(svg, "<rect class=\"level\""), count);
    for (const char* mechanic : {"second boat", "linked groups", "spawners", "clock", "move budget", "loop starts"}) {
        EXPECT_NE(svg.find(mechanic), std::string::npos) << mechanic;
    }
    EXPECT_EQ(Occurrences(ReadText(build + "/levels-report/index.html"), "<tr><td>"), count);
    // The curve rises: each quarter of the catalogue is harder on average than the one before.
    std::vector<double> scores;
    for (std::size_t at = svg.find(": difficulty "); at != std::string::npos; at = svg.find(": difficulty ", at + 1)) {
        // The marker is 13 characters long, so the number starts right after it. The conversion
        // stops at the first character that is not part of a number.
        scores.push_back(std::stod(svg.substr(at + 13)));
    }
    // Stops here if a score is missing, since the loop below indexes the scores by level.
    ASSERT_EQ(scores.size(), count);
    // With 100 levels each quarter has 25. If the count does not divide by four, the last one to
    // three levels are left out of the comparison.
    std::size_t quarter = count / 4;
    double previous = 0;
    // The loop does not run at all under the sanitizers, as six levels say nothing about the whole
    // curve. The first quarter is compared with 0, so its average only has to be positive.
    for (std::size_t q = 0; q < 4 && !testing_support::kSanitized; ++q) {
        double sum = 0;
        for (std::size_t i = q * quarter; i < (q + 1) * quarter; ++i) sum += scores[i];
        EXPECT_GT(sum / static_cast<double>(quarter), previous) << "quarter " << q + 1;
        previous = sum / static_cast<double>(quarter);
    }
}

}  // namespace
