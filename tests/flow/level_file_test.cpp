/*
 * Pins down how level and catalogue files become game data: what loads, what loads with a warning,
 * what is refused, and how the message names the place at fault. Many cases patch one small valid
 * level, parse it and search the returned problems by severity and by part of the text. A refused
 * level or catalogue comes back empty, so tests assert that it is there before they read it. The
 * file tests write into a temporary folder, while the last ones read the shipped levels and the
 * environment variable that locates them.
 */
#include "flow/level_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {
using namespace quayside;
using json = nlohmann::json;
namespace fs = std::filesystem;
using testing_support::TempFolder;

// Makes 0 to 2 the valid values of "type" here, whatever number of presets the game has. The
// shipped levels are checked against the game's own count instead.
constexpr int kPresets = 3;

// Lines: 0 = [RED, BLUE], 1 = [RED, free], 2 = [free, RED]. One RED boat.
json BaseLevel() {
    // Loads without a problem: lines are two cells long, so the boat needs 2 RED cubes and there
    // are 3, and no line starts out full of RED. A change to this board shifts the numbers that
    // many patched cases below expect.
    return json::parse(R"({
        "boatColors": ["RED"],
        "board": ["RED  RED  .",
                  "BLUE .    RED"]
    })");
}

std::string LevelText(const json& patch) {
    json level = BaseLevel();
    // A merge patch replaces a list as a whole, so a patch with a "board" must give every row,
    // while fields it does not name keep their base values.
    level.merge_patch(patch);  // a null in the patch removes the field
    return level.dump();
}

std::string Dump(const std::vector<LevelProblem>& problems) {
    std::string text;
    for (const auto& p : problems) text += (p.isError ? "error: " : "warning: ") + p.message + "\n";
    return text;
}

// Warnings are left out, so a level with zero errors may still have problems listed.
int CountErrors(const std::vector<LevelProblem>& problems) {
    return static_cast<int>(std::count_if(problems.begin(), problems.end(), [](const auto& p) { return p.isError; }));
}

// Both the severity and the text must match: an error that was turned into a warning no longer
// counts as found. The text may stand anywhere in the message.
bool HasProblem(const std::vector<LevelProblem>& problems, bool isError, const std::string& part) {
    return std::any_of(problems.begin(), problems.end(), [&](const LevelProblem& p) {
        return p.isError == isError && p.message.find(part) != std::string::npos;
    });
}

TEST(LevelFile, ReadsRowsIntoLinesWithHolesSpawnersAndGroups) {
    // The numbers agree with each other so that not even a warning is due: 12 passengers are 6 for
    // each of the two boats, and type 2 is the last of three presets.
    auto load = ParseLevel(R"({
        "name": "Harbour",
        "moveCount": 12,
        "levelTimeBySeconds": 90.5,
        "type": 2,
        "tutorialIndex": 1,
        "boatColors": ["RED", "BLUE"],
        "totalCharacter": 12,
        "board": ["RED   BLUE  .",
                  "BLUE  .     BLUE",
                  "RED   -     BLUE"],
        "spawners": [{"cell": [1, 1], "cubes": ["BLUE", "RED"]}],
        "groups": [{"cubes": [[2, 1], [2, 2]]}, {"cubes": [[0, 1], [0, 0], [0, 2]]}]
    })", "001.json", kPresets);
    // Must stop the test on failure, because the level is dereferenced right below.
    ASSERT_TRUE(load.level) << Dump(load.problems);
    EXPECT_TRUE(load.problems.empty()) << Dump(load.problems);
    const LevelData& level = *load.level;
    EXPECT_EQ(level.file, "001.json");
    EXPECT_EQ(level.name, "Harbour");
    EXPECT_EQ(level.moveCount, 12);
    EXPECT_FLOAT_EQ(level.levelTimeBySeconds, 90.5f);
    EXPECT_EQ(level.type, 2);
    EXPECT_EQ(level.tutorialIndex, 1);
    EXPECT_EQ(level.boatColors, (std::vector<Colors>{Colors::RED, Colors::BLUE}));
    EXPECT_EQ(level.totalCharacter, 12);

    // Columns of the file become lines; every line is padded to the row count.
    ASSERT_EQ(level.lineCount(), 3);
    ASSERT_EQ(level.rowCount(), 3);
    for (const auto& line : level.lines) EXPECT_EQ(line.size(), 3u);
    // Positions are line first, then cell, the reverse of reading the file by row and column: {2,
    // 1} is the third token of the second row.
    auto cube = [&](int line, int cell) { return level.at({line, cell}).cube; };
    auto exists = [&](int line, int cell) { return level.at({line, cell}).exists; };
    EXPECT_EQ(cube(0, 0), Colors::RED);
    EXPECT_EQ(cube(0, 2), Colors::RED);
    EXPECT_EQ(cube(1, 0), Colors::BLUE);  // row 0, column 1
    EXPECT_TRUE(exists(1, 1));
    EXPECT_EQ(cube(1, 1), Colors::None);  // "." is a free cell
    EXPECT_FALSE(exists(1, 2));           // "-" is no cell
    EXPECT_TRUE(exists(2, 0));
    EXPECT_EQ(cube(2, 0), Colors::None);
    EXPECT_EQ(cube(2, 1), Colors::BLUE);  // row 1, column 2

    ASSERT_EQ(level.spawners.size(), 1u);
    EXPECT_EQ(level.spawners[0].cell, (CellRef{1, 1}));
    EXPECT_EQ(level.spawners[0].cubes, (std::vector<Colors>{Colors::BLUE, Colors::RED}));
    ASSERT_EQ(level.groups.size(), 2u);
    EXPECT_EQ(level.groups[0].cubes, (std::vector<CellRef>{{2, 1}, {2, 2}}));
    EXPECT_EQ(level.groups[1].cubes, (std::vector<CellRef>{{0, 1}, {0, 0}, {0, 2}}));  // order kept: leader first
}

TEST(LevelFile, AbsentOptionalFieldsTakeTheirDefaults) {
    // Each colour has exactly the 2 cubes that one boat needs on lines of two cells, and neither
    // line is of one colour, so the level is valid with nothing but its two required fields.
    auto load = ParseLevel(LevelText(json::parse(R"({"boatColors": ["RED", "BLUE"],
        "board": ["RED BLUE", "BLUE RED"]})")), "a.json", kPresets);
    ASSERT_TRUE(load.level) << Dump(load.problems);
    EXPECT_TRUE(load.problems.empty()) << Dump(load.problems);
    EXPECT_EQ(load.level->moveCount, 0);
    EXPECT_EQ(load.level->levelTimeBySeconds, 0.0f);
    EXPECT_EQ(load.level->type, 0);
    EXPECT_EQ(load.level->tutorialIndex, 0);
    EXPECT_EQ(load.level->totalCharacter, 12);  // six per boat
    EXPECT_TRUE(load.level->spawners.empty());
    EXPECT_TRUE(load.level->groups.empty());
}

// Levels that are unusual but playable must load.
TEST(LevelFile, AcceptsEdgeCasesThatArePlayable) {
    struct Case {
        const char* what;
        const char* patch;
    };
    // The first two cases sit exactly on the limit. In the first, two BLUE boats on lines of two
    // cells need 2 x 2 = 4 cubes: 1 on the board and 3 in the spawner. In the second, the "-"
    // leaves the last line one cell long, so three boats need 3 x 1 = 3 cubes, just what row 0
    // holds; counted by the longer lines they would need 6.
    const Case cases[] = {
        {"spawner cubes count towards a boat", R"({"boatColors": ["BLUE", "BLUE"], "board": ["RED RED .", "BLUE . ."],
            "spawners": [{"cell": [2, 0], "cubes": ["BLUE", "BLUE", "BLUE"]}]})"},
        {"only the shortest line has to be fillable", R"({"boatColors": ["BLUE", "BLUE", "BLUE"],
            "board": ["BLUE BLUE BLUE .", ". . . -"]})"},
        {"lines of different lengths", R"({"board": ["RED BLUE .", "BLUE - .", "- - RED"]})"},
        {"a whole number written with a decimal point", R"({"moveCount": 3.0})"},
        {"extra whitespace between tokens", R"({"board": ["  RED\tRED   . ", "BLUE . RED"]})"},
        {"a spawner on a cell that starts with a cube", R"({"spawners": [{"cell": [0, 0], "cubes": ["RED"]}]})"},
        {"the last camera preset", R"({"type": 2})"},
    };
    for (const Case& c : cases) {
        auto load = ParseLevel(LevelText(json::parse(c.patch)), "edge.json", kPresets);
        EXPECT_TRUE(load.level) << c.what << "\n" << Dump(load.problems);
        EXPECT_EQ(CountErrors(load.problems), 0) << c.what;
    }
}

TEST(LevelFile, WarningsLeaveTheLevelLoaded) {
    // One boat makes 6 the expected number of passengers, so 7 draws a warning. The misspelt field
    // is dropped rather than applied to its likely meaning, which is why moveCount is still 0
    // below.
    auto load = ParseLevel(LevelText(json::parse(R"({"moveCont": 5, "totalCharacter": 7,
        "spawners": [{"cell": [2, 0], "cubes": ["RED"], "delay": 1}]})")), "w.json", kPresets);
    ASSERT_TRUE(load.level) << Dump(load.problems);
    EXPECT_EQ(CountErrors(load.problems), 0);
    EXPECT_TRUE(
        HasProblem(load.problems, false, "w.json: unknown field \"moveCont\" ignored (did you mean moveCount?)"))
        << Dump(load.problems);
    EXPECT_TRUE(HasProblem(load.problems, false, "totalCharacter: 7 is not 6 per boat")) << Dump(load.problems);
    EXPECT_TRUE(HasProblem(load.problems, false, "spawners[0]: unknown field \"delay\"")) << Dump(load.problems);
    EXPECT_EQ(load.level->totalCharacter, 7);  // the designer's number is kept
    EXPECT_EQ(load.level->moveCount, 0);

    // A board deeper than the road leaves room for plays, with its reason.
    std::string deep = R"({"boatColors": ["RED"], "board": [)";
    // Rows 0 to 3 are all RED, row 4 has one RED and rows 5 to 8 are free. That gives 4 x 2 + 1 =
    // 9 cubes, exactly what one boat needs on lines of nine cells, and neither line is full at the
    // start. The depth is then the one thing left to complain about.
    for (int row = 0; row < 9; ++row) {
        deep += std::string(row ? "," : "") + (row < 4 ? R"("RED RED")" : row == 4 ? R"("RED .")" : R"(". .")");
    }
    deep += "]}";
    auto deepLoad = ParseLevel(deep, "deep.json", kPresets);
    ASSERT_TRUE(deepLoad.level) << Dump(deepLoad.problems);
    EXPECT_TRUE(HasProblem(deepLoad.problems, false, "deep.json: board: 9 rows; beyond 8 the back rows stand under"))
        << Dump(deepLoad.problems);
}

// A bad level and a part of the message it must give, after "bad.json: ".
struct RejectCase {
    std::string text;
    std::string expected;
};

std::string Patched(const char* patch) { return LevelText(json::parse(patch)); }

// The expected text has to be among the errors but need not be the only one, since one bad value
// can break several rules.
void ExpectEachRejected(const std::vector<RejectCase>& cases) {
    for (const RejectCase& c : cases) {
        auto load = ParseLevel(c.text, "bad.json", kPresets);
        EXPECT_FALSE(load.level) << c.expected;
        EXPECT_TRUE(HasProblem(load.problems, true, "bad.json: " + c.expected))
            << "expected: " << c.expected << "\ngot:\n" << Dump(load.problems);
    }
}

// Documents that are not valid JSON are given as raw text, because Patched parses its argument
// first and would throw on them. That includes 1e400, which is too large for a double and so fails
// in the JSON parser, before any range check on the field.
TEST(LevelFile, RejectsBadDocumentsAndValuesWithAMessageNamingThePlace) {
    ExpectEachRejected({
        // Not JSON, or not a level.
        {"{\"boatColors\": [\"RED\"],\n  \"board\": [\"RED\" \"RED\"]}", "not valid JSON at line 2, column 23"},
        {"", "not valid JSON at line 1, column 1"},
        {R"({"boatColors": ["RED"], "board": ["RED RED"], "moveCount": 1e400})", "not valid JSON"},
        {"[1, 2]", "expected a JSON object with the level's fields, got a list"},
        {R"({"levels": ["001.json"]})", "this is a catalogue, not a level"},
        // Numbers.
        {Patched(R"({"type": 3})"), "type: 3 is not a camera preset (0 to 2)"},
        {Patched(R"({"type": -1})"), "type: -1 is not a camera preset"},
        {Patched(R"({"moveCount": -1})"), "moveCount: must not be negative, got -1"},
        {Patched(R"({"levelTimeBySeconds": -5})"), "levelTimeBySeconds: must not be negative"},
        {Patched(R"({"tutorialIndex": -2})"), "tutorialIndex: must not be negative"},
        {Patched(R"({"totalCharacter": -6})"), "totalCharacter: must not be negative"},
        {Patched(R"({"moveCount": 99999999999})"), "moveCount: 99999999999 is out of range"},
        {Patched(R"({"type": -99999999999})"), "type: -99999999999 is out of range"},
        {Patched(R"({"moveCount": 100000000000000000000000})"), "moveCount: 9.999999999999999e+22 is out of range"},
        {Patched(R"({"levelTimeBySeconds": 1e300})"), "levelTimeBySeconds: 1e+300 is out of range"},
        {Patched(R"({"moveCount": 2.5})"), "moveCount: expected a whole number, got 2.5"},
        // Wrong JSON types.
        {Patched(R"({"moveCount": "12"})"), "moveCount: expected a whole number, got a string"},
        {Patched(R"({"levelTimeBySeconds": true})"), "levelTimeBySeconds: expected a number of seconds, got a boolean"},
        {Patched(R"({"boatColors": "RED"})"), "boatColors: expected a list of colour names, got a string"},
        {Patched(R"({"boatColors": [2]})"), "boatColors[0]: expected a colour name, got a number"},
        {Patched(R"({"board": "RED RED"})"), "board: expected a list of row strings, got a string"},
        {Patched(R"({"name": 5})"), "name: expected a string, got a number"},
        {Patched(R"({"spawners": {"cell": [0, 0]}})"), "spawners: expected a list, got an object"},
        {Patched(R"({"groups": [[[0, 0], [0, 1]]]})"), "groups[0]: expected an object with \"cubes\", got a list"},
    });
}

// Board messages speak of rows and columns as they stand in the file, not of lines and cells, so
// that the place can be found by eye.
TEST(LevelFile, RejectsBadBoardsWithAMessageNamingThePlace) {
    // The boat cases follow from the base board: two RED boats on lines of two cells need 2 x 2 =
    // 4 cubes and it holds 3, and it has no YELLOW at all. In the last case column 0 reads RED,
    // RED and the first boat is RED, so the line would be complete at once. A null in a patch
    // stands for a field left out, which gives the "missing" messages.
    ExpectEachRejected({
        // Board shape.
        {Patched(R"({"board": ["RED RED .", "RED .", ". . ."]})"), "board row 1 has 2 tokens, expected 3"},
        {Patched(R"({"board": []})"), "board: has no rows"},
        {Patched(R"({"board": ["", ""]})"), "board row 0 has no tokens"},
        {Patched(R"({"board": ["RED RED .", 7]})"), "board row 1: expected a string, got a number"},
        {Patched(R"({"board": ["RED - .", "RED RED ."]})"),
         "board row 1, column 1: a cell below the \"-\" in row 0; a line's cells must run unbroken from row 0"},
        {Patched(R"({"board": ["RED - .", "RED - ."]})"), "board column 1 has no cells"},
        {Patched(R"({"board": null})"), "missing \"board\""},
        // Colours.
        {Patched(R"({"board": ["RED GREN .", "RED . BLUE"]})"),
         "board row 0, column 1: unknown colour \"GREN\" (did you mean GREEN?)"},
        {Patched(R"({"board": ["RED None .", "RED . BLUE"]})"), "board row 0, column 1: \"None\" is not a cube"},
        {Patched(R"({"boatColors": ["RED", "red"]})"), "boatColors[1]: unknown colour \"red\" (did you mean RED?)"},
        {Patched(R"({"boatColors": ["None"]})"), "boatColors[0]: \"None\" is not a colour here"},
        {Patched(R"({"boatColors": []})"), "boatColors: a level needs at least one boat"},
        {Patched(R"({"boatColors": null})"), "missing \"boatColors\""},
        // Boats the board cannot fill: a line closes only when it is all the boat's colour.
        {Patched(R"({"boatColors": ["RED", "RED"]})"),
         "boatColors: 2 RED boats need at least 4 RED cubes (2 for the shortest line), but the board and "
         "spawners hold 3"},
        {Patched(R"({"boatColors": ["RED", "YELLOW"]})"), "boatColors: 1 YELLOW boat needs at least 2 YELLOW cubes"},
        // A line that closes before any passenger has arrived would keep its boat forever.
        {Patched(R"({"board": ["RED BLUE .", "RED . BLUE"]})"),
         "board column 0 is already full of RED, the first boat's colour; it would close before any passenger arrives"},
    });
}

// Places are given as [line, cell] here, the form the file itself uses for them: [2, 1] is column
// 2 of row 1, which is the "-" in the second case.
TEST(LevelFile, RejectsBadSpawnersAndGroupsWithAMessageNamingThePlace) {
    ExpectEachRejected({
        // Spawners.
        {Patched(R"({"spawners": [{"cell": [5, 0], "cubes": ["RED"]}]})"),
         "spawners[0].cell: [5, 0] is not a cell of the board"},
        {Patched(R"({"board": ["RED RED .", "RED . -"], "spawners": [{"cell": [2, 1], "cubes": ["RED"]}]})"),
         "spawners[0].cell: [2, 1] is not a cell of the board"},
        {Patched(R"({"spawners": [{"cell": [0, -1], "cubes": ["RED"]}]})"),
         "spawners[0].cell: [0, -1] is not a cell of the board"},
        {Patched(R"({"spawners": [{"cell": [0, 0], "cubes": ["RED"]}, {"cell": [0, 0], "cubes": ["RED"]}]})"),
         "spawners[1].cell: [0, 0] already has a spawner (spawners[0])"},
        {Patched(R"({"spawners": [{"cell": [1, 1], "cubes": []}]})"),
         "spawners[0].cubes: a spawner needs at least one cube"},
        {Patched(R"({"spawners": [{"cell": [1, 1], "cubes": ["RED", "BLU"]}]})"),
         "spawners[0].cubes[1]: unknown colour \"BLU\" (did you mean BLUE?)"},
        {Patched(R"({"spawners": [{"cell": [1], "cubes": ["RED"]}]})"),
         "spawners[0].cell: expected [line, cell], got [1]"},
        {Patched(R"({"spawners": [{"cubes": ["RED"]}]})"), "spawners[0]: missing \"cell\""},
        // Groups.
        {Patched(R"({"groups": [{"cubes": [[1, 0], [1, 1]]}]})"),
         "groups[0].cubes[1]: [1, 1] is a free cell; only cubes can be linked"},
        {Patched(R"({"groups": [{"cubes": [[1, 0], [1, 2]]}]})"),
         "groups[0].cubes[1]: [1, 2] is not a cell of the board"},
        {Patched(R"({"groups": [{"cubes": [[0, 0]]}]})"), "groups[0].cubes: a group needs at least two cubes"},
        {Patched(R"({"groups": [{"cubes": [[0, 1], [1, 0]]}]})"),
         "groups[0].cubes[1]: [1, 0] does not touch the rest of the group"},
        {Patched(R"({"groups": [{"cubes": [[0, 0], [1, 0]]}, {"cubes": [[0, 0], [0, 1]]}]})"),
         "groups[1].cubes[0]: [0, 0] is already in groups[0]"},
        {Patched(R"({"groups": [{"cubes": [[0, 0], [0, 0]]}]})"), "groups[0].cubes[1]: [0, 0] is listed twice"},
    });
}

// Each cube links to its orthogonal neighbours, so a chain may bend; what is cut off from the
// largest part is named, even when that is the first cube.
TEST(LevelFile, GroupConnectivityNamesTheDetachedCube) {
    // A free last row, so no red column is full at the start.
    const std::string board = R"("board": ["RED RED RED", "RED RED RED", "RED RED RED", ". . ."])";
    struct Case {
        const char* cubes;
        const char* detached;  // nullptr: the group is connected
    };
    // In the second case [2, 2] stands alone against a block of four, so the leader itself is
    // named, at index 0. The third splits one against three, again to the leader's cost. The
    // fourth splits two against two, so the leader's pair stays and the first cube of the other
    // pair is named, at index 2.
    const Case cases[] = {
        {"[[0, 0], [1, 0], [1, 1], [2, 1]]", nullptr},  // bends across lines
        {"[[2, 2], [0, 0], [1, 0], [0, 1], [1, 1]]", "groups[0].cubes[0]: [2, 2]"},
        {"[[0, 0], [0, 2], [1, 2], [2, 2]]", "groups[0].cubes[0]: [0, 0]"},
        {"[[0, 0], [0, 1], [2, 0], [2, 1]]", "groups[0].cubes[2]: [2, 0]"},  // a tie keeps the leader's part
        {"[[0, 0], [2, 0]]", "groups[0].cubes[1]: [2, 0]"},                  // same row is not enough
    };
    for (const Case& c : cases) {
        // The board holds nine RED cubes where its one boat needs 4 on lines of four cells, so the
        // group is the only thing that can be wrong.
        std::string text = "{\"boatColors\": [\"RED\"], " + board + ", \"groups\": [{\"cubes\": " + c.cubes + "}]}";
        auto load = ParseLevel(text, "g.json", kPresets);
        if (!c.detached) {
            EXPECT_TRUE(load.level) << c.cubes << "\n" << Dump(load.problems);
        } else {
            EXPECT_TRUE(HasProblem(load.problems, true, std::string(c.detached) + " does not touch"))
                << c.cubes << "\n" << Dump(load.problems);
        }
    }
}

TEST(LevelFile, ReportsEveryProblemAtOnce) {
    auto load = ParseLevel(LevelText(json::parse(R"({"moveCount": "x", "boatColors": ["RED", "PURPEL"],
        "board": ["RED GREN .", "RED . BLU"], "groups": [{"cubes": [[0, 0]]}]})")), "many.json", kPresets);
    EXPECT_FALSE(load.level);
    // Column 0 is RED twice and the first boat is RED, which is refused on a board without other
    // faults. The exact count shows that this is not added on top of the five mistakes in the
    // file.
    EXPECT_EQ(CountErrors(load.problems), 5) << Dump(load.problems);
    // The closing quote after BLU keeps the search from being met by the name BLUE in a
    // suggestion.
    for (const char* part : {"moveCount", "PURPEL", "GREN", "BLU\"", "at least two cubes"}) {
        EXPECT_TRUE(HasProblem(load.problems, true, part)) << part << "\n" << Dump(load.problems);
    }
}

// The parser names the token it failed in; a long one (an unclosed string, a stray byte deep
// in a row) is quoted short, so the message never grows with the file.
TEST(LevelFile, ASyntaxErrorInALongTokenIsQuotedShort) {
    // The brackets stand inside a string, so they make one long token and no nesting. The first
    // text ends that token with a byte that is not valid UTF-8, the second never closes it.
    std::string row(5000, '[');
    for (const std::string& text : {"{\"board\": [\"RED " + row + "\xff\"]}", "{\"board\": [\"RED " + row}) {
        auto load = ParseLevel(text, "long.json", kPresets);
        // A syntax error is reported alone, as there are no fields to check after it.
        ASSERT_EQ(load.problems.size(), 1u) << Dump(load.problems);
        EXPECT_TRUE(HasProblem(load.problems, true, "not valid JSON at line 1")) << Dump(load.problems);
        EXPECT_LT(load.problems[0].message.size(), 300u) << load.problems[0].message;
    }
}

TEST(LevelFile, LoadLevelFileReportsUnreadableFilesByLabel) {
    TempFolder folder;
    // The second argument is the label that messages begin with; the first is where the file is
    // looked for.
    auto missing = LoadLevelFile(folder.Path("nope.json"), "nope.json", kPresets);
    EXPECT_FALSE(missing.level);
    EXPECT_TRUE(HasProblem(missing.problems, true, "nope.json: cannot read ")) << Dump(missing.problems);
    EXPECT_TRUE(HasProblem(missing.problems, true, "no such file")) << Dump(missing.problems);

    // A folder does exist at its path, so "no such file" would mislead; it gets a reason of its
    // own.
    fs::create_directories(folder.Path("dir.json"));
    auto directory = LoadLevelFile(folder.Path("dir.json"), "dir.json", kPresets);
    EXPECT_FALSE(directory.level);
    EXPECT_TRUE(HasProblem(directory.problems, true, "it is a folder")) << Dump(directory.problems);

    auto good = LoadLevelFile(folder.Write("good.json", BaseLevel().dump()), "levels/good.json", kPresets);
    ASSERT_TRUE(good.level) << Dump(good.problems);
    // The level keeps the label, not the path on disk, as its file.
    EXPECT_EQ(good.level->file, "levels/good.json");
}

// Each test gets a new fixture and with it a new folder, so files of one test are not seen by
// another.
class Catalogues : public testing::Test {
protected:
    // The levels differ only in their name, which is how a test tells which file was really
    // loaded. Returns the path of the written file.
    std::string WriteLevel(const std::string& relative, const std::string& name) {
        json level = BaseLevel();
        level["name"] = name;
        return folder.Write(relative, level.dump());
    }
    TempFolder folder;
};

TEST_F(Catalogues, LoadsLevelsInOrderFromTheCataloguesFolder) {
    WriteLevel("pack/b.json", "B");
    WriteLevel("pack/sub/a.json", "A");
    WriteLevel("b.json", "the wrong B");  // beside the working folder's idea of "b.json", not the catalogue's
    std::string path =
        folder.Write("pack/catalogue.json", R"({"levelLoopCount": 2, "levels": ["b.json", "./sub/a.json"]})");
    auto load = LoadCatalogue(path, kPresets);
    ASSERT_TRUE(load.catalogue) << Dump(load.problems);
    EXPECT_TRUE(load.problems.empty()) << Dump(load.problems);
    EXPECT_EQ(load.catalogue->path, path);
    EXPECT_EQ(load.catalogue->levelLoopCount, 2);
    ASSERT_EQ(load.catalogue->levels.size(), 2u);
    EXPECT_EQ(load.catalogue->levels[0].name, "B");
    EXPECT_EQ(load.catalogue->levels[0].file, "b.json");
    EXPECT_EQ(load.catalogue->levels[1].name, "A");
    // The entry is kept as the catalogue writes it, with its "./", although it is resolved against
    // the catalogue's folder for reading.
    EXPECT_EQ(load.catalogue->levels[1].file, "./sub/a.json");
    EXPECT_EQ(load.levelCount, 2);
    EXPECT_EQ(load.failedLevelCount, 0);
}

TEST_F(Catalogues, ASingleLevelFileIsACatalogueOfOne) {
    std::string path = WriteLevel("single.json", "Solo");
    auto load = LoadCatalogue(path, kPresets);
    ASSERT_TRUE(load.catalogue) << Dump(load.problems);
    EXPECT_EQ(load.catalogue->levelLoopCount, 1);
    ASSERT_EQ(load.catalogue->levels.size(), 1u);
    EXPECT_EQ(load.catalogue->levels[0].name, "Solo");
    // Without a catalogue there is no entry to use as a label, so the file name without its folder
    // takes that place.
    EXPECT_EQ(load.catalogue->levels[0].file, "single.json");
    EXPECT_EQ(load.levelCount, 1);

    folder.Write("broken.json", LevelText(json::parse(R"({"type": 7})")));
    auto broken = LoadCatalogue(folder.Path("broken.json"), kPresets);
    EXPECT_FALSE(broken.catalogue);
    EXPECT_TRUE(HasProblem(broken.problems, true, "broken.json: type: 7")) << Dump(broken.problems);
    // A single level that fails is counted just like a failed entry of a catalogue.
    EXPECT_EQ(broken.failedLevelCount, 1);
}

TEST_F(Catalogues, LevelLoopCountOutsideTheCatalogueIsClampedWithAWarning) {
    WriteLevel("1.json", "one");
    WriteLevel("2.json", "two");
    struct Case {
        const char* loop;
        int used;
        bool warned;
    };
    // With two levels the allowed range is 1 to 2: 0 and -4 are raised to 1, 3 and 9 are lowered
    // to 2. The limits themselves pass without a warning.
    for (const Case& c : {Case{"0", 1, true}, Case{"-4", 1, true}, Case{"3", 2, true}, Case{"9", 2, true},
                          Case{"1", 1, false}, Case{"2", 2, false}}) {
        std::string text = std::string(R"({"levels": ["1.json", "2.json"], "levelLoopCount": )") + c.loop + "}";
        std::string path = folder.Write("c.json", text);
        auto load = LoadCatalogue(path, kPresets);
        ASSERT_TRUE(load.catalogue) << c.loop << "\n" << Dump(load.problems);
        EXPECT_EQ(load.catalogue->levelLoopCount, c.used) << c.loop;
        std::string warning = std::string("c.json: levelLoopCount: ") + c.loop + " is outside 1..2";
        // Compares with the flag instead of expecting true, so a warning for a value in range
        // fails the test as well.
        EXPECT_EQ(HasProblem(load.problems, false, warning), c.warned)
            << c.loop << "\n" << Dump(load.problems);
    }
}

// A catalogue is outside input: it must not be able to point the game at files elsewhere.
TEST_F(Catalogues, LevelPathsMayNotLeaveTheCataloguesFolder) {
    std::string outside = WriteLevel("outside.json", "outside");  // a valid level, so only the path check can refuse it
    WriteLevel("pack/in.json", "in");
    // Tries the parent folder directly, the same by way of a subfolder, the full path of the
    // outside level, and the parent folder itself. The second does not begin with "..", so looking
    // only at the start of an entry would miss it.
    for (std::string entry : {std::string("../outside.json"), std::string("sub/../../outside.json"), outside,
                              std::string("..")}) {
        // The inner braces become a list of two strings and the outer ones an object with the key
        // "levels". Building it this way also escapes whatever the temporary path contains.
        std::string path = folder.Write("pack/catalogue.json", json{{"levels", {"in.json", entry}}}.dump());
        auto load = LoadCatalogue(path, kPresets);
        EXPECT_FALSE(load.catalogue) << entry;
        EXPECT_TRUE(HasProblem(load.problems, true, "catalogue.json: levels[1]: \"" + entry + "\""))
            << entry << "\n" << Dump(load.problems);
        // The refused entry still counts as a level and as a failed one. A single failure is
        // enough to leave the whole catalogue empty, though the other level is fine.
        EXPECT_EQ(load.levelCount, 2);
        EXPECT_EQ(load.failedLevelCount, 1);
    }
}

TEST_F(Catalogues, RejectsBrokenCatalogues) {
    WriteLevel("ok.json", "ok");
    struct Case {
        const char* text;
        const char* expected;
    };
    // In the case with the trailing comma, column 23 is the "]" that stands where another value
    // was due. The last case is a sound catalogue whose second level is absent, so the message
    // starts with the level's name, not the catalogue's.
    const Case cases[] = {
        {R"({"levelLoopCount": 1, "levels": []})", "cat.json: levels: the catalogue lists no levels"},
        {R"({"levels": "ok.json"})", "cat.json: levels: expected a list of level file paths, got a string"},
        {R"({"levels": ["ok.json", 3]})", "cat.json: levels[1]: expected a file path, got a number"},
        {R"({"levels": ["ok.json", ""]})", "cat.json: levels[1]: an empty path"},
        {R"({"levels": ["ok.json"], "levelLoopCount": "one"})", "cat.json: levelLoopCount: expected a whole number"},
        {R"({"level": ["ok.json"]})", "cat.json: neither a catalogue"},
        {R"({"levels": ["ok.json",]})", "cat.json: not valid JSON at line 1, column 23"},
        {R"({"levels": ["ok.json", "missing.json"]})", "missing.json: cannot read "},
    };
    for (const Case& c : cases) {
        auto load = LoadCatalogue(folder.Write("cat.json", c.text), kPresets);
        EXPECT_FALSE(load.catalogue) << c.text;
        EXPECT_TRUE(HasProblem(load.problems, true, c.expected)) << c.text << "\n" << Dump(load.problems);
    }
    auto missing = LoadCatalogue(folder.Path("absent.json"), kPresets);
    EXPECT_FALSE(missing.catalogue);
    EXPECT_TRUE(HasProblem(missing.problems, true, "absent.json: cannot read")) << Dump(missing.problems);
}

TEST_F(Catalogues, LevelProblemsCarryTheLevelsNameAsWritten) {
    WriteLevel("001.json", "fine");
    // Holds an error and an unknown field together, to show that the warning is still reported for
    // a level that is refused.
    folder.Write("002.json", LevelText(json::parse(R"({"board": ["RED RED .", "RED ."], "wobble": 1})")));
    auto load = LoadCatalogue(folder.Write("catalogue.json", R"({"levels": ["001.json", "002.json"], "extra": 1})"),
                              kPresets);
    EXPECT_FALSE(load.catalogue);
    EXPECT_TRUE(HasProblem(load.problems, true, "002.json: board row 1 has 2 tokens, expected 3"))
        << Dump(load.problems);
    EXPECT_TRUE(HasProblem(load.problems, false, "002.json: unknown field \"wobble\"")) << Dump(load.problems);
    EXPECT_TRUE(HasProblem(load.problems, false, "catalogue.json: unknown field \"extra\"")) << Dump(load.problems);
    EXPECT_EQ(load.levelCount, 2);
    EXPECT_EQ(load.failedLevelCount, 1);
}

// A build can name the assets folder through the macro; otherwise it is found from the place of
// this source file.
fs::path ShippedCatalogue() {
#ifdef QUAYSIDE_SOURCE_ASSETS
    return fs::path(QUAYSIDE_SOURCE_ASSETS) / "levels" / "catalogue.json";
#else
    // The three steps up drop the file name, then "flow", then "tests", which leads to the folder
    // that holds "assets". If the compiler was given a relative path, the result is relative to
    // the working folder too.
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets" / "levels" / "catalogue.json";
#endif
}

// The shipped levels between them show every feature, without a single warning.
TEST(ShippedLevels, LoadCleanlyAndCoverEveryFeature) {
    // Uses the game's own preset count, so removing a camera preset that a shipped level uses
    // fails here.
    auto load = LoadCatalogue(ShippedCatalogue().string(), kCameraPresetCount);
    ASSERT_TRUE(load.catalogue) << Dump(load.problems);
    EXPECT_TRUE(load.problems.empty()) << Dump(load.problems);
    const auto& levels = load.catalogue->levels;
    ASSERT_GE(levels.size(), 30u);
    EXPECT_GT(load.catalogue->levelLoopCount, 1);  // the loop replays a later part, not the tutorial levels
    EXPECT_LE(load.catalogue->levelLoopCount, static_cast<int>(levels.size()));
    auto any = [&](auto has) { return std::any_of(levels.begin(), levels.end(), has); };
    EXPECT_TRUE(any([](const LevelData& l) { return l.boatColors.size() >= 2; }));
    EXPECT_TRUE(any([](const LevelData& l) { return !l.spawners.empty(); }));
    EXPECT_TRUE(any([](const LevelData& l) { return !l.groups.empty(); }));
    EXPECT_TRUE(any([](const LevelData& l) { return l.levelTimeBySeconds > 0; }));
    EXPECT_TRUE(any([](const LevelData& l) { return l.moveCount > 0; }));
    const LevelData& first = levels.front();
    EXPECT_TRUE(first.spawners.empty() && first.groups.empty() && first.boatColors.size() == 1) << "001 stays simple";
    // Readable on a phone: at most six lines of six cells.
    for (const LevelData& level : levels) {
        EXPECT_FALSE(level.name.empty()) << level.file;
        EXPECT_GE(level.lineCount(), 2) << level.file;
        EXPECT_LE(level.lineCount(), 6) << level.file;
        EXPECT_LE(level.rowCount(), 6) << level.file;
    }
}

// Environment variables belong to the whole process, so the value found before each test is put
// back after it; otherwise later tests would look for assets in the wrong place.
class DefaultPath : public testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("QUAYSIDE_ASSETS")) saved = v;
    }
    // Runs after a failed assertion too, so the variable is restored in that case as well.
    void TearDown() override {
        if (saved) {
            setenv("QUAYSIDE_ASSETS", saved->c_str(), 1);
        } else {
            unsetenv("QUAYSIDE_ASSETS");
        }
    }
    // Empty when the variable was not set, which is different from being set to an empty text and
    // has to be restored differently.
    std::optional<std::string> saved;
};

TEST_F(DefaultPath, TheEnvironmentVariableWins) {
    setenv("QUAYSIDE_ASSETS", "/somewhere/assets", 1);
    // The variable's folder is used as given, with the fixed tail added. The path is returned
    // without the file having to exist.
    EXPECT_EQ(DefaultCataloguePath(), "/somewhere/assets/levels/catalogue.json");
}

TEST_F(DefaultPath, WithoutItFindsTheShippedCatalogue) {
    // Must be cleared first, as a value from the surrounding shell would otherwise decide the
    // result.
    unsetenv("QUAYSIDE_ASSETS");
    std::string path = DefaultCataloguePath();
    EXPECT_TRUE(fs::is_regular_file(path)) << path;
    EXPECT_EQ(fs::path(path).filename(), "catalogue.json");
}

}  // namespace
