// The level generator and the level writer: recipes are outside input and checked as such,
// the same recipe and seed give the same levels, and every level kept is winnable as written.
#include "flow/level_generator.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "flow/level_difficulty.h"
#include "flow/level_file.h"
#include "flow/level_writer.h"

namespace {
using namespace quayside;

// Four lines of three, three boats, a pair and a spawner: small enough to solve in a moment.
constexpr const char* kRecipe = R"({
    "seed": 7, "count": 3, "name": "Draft", "firstNumber": 40,
    "board": {"lines": 4, "rows": 3},
    "boats": {"count": 3, "colors": ["RED", "BLUE", "YELLOW"]},
    "groups": [2], "spawners": {"count": 1, "cubes": 2},
    "moves": {"spare": 3}, "clock": {"factor": 2},
    "fewestMoves": {"min": 3, "max": 9}, "attempts": 60, "solverPositions": 100000
})";

// Parses the text and turns each reported problem, warnings included, into a test failure, so a
// recipe used below has to parse without a single message. On a refused recipe it hands back a
// default one instead of reading an empty optional, and the calling test runs on with the failure
// already recorded.
LevelRecipe Recipe(const std::string& text = kRecipe) {
    RecipeLoad load = ParseRecipe(text, "recipe.json");
    for (const LevelProblem& p : load.problems) ADD_FAILURE() << p.message;
    return load.recipe.value_or(LevelRecipe{});
}

// Each case pairs a recipe with a piece of the message it must cause. Only a piece is compared, so
// the wording around it may change, but the offending field and the number or name that was
// refused must stay in it.
TEST(LevelRecipe, BadRecipesAreRefusedNamingTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The counting cases rest on three cubes to a boat. Three boats need 9 cubes, which fill a 3
    // by 3 board and leave no cell free. One boat gives 3 cubes, too few for two spawners of 2,
    // which hold 4, or for two groups of 2, which link 4.
    const std::vector<Case> cases = {
        {"{", "recipe.json: not valid JSON"},
        {"[1]", "recipe.json: expected a JSON object"},
        {R"({"boatColors": ["RED"]})", "recipe.json: missing \"board\""},
        {R"({"board": {"lines": 3, "rows": 3}})", "recipe.json: missing \"boatColors\""},
        {R"({"board": {"lines": 0, "rows": 3}, "boatColors": ["RED"]})", "board.lines: 0 is outside 1..8"},
        {R"({"board": {"lines": 3, "rows": 99}, "boatColors": ["RED"]})", "board.rows: 99 is outside 1..8"},
        {R"({"board": {"lines": 3, "rows": 2.5}, "boatColors": ["RED"]})", "board.rows: expected a whole number"},
        {R"({"board": {"lines": 3, "rows": 3, "lineLengths": [3, 2]}, "boatColors": ["RED"]})",
         "board.lineLengths: expected one length per line (3)"},
        {R"({"board": {"lines": 3, "rows": 3}, "boatColors": ["RED"], "strays": {"count": 1}})",
         "strays: missing \"colors\""},
        {R"({"board": {"lines": 3, "rows": 3}, "boatColors": ["RED", "GREN"]})", "boatColors[1]: \"GREN\" is not a colour name"},
        {R"({"board": {"lines": 3, "rows": 3}, "boatColors": ["RED", "BLUE", "RED"]})",
         "board: 9 cells cannot hold 9 cubes and leave a cell free"},
        {R"({"board": {"lines": 3, "rows": 3}, "boatColors": ["RED"], "spawners": {"count": 2, "cubes": 2}})",
         "spawners: 4 waiting cubes, but the level has only 3"},
        {R"({"board": {"lines": 3, "rows": 3}, "boatColors": ["RED"], "groups": [2, 2]})",
         "groups: 4 linked cubes, more than the board's 3 cubes"},
        {R"({"board": {"lines": 3, "rows": 3}, "boats": {"count": 2, "colors": ["RED", "RED"]}})",
         "boats.colors: two boats in a row never share a colour"},
        {R"({"board": {"lines": 3, "rows": 3}, "boatColors": ["RED"], "moves": {"spare": 2, "budget": 9}})",
         "moves: give either \"budget\""},
        {R"({"board": {"lines": 3, "rows": 3}, "boatColors": ["RED"], "fewestMoves": {"min": 5, "max": 2}})",
         "fewestMoves: min is above max"},
        {R"({"board": {"lines": 3, "rows": 3}, "boatColors": ["RED"], "requireFewest": 1})",
         "requireFewest: expected true or false"},
        {R"({"board": {"lines": 3, "rows": 3}, "boatColors": ["RED"], "count": 0})", "count: 0 is outside 1..100"},
        {R"({"board": {"lines": 3, "rows": 3}, "boatColors": ["RED"], "seed": -1})", "seed: -1 is outside"},
        {R"({"board": {"lines": 3, "rows": 3}, "boatColors": ["RED"], "attempts": 1e9})", "attempts: 1000000000.0 is outside"},
        // Names that would reach outside the output folder.
        {R"({"board": {"lines": 3, "rows": 3}, "boatColors": ["RED"], "output": "../elsewhere"})",
         "output: \"../elsewhere\" leaves the recipe's folder"},
        {R"({"board": {"lines": 3, "rows": 3}, "boatColors": ["RED"], "output": "/tmp"})",
         "output: \"/tmp\" leaves the recipe's folder"},
        {R"({"board": {"lines": 3, "rows": 3}, "boatColors": ["RED"], "filePrefix": "../x"})", "filePrefix: expected"},
        {R"({"board": {"lines": 3, "rows": 3}, "boatColors": ["RED"], "filePrefix": "a/b"})", "filePrefix: expected"},
        {R"({"board": {"lines": 3, "rows": 3}, "boatColors": ["RED"], "name": "a\u0007b"})",
         "name: control characters are not allowed"},
    };
    for (const Case& c : cases) {
        RecipeLoad load = ParseRecipe(c.text, "recipe.json");
        // A refusal means no recipe at all, not one with the bad field left at a default.
        EXPECT_FALSE(load.recipe) << c.text;
        bool found = false;
        for (const LevelProblem& p : load.problems) {
            // One and the same problem has to be an error, hold the wanted piece and start with
            // the file's name. All problems are searched, since a recipe may report more than one
            // and their order is not part of the promise.
            found = found || (p.isError && p.message.find(c.message) != std::string::npos &&
                              p.message.starts_with("recipe.json: "));
        }
        // Only the first problem is printed, and the empty list is handled apart because front()
        // on an empty vector is undefined.
        EXPECT_TRUE(found) << c.text << "\nwanted: " << c.message << "\ngot: "
                           << (load.problems.empty() ? "nothing" : load.problems.front().message);
    }
}

// A field that is not known, here a misspelt plural, must not cost the whole recipe. The recipe
// comes back together with exactly one problem, marked as a warning by isError being false.
TEST(LevelRecipe, UnknownFieldsAreWarnedAboutAndTheRestIsRead) {
    RecipeLoad load = ParseRecipe(R"({"board": {"lines": 3, "rows": 3}, "boatColors": ["RED"], "spawner": 1})", "r.json");
    ASSERT_TRUE(load.recipe);
    // This has to stop the test when it fails, because the next lines index the first problem.
    ASSERT_EQ(load.problems.size(), 1u);
    EXPECT_FALSE(load.problems[0].isError);
    EXPECT_EQ(load.problems[0].message, "r.json: unknown field \"spawner\" ignored");
}

// A fixed algorithm, so a seed means the same numbers everywhere: these are SplitMix64's.
TEST(RecipeRandom, IsSplitMix64AndUnbiasedBelowABound) {
    // Both values depend on the state left by the call before: the generator starts from seed 0
    // and each Next moves it on, so another draw in front of these two would break the comparison.
    RecipeRandom random(0);
    EXPECT_EQ(random.Next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(random.Next(), 0x6E789E6AA1B965F4ull);
    std::vector<int> seen(3, 0);
    // 3000 draws over three values should give about 1000 each. The standard deviation is near 26,
    // so a margin of 120 is over four of them, and with a fixed start the counts are the same on
    // each run. A result outside 0..2 would index past the vector.
    for (int i = 0; i < 3000; ++i) ++seen[static_cast<std::size_t>(random.Below(3))];
    for (int n : seen) EXPECT_NEAR(n, 1000, 120);
}

// Runs the generator twice on one recipe object and compares file names and full texts, so state
// carried over from the first run into the second would show as a difference.
TEST(LevelGenerator, TheSameRecipeAndSeedGiveTheSameLevels) {
    LevelRecipe recipe = Recipe();
    GenerationResult first = GenerateLevels(recipe);
    GenerationResult second = GenerateLevels(recipe);
    // Both sizes are asserted before the loop, which indexes the two results side by side.
    ASSERT_EQ(first.levels.size(), 3u);
    ASSERT_EQ(second.levels.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(first.levels[i].fileName, second.levels[i].fileName);
        EXPECT_EQ(first.levels[i].text, second.levels[i].text);
    }
    // The number in the name is firstNumber plus the level's place, padded to three digits: 40 + 0
    // gives 040 and 40 + 2 gives 042.
    EXPECT_EQ(first.levels[0].fileName, "040.json");
    EXPECT_EQ(first.levels[2].fileName, "042.json");
    // Nothing but the seed changes, so a different text can only come from the draw.
    recipe.seed = 8;
    GenerationResult other = GenerateLevels(recipe);
    ASSERT_FALSE(other.levels.empty());
    EXPECT_NE(other.levels[0].text, first.levels[0].text) << "another seed, another level";
}

// What is kept follows the recipe, loads as its file says, and is winnable within the budgets
// written into it, with the spare the recipe asked for.
TEST(LevelGenerator, KeptLevelsFollowTheRecipeAndAreWinnableAsWritten) {
    LevelRecipe recipe = Recipe();
    GenerationResult result = GenerateLevels(recipe);
    ASSERT_EQ(result.levels.size(), 3u);
    // Holds the board part of each level seen so far, to catch a level kept twice.
    std::set<std::string> boards;
    for (const GeneratedLevel& kept : result.levels) {
        SCOPED_TRACE(kept.fileName);
        LevelLoad load = ParseLevel(kept.text, kept.fileName, kCameraPresetCount);
        ASSERT_TRUE(load.level);
        // Even a warning counts against a generated file. The front() call is reached only when
        // the check fails, which means the list is not empty.
        EXPECT_TRUE(load.problems.empty()) << load.problems.front().message;
        const LevelData& level = *load.level;
        // Characters 1 and 2 of "040.json" are "40", so the name must be "Draft 40", without the
        // padding zero.
        EXPECT_EQ(level.name, "Draft " + kept.fileName.substr(1, 2));
        EXPECT_EQ(level.boatColors.size(), 3u);
        // Starts at the second boat and compares each with the one before it, the same rule the
        // parser applies to a boat list given by hand.
        for (std::size_t b = 1; b < level.boatColors.size(); ++b) EXPECT_NE(level.boatColors[b], level.boatColors[b - 1]);
        // Three boats make 18, which is 6 for each boat.
        EXPECT_EQ(level.totalCharacter, 18);
        EXPECT_EQ(level.groups.size(), 1u);
        ASSERT_EQ(level.spawners.size(), 1u);
        EXPECT_EQ(level.spawners[0].cubes.size(), 2u);
        // With four lines the indexes run from 0 to 3, so the spawner has to stand on one of the
        // two outer lines.
        EXPECT_TRUE(level.spawners[0].cell.line == 0 || level.spawners[0].cell.line == 3);
        EXPECT_EQ(level.type, 0);

        // Solves the level as read back from its text, not the generator's own result, so a budget
        // or cell lost in writing would be noticed here.
        SolveResult solved = SolveLevel(level);
        ASSERT_EQ(solved.outcome, SolveOutcome::Solved);
        int moves = static_cast<int>(solved.moves.size());
        EXPECT_GE(moves, 3);
        EXPECT_LE(moves, 9);
        // The spare of 3 comes on top of the win found: a win in 5 moves needs a budget of at
        // least 8.
        EXPECT_GE(level.moveCount, moves + 3);
        EXPECT_GE(level.levelTimeBySeconds, 2.0f * solved.estimatedSeconds);
        // The clock is a multiple of five seconds as well as at least twice the estimate. For an
        // estimate of 21 seconds, 42 would meet the factor but not this check, while 45 meets
        // both.
        EXPECT_EQ(static_cast<int>(level.levelTimeBySeconds) % 5, 0);
        // The comparison starts at the board, because the names carry the level's number and whole
        // texts would therefore differ even for equal boards. The insert reports false when the
        // same text is already in the set.
        EXPECT_TRUE(boards.insert(kept.text.substr(kept.text.find("\"board\""))).second) << "a level came twice";
    }
}

TEST(LevelGenerator, ARecipeNoLevelCanMeetStopsAtItsAttempts) {
    LevelRecipe recipe = Recipe();
    // Set on the parsed recipe, so the range asks for exactly one move without going through the
    // parser.
    recipe.minMoves = recipe.maxMoves = 1;  // a one-move win on a board this full does not come
    recipe.attempts = 5;
    GenerationResult result = GenerateLevels(recipe);
    EXPECT_TRUE(result.levels.empty());
    // The recipe still asks for three levels. Reaching the attempt limit ends the run with what
    // was found, here nothing, and the count shows that all five tries were used.
    EXPECT_EQ(result.attempts, 5);
}

// With requireFewest only levels whose fewest moves the search proved are kept, within the
// same position limit and budgets as the check, and the draw stays the same for a seed. The
// limit is set so low here that the plain recipe keeps levels the search could not prove.
TEST(LevelGenerator, RequireFewestKeepsOnlyProvenLevels) {
    // Against the recipe above, the board has a fourth row and the solver may look at 2000
    // positions instead of 100000, which is what makes some searches end without a proof.
    LevelRecipe recipe = Recipe(R"({
        "seed": 7, "count": 6, "name": "Draft",
        "board": {"lines": 4, "rows": 4},
        "boats": {"count": 3, "colors": ["RED", "BLUE", "YELLOW"]},
        "groups": [2], "spawners": {"count": 1, "cubes": 2},
        "moves": {"spare": 3}, "clock": {"factor": 2},
        "fewestMoves": {"min": 3, "max": 12}, "attempts": 200, "solverPositions": 2000
    })");
    GenerationResult plain = GenerateLevels(recipe);
    ASSERT_EQ(plain.levels.size(), 6u);
    // A precondition of the test: if the plain run held proven levels only, requireFewest would
    // have nothing to reject and the comparison of attempts below would mean nothing.
    bool someUnproven = false;
    for (const GeneratedLevel& kept : plain.levels) someUnproven = someUnproven || !kept.result.isFewest;
    ASSERT_TRUE(someUnproven) << "the limit no longer leaves a level unproven; lower it";

    recipe.requireFewest = true;
    GenerationResult proven = GenerateLevels(recipe);
    GenerationResult again = GenerateLevels(recipe);
    ASSERT_EQ(proven.levels.size(), 6u);
    ASSERT_EQ(again.levels.size(), 6u);
    // Both runs draw the same candidates in the same order. The plain run filled its six places
    // with at least one unproven level, so the strict run has to go further along the draw to
    // replace it.
    EXPECT_GT(proven.attempts, plain.attempts);
    SolverLimits limits;
    // The proof must be repeated under the recipe's own limit. Another limit could prove more or
    // fewer levels than the generator did.
    limits.maxPositions = recipe.maxPositions;
    for (std::size_t i = 0; i < proven.levels.size(); ++i) {
        const GeneratedLevel& kept = proven.levels[i];
        SCOPED_TRACE(kept.fileName);
        EXPECT_EQ(kept.text, again.levels[i].text);
        EXPECT_TRUE(kept.result.isFewest);
        // Read back as written, budgets and all, the search proves it again.
        LevelLoad load = ParseLevel(kept.text, kept.fileName, kCameraPresetCount);
        ASSERT_TRUE(load.level);
        SolveResult solved = SolveLevel(*load.level, limits);
        ASSERT_EQ(solved.outcome, SolveOutcome::Solved);
        EXPECT_TRUE(solved.isFewest);
        // Equal lengths show that the budgets written into the file do not shut out the shortest
        // win: if they did, the solver would have to come back with a longer one.
        EXPECT_EQ(solved.moves.size(), kept.result.moves.size());
    }
}

// Every shipped level, written back out, reads as the same level and writes the same text again.
TEST(LevelWriter, WritesLevelsThatReadBackTheSame) {
    CatalogueLoad catalogue = LoadCatalogue(DefaultCataloguePath(), kCameraPresetCount);
    ASSERT_TRUE(catalogue.catalogue);
    // A copy of the first shipped level, altered to add a clock with a fraction and one more line
    // of two cells, so both pass through the writer whatever the shipped levels contain. The
    // catalogue itself stays as loaded.
    LevelData shaped = catalogue.catalogue->levels.front();
    shaped.levelTimeBySeconds = 12.5f;
    shaped.lines.push_back({{true, Colors::RED}, {false, Colors::None}});
    std::vector<LevelData> levels = catalogue.catalogue->levels;
    levels.push_back(shaped);
    for (const LevelData& level : levels) {
        SCOPED_TRACE(level.file);
        std::string text = LevelFileText(level);
        LevelLoad load = ParseLevel(text, level.file, kCameraPresetCount);
        ASSERT_TRUE(load.level) << text;
        const LevelData& back = *load.level;
        EXPECT_EQ(back.name, level.name);
        EXPECT_EQ(back.moveCount, level.moveCount);
        // Compared for exact equality, so the digits written must bring back the very same float,
        // for example 12.5 and not a rounded 12 or 13.
        EXPECT_EQ(back.levelTimeBySeconds, level.levelTimeBySeconds);
        EXPECT_EQ(back.type, level.type);
        EXPECT_EQ(back.boatColors, level.boatColors);
        EXPECT_EQ(back.totalCharacter, level.totalCharacter);
        EXPECT_EQ(back.tutorialIndex, level.tutorialIndex);
        EXPECT_EQ(back.lineCount(), level.lineCount());
        EXPECT_EQ(back.rowCount(), level.rowCount());
        // Only the counts of spawners and groups are compared here. A difference inside them shows
        // in the text comparison below, as far as the writer puts it into the file.
        EXPECT_EQ(back.spawners.size(), level.spawners.size());
        EXPECT_EQ(back.groups.size(), level.groups.size());
        EXPECT_EQ(LevelFileText(back), text);
    }
}

TEST(LevelDifficulty, WeighsMovesBudgetsAndTheSearch) {
    struct Case {
        int moves;
        int positions;
        int moveCount;
        float seconds;
        float estimate;
        float score;
        int spareMoves;
        float spareSeconds;
    };
    // A budget of 0 means none, and its spare is then reported as -1. With 4 moves and 10000
    // positions the base is 4 + 4 = 8. A move budget of 8 is twice the win and adds a quarter of
    // the moves, 1, giving 9 with 4 moves spare. In the last row one position adds nothing, so the
    // score is its single move, and the estimate of 9 has no effect without a clock.
    const std::vector<Case> cases = {
        {4, 10000, 0, 0.0f, 20.0f, 8.0f, -1, -1.0f},    // moves plus the search's four powers of ten
        {4, 10000, 4, 0.0f, 20.0f, 10.0f, 0, -1.0f},    // a budget of exactly the win adds half
        {4, 10000, 8, 0.0f, 20.0f, 9.0f, 4, -1.0f},     // twice the win, a quarter
        {4, 10000, 0, 40.0f, 20.0f, 9.0f, -1, 20.0f},   // a clock of twice the estimate, a quarter
        {4, 10000, 4, 20.0f, 20.0f, 12.0f, 0, 0.0f},    // both at the limit: twice the moves
        {1, 1, 0, 0.0f, 9.0f, 1.0f, -1, -1.0f},
    };
    for (const Case& c : cases) {
        LevelData level;
        level.moveCount = c.moveCount;
        level.levelTimeBySeconds = c.seconds;
        SolveResult result;
        result.outcome = SolveOutcome::Solved;
        // Only the number of moves matters here, so the entries are left default-made.
        result.moves.resize(static_cast<std::size_t>(c.moves));
        result.positions = c.positions;
        result.estimatedSeconds = c.estimate;
        result.isFewest = true;
        LevelDifficulty d = MeasureDifficulty(level, result);
        EXPECT_FLOAT_EQ(d.score, c.score) << c.moves << " " << c.moveCount << " " << c.seconds;
        EXPECT_EQ(d.spareMoves, c.spareMoves);
        EXPECT_FLOAT_EQ(d.spareSeconds, c.spareSeconds);
        // Branching is the root of the positions by the number of moves: the fourth root of 10000
        // is 10, and a single position in one move gives 1.
        EXPECT_NEAR(d.branching, c.moves == 4 ? 10.0f : 1.0f, 1e-4f);
    }
}

}  // namespace
