#include "app/levels_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "flow/level_file.h"
#include "support/temp_folder.h"

namespace {
using namespace quayside;
using testing_support::TempFolder;

constexpr const char* kGoodLevel = R"({"boatColors": ["RED"], "board": ["RED RED .", "BLUE . RED"]})";

struct CommandRun {
    int code = -1;
    std::string out;
    std::string err;
};

CommandRun Levels(std::vector<std::string> args) {
    args.insert(args.begin(), "levels");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out;
    std::ostringstream err;
    CommandRun run;
    run.code = RunLevelsCommand(static_cast<int>(argv.size()), argv.data(), out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::string LastLine(const std::string& text) {
    std::string trimmed = text.substr(0, text.find_last_not_of('\n') + 1);
    return trimmed.substr(trimmed.find_last_of('\n') + 1);
}

class LevelsCheck : public testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("QUAYSIDE_ASSETS")) savedAssets = v;
    }
    void TearDown() override {
        if (savedAssets) {
            setenv("QUAYSIDE_ASSETS", savedAssets->c_str(), 1);
        } else {
            unsetenv("QUAYSIDE_ASSETS");
        }
    }
    TempFolder folder;
    std::optional<std::string> savedAssets;
};

TEST_F(LevelsCheck, ValidFilesExitZeroAndSaySo) {
    std::string level = folder.Write("001.json", kGoodLevel);
    folder.Write("002.json", kGoodLevel);
    std::string catalogue =
        folder.Write("catalogue.json", R"({"levelLoopCount": 1, "levels": ["001.json", "002.json"]})");
    CommandRun run = Levels({"check", catalogue, level});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out, "3 levels checked: all valid\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(LevelsCheck, WarningsArePrintedButDoNotFail) {
    std::string level = folder.Write("w.json", R"({"boatColors": ["RED"], "board": ["RED .", ". RED"], "totalCharacter": 5})");
    CommandRun run = Levels({"check", level});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out,
              "warning: w.json: totalCharacter: 5 is not 6 per boat; 1 boat carries 6\n"
              "1 level checked: all valid, 1 warning\n");
}

TEST_F(LevelsCheck, ErrorsArePrintedCountedAndExitOne) {
    std::string good = folder.Write("good.json", kGoodLevel);
    std::string bad = folder.Write("bad.json", R"({"boatColors": ["RED"], "board": ["RED GREN", "RED"], "type": 9})");
    CommandRun run = Levels({"check", good, bad});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("error: bad.json: board row 1 has 1 tokens, expected 2\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("error: bad.json: type: 9 is not a camera preset"), std::string::npos) << run.out;
    EXPECT_EQ(LastLine(run.out), "2 errors in 1 of 2 levels");
    EXPECT_EQ(run.err, "");
}

TEST_F(LevelsCheck, ACatalogueThatCannotBeReadFailsOutsideAnyLevel) {
    CommandRun run = Levels({"check", folder.Path("nothing-here.json")});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("error: nothing-here.json: cannot read"), std::string::npos) << run.out;
    EXPECT_EQ(LastLine(run.out), "1 error; 0 levels checked");
}

TEST_F(LevelsCheck, WithoutFilesChecksTheDefaultCatalogue) {
    folder.Write("levels/only.json", kGoodLevel);
    folder.Write("levels/catalogue.json", R"({"levels": ["only.json"]})");
    setenv("QUAYSIDE_ASSETS", folder.root.c_str(), 1);
    CommandRun run = Levels({"check"});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out, "1 level checked: all valid\n");
}

TEST_F(LevelsCheck, TheShippedCatalogueIsValid) {
    unsetenv("QUAYSIDE_ASSETS");
    CommandRun run = Levels({"check"});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out, "32 levels checked: all valid\n");
}

// Every shipped level can be won within its budgets with moves and time to spare: no error,
// and no warning about a tight budget either. One test per level, so they run side by side.
std::vector<std::string> ShippedLevelFiles() {
    std::vector<std::string> files;
    CatalogueLoad load = LoadCatalogue(DefaultCataloguePath(), kCameraPresetCount);
    if (load.catalogue) {
        for (const LevelData& level : load.catalogue->levels) files.push_back(level.file);
    }
    return files;
}

class ShippedLevel : public testing::TestWithParam<std::string> {};

TEST_P(ShippedLevel, IsWinnableWithRoomToSpare) {
    std::string catalogue = DefaultCataloguePath();
    std::string file = catalogue.substr(0, catalogue.find_last_of('/') + 1) + GetParam();
    CommandRun run = Levels({"check", "--solve", file});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out.find(GetParam() + ": solved in "), 0u) << run.out;
    EXPECT_EQ(LastLine(run.out), "1 level checked: all valid, all winnable") << run.out;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ShippedLevel, testing::ValuesIn(ShippedLevelFiles()),
                         [](const testing::TestParamInfo<std::string>& param) {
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
    EXPECT_EQ(run.out,
              "error: tied.json: cannot be won: no sequence of moves wins it within its budgets\n"
              "1 error in 1 of 1 level\n");
}

TEST_F(LevelsCheck, SolveWarnsAboutBudgetsWithoutRoomToSpare) {
    // Two drags win it: the budget must leave a spare move beyond the last one, which fails the level.
    std::string level = folder.Write(
        "tight.json",
        R"({"boatColors": ["RED"], "board": ["RED . RED", "BLUE . BLUE", ". RED ."], "moveCount": 3, "levelTimeBySeconds": 15})");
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
    EXPECT_NE(run.out.find(", 1 spare move, 4.0 spare seconds\n"), std::string::npos) << run.out;
    EXPECT_EQ(LastLine(run.out), "1 level checked: all valid, all winnable, 2 warnings");
}

TEST_F(LevelsCheck, SolveStillSearchesTheGoodLevelsOfABrokenCatalogue) {
    folder.Write("good.json", kGoodLevel);
    folder.Write("bad.json", R"({"boatColors": ["RED"], "board": ["RED GREN", "RED ."]})");
    std::string catalogue = folder.Write("catalogue.json", R"({"levels": ["bad.json", "good.json"]})");
    CommandRun run = Levels({"check", "--solve", catalogue});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("error: bad.json: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("good.json: solved in 1 move: "), std::string::npos) << run.out;
    EXPECT_EQ(LastLine(run.out), "1 error in 1 of 2 levels");
}

TEST(LevelsCommand, BadUsageExitsTwoWithTheUsage) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{}, "levels: missing subcommand"},
        {{"verify"}, "levels: unknown subcommand verify"},
        {{"check", "--solver"}, "levels check: unknown option --solver"},
        {{"check", "a.json", "-v"}, "levels check: unknown option -v"},
    };
    for (const Case& c : cases) {
        CommandRun run = Levels(c.args);
        EXPECT_EQ(run.code, 2) << c.message;
        EXPECT_EQ(run.out, "") << c.message << ": nothing is checked";
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Usage: quayside levels check [--solve] [FILE...]"), std::string::npos) << run.err;
    }
}

TEST(LevelsCommand, HelpGoesToStandardOutput) {
    CommandRun run = Levels({"--help"});
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.out.find("Usage: quayside levels check"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

}  // namespace
