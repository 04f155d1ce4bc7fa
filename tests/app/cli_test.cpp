// The quayside executable as a newcomer runs it: exit codes, messages, a scripted run's trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "support/quayside_run.h"
#include "support/temp_folder.h"

namespace {

using Outcome = testing_support::QuaysideOutcome;
using testing_support::RunCommand;

Outcome Shell(const std::string& command) { return RunCommand(command); }

Outcome Quayside(const std::string& arguments) { return Shell(std::string(QUAYSIDE_BINARY) + " " + arguments + " 2>&1"); }

// The executable in its window, on a virtual display. The GL driver keeps allocations until
// exit, which a sanitizer build must not count as the game's leaks.
Outcome QuaysideWindow(const std::string& arguments) {
    return Shell("ASAN_OPTIONS=detect_leaks=0 " + std::string(QUAYSIDE_ON_DISPLAY) + " " + QUAYSIDE_BINARY + " " + arguments + " 2>&1");
}

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Cli, BadOptionsExitTwoWithAMessage) {
    for (const char* arguments : {"--bogus", "--seconds", "--seconds soon", "--screen 10", "levels frobnicate"}) {
        Outcome run = Quayside(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments << "\n" << run.output;
        EXPECT_FALSE(run.output.empty()) << arguments;
    }
}

TEST(Cli, AHeadlessRunPrintsItsTimingLastAndWritesThePreferences) {
    testing_support::TempFolder folder;
    std::string prefs = folder.Path("p.json");
    Outcome run = Quayside("--headless --seconds 5 --prefs " + prefs);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string last = run.output.substr(run.output.rfind("simulated"));
    EXPECT_EQ(last.rfind("simulated 5.000 s in ", 0), 0u) << last;
    EXPECT_NE(last.find("s wall time"), std::string::npos);
}

TEST(Cli, AnInvalidCatalogueStopsTheGameWithItsMessages) {
    testing_support::TempFolder folder;
    std::string level = folder.Write("broken.json", R"({"boatColors": ["RED"], "board": ["RED GREN"]})");
    Outcome run = Quayside("--headless --seconds 1 --levels " + level);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("broken.json: board row 0, column 1: unknown colour \"GREN\""), std::string::npos)
        << run.output;
    // A level that could never end: its boat waits for a sixth passenger who never comes.
    std::string stalled = folder.Write("stalled.json", R"({"boatColors": ["RED"], "board": ["RED . BLUE", ". RED BLUE"],
        "totalCharacter": 4})");
    run = Quayside("--headless --seconds 1 --levels " + stalled);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("stalled.json: totalCharacter: 4 passengers cannot fill 1 boat"), std::string::npos)
        << run.output;
}

TEST(Cli, AScriptedTimedLevelIsLostContinuedWonAndLeftForTheNext) {
    testing_support::TempFolder folder;
    std::string level = folder.Write("timed.json", R"({"levelTimeBySeconds": 5, "boatColors": ["RED"],
        "board": ["RED . BLUE", ". RED BLUE"]})");
    std::string script = folder.Write("script.txt",
                                      "key C\n"
                                      "wait 9.5\n"
                                      "tap PlayOnButton\n"
                                      "wait 0.5\n"
                                      "drag 1 1 to 0 1\n"
                                      "wait 9\n"
                                      "tap NextLevelButton\n"
                                      "wait 1\n");
    std::string trace = folder.Path("trace.jsonl");
    Outcome run = Quayside("--headless --tester --seconds 21 --levels " + level + " --script " + script + " --trace " +
                       trace + " --prefs " + folder.Path("prefs.json"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string text = Read(trace);
    // The story in order: start, time out, fail popup, play-on, win, next-level popup, next start.
    const char* story[] = {
        R"("panel":"Loading_Panel","shown":true)",
        R"("text":"LevelStart1")",
        R"("panel":"Loading_Panel","shown":false)",
        R"("clip":"SoftFail")",
        R"("text":"LevelFail1")",
        R"("clip":"ErrorNotification")",
        R"("panel":"Level_Failed_Panel","shown":true)",
        R"("panel":"Level_Failed_Panel","shown":false)",
        R"("clip":"SFX_Pop_Mouth_withFinger_03")",
        R"("event":"game_finished","level":"1","won":true)",
        R"("text":"LevelComplete1")",
        R"("panel":"Next_Level_Panel","shown":true)",
        R"("panel":"Next_Level_Panel","shown":false)",
        R"("text":"LevelStart2")",
    };
    std::size_t at = 0;
    for (const char* step : story) {
        std::size_t found = text.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << step << "\n" << text;
        at = found;
    }
    std::string prefs = Read(folder.Path("prefs.json"));
    // A catalogue of one loops back to its only level; the number the player sees goes on.
    EXPECT_NE(prefs.find("\"LevelCount\": 1"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("\"PermenantLevelCount\": 2"), std::string::npos) << prefs;
    EXPECT_NE(Read(folder.Path("analytics.jsonl")).find("\"event\":\"game_started\""), std::string::npos);
}

}  // namespace

namespace {

// The script drives the window as it drives a headless run, on the same simulated seconds, so
// a screenshot can be shot mid-play through the real window path.
TEST(Cli, AScriptDrivesTheWindowToAWinAndTheScreenshotShowsThePopup) {
    testing_support::TempFolder folder;
    std::string level = folder.Write("one.json", R"({"boatColors": ["RED"], "board": ["RED . BLUE", ". RED BLUE"]})");
    std::string script = folder.Write("script.txt", "wait 3.5\ndrag 1 1 to 0 1\n");
    std::string trace = folder.Path("trace.jsonl");
    std::string shot = std::string(QUAYSIDE_SCREENSHOT_DIR) + "/window-script-win.png";
    std::filesystem::create_directories(QUAYSIDE_SCREENSHOT_DIR);
    std::filesystem::remove(shot);
    Outcome run = QuaysideWindow("--window 270x480 --seed 1 --levels " + level + " --script " + script + " --trace " +
                                 trace + " --prefs " + folder.Path("prefs.json") + " --screenshot " + shot +
                                 " --screenshot-after 8");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string text = Read(trace);
    std::size_t won = text.find(R"("event":"game_finished","level":"1","won":true)");
    ASSERT_NE(won, std::string::npos) << text;
    EXPECT_NE(text.find(R"("panel":"Next_Level_Panel","shown":true)", won), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::is_regular_file(shot)) << run.output;
    // A bad command stops the window run as it stops a headless one.
    std::string bad = folder.Write("bad.txt", "drag 5 5 to 0 0\n");
    Outcome failed = QuaysideWindow("--window 270x480 --levels " + level + " --script " + bad + " --prefs " +
                                    folder.Path("p2.json") + " --screenshot " + folder.Path("never.png"));
    EXPECT_EQ(failed.exitCode, 2) << failed.output;
    EXPECT_NE(failed.output.find("line 1: drag: no such cell on the board"), std::string::npos) << failed.output;
}

TEST(Cli, TheAutomaticPlayerWinsLevelsInARowAndPrintsItsTable) {
    testing_support::TempFolder folder;
    std::string catalogue = folder.Write("levels/catalogue.json", R"({"levelLoopCount": 1, "levels": ["a.json", "b.json"]})");
    folder.Write("levels/a.json", R"({"boatColors": ["RED"], "board": ["RED . BLUE", ". RED BLUE"]})");
    folder.Write("levels/b.json", R"({"boatColors": ["BLUE", "RED"], "board": ["BLUE RED .", ". BLUE RED"]})");
    Outcome run = Quayside("--headless --autoplay --levels-to-play 3 --levels " + catalogue + " --prefs " +
                           folder.Path("prefs.json"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("position  level  result  moves  seconds"), std::string::npos) << run.output;
    // Catalogue positions 1, 2, then the loop back to 1; level numbers go on.
    for (const char* row : {"       1      1  won ", "       2      2  won ", "       1      3  won "}) {
        EXPECT_NE(run.output.find(row), std::string::npos) << row << "\n" << run.output;
    }
}

}  // namespace

namespace {

std::size_t Count(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

// Where a step first shows in the trace, npos when it never does.
std::size_t At(const std::string& text, const std::string& step) { return text.find(step); }

// The line closes at about 4 s, with the clock (3 s from the cover going at 3 s) still
// running; the boat boards until 6.5 s, past the clock's end.
constexpr const char* kLateBoardingBoard = R"("levelTimeBySeconds": 3, "board": ["RED . BLUE", ". RED BLUE"])";

TEST(Cli, ALineThatClosesBeforeTheClockRunsOutWinsTheLevelWhenItIsTheLast) {
    testing_support::TempFolder folder;
    std::string level = folder.Write("last.json", std::string(R"({"boatColors": ["RED"], )") + kLateBoardingBoard + "}");
    std::string script = folder.Write("script.txt", "wait 3.3\ndrag 1 1 to 0 1\nwait 6\n");
    std::string trace = folder.Path("trace.jsonl");
    Outcome run = Quayside("--headless --seconds 11 --levels " + level + " --script " + script + " --trace " + trace +
                           " --prefs " + folder.Path("prefs.json"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string text = Read(trace);
    EXPECT_EQ(Count(text, R"("text":"LevelComplete1")"), 1u) << text;
    EXPECT_EQ(Count(text, R"("text":"LevelFail1")"), 0u) << text;
    EXPECT_EQ(Count(text, R"("panel":"Level_Failed_Panel","shown":true)"), 0u) << text;
}

// Not the last line: the clock's failure waits for the boat to sail, and the next boat takes
// no line meanwhile; the play-on then finds a boat at the quay and its full line closes. The
// next level has neither budget, and both panels go.
TEST(Cli, TheClockFailureWaitsForTheBoardingAndAPlayOnFindsTheNextBoat) {
    testing_support::TempFolder folder;
    std::string catalogue = folder.Write("levels/catalogue.json", R"({"levels": ["a.json", "b.json"]})");
    folder.Write("levels/a.json", std::string(R"({"moveCount": 9, "boatColors": ["RED", "BLUE"], )") +
                                      kLateBoardingBoard + "}");
    folder.Write("levels/b.json", R"({"boatColors": ["RED"], "board": ["RED . BLUE", ". RED BLUE"]})");
    std::string script = folder.Write("script.txt",
                                      "key C\nwait 3.3\ndrag 1 1 to 0 1\nwait 8\ntap PlayOnButton\nwait 8\n"
                                      "tap NextLevelButton\nwait 1\n");
    std::string trace = folder.Path("trace.jsonl");
    Outcome run = Quayside("--headless --tester --seconds 24 --levels " + catalogue + " --script " + script +
                           " --trace " + trace + " --prefs " + folder.Path("prefs.json"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string text = Read(trace);
    std::size_t sailed = At(text, R"("clip":"Swiiish")");
    std::size_t failed = At(text, R"("text":"LevelFail1")");
    ASSERT_NE(sailed, std::string::npos) << text;
    ASSERT_NE(failed, std::string::npos) << text;
    EXPECT_LT(sailed, failed) << "the failure came while the boat boarded\n" << text;
    EXPECT_EQ(Count(text, R"("text":"LevelFail1")"), 1u) << text;
    std::size_t playedOn = At(text, R"("panel":"Level_Failed_Panel","shown":false)");
    std::size_t won = At(text, R"("text":"LevelComplete1")");
    ASSERT_NE(won, std::string::npos) << text;
    EXPECT_LT(playedOn, won) << text;
    std::size_t next = At(text, R"("panel":"Next_Level_Panel","shown":false)");
    ASSERT_NE(next, std::string::npos) << text;
    EXPECT_NE(text.find(R"("panel":"TimerPanel","shown":false)", next), std::string::npos) << text;
    EXPECT_NE(text.find(R"("panel":"MoveCountPanel","shown":false)", next), std::string::npos) << text;
}

// The drop fills the board's last free cell and the spawner's refill fills the cell it left:
// both checks find a full board, and the level is lost once.
TEST(Cli, AFullBoardIsOneLossWithOneSoundSeriesOnePopupAndOneEvent) {
    testing_support::TempFolder folder;
    std::string level = folder.Write("full.json", R"({"boatColors": ["GREEN"], "board": ["RED . BLUE"],
        "spawners": [{"cell": [0, 0], "cubes": ["YELLOW", "GREEN"]}]})");
    std::string script = folder.Write("script.txt", "wait 3.3\ndrag 0 0 to 1 0\nwait 4\n");
    std::string trace = folder.Path("trace.jsonl");
    Outcome run = Quayside("--headless --seconds 9 --levels " + level + " --script " + script + " --trace " + trace +
                           " --prefs " + folder.Path("prefs.json"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string text = Read(trace);
    for (const char* once : {R"("text":"LevelFail1")", R"("clip":"SoftFail")", R"("clip":"ErrorNotification")",
                             R"("panel":"Level_Failed_Panel","shown":true)", R"("event":"game_finished")"}) {
        EXPECT_EQ(Count(text, once), 1u) << once << "\n" << text;
    }
    EXPECT_EQ(Count(Read(folder.Path("analytics.jsonl")), "game_finished"), 1u);
}

// The shipped tutorial's pair let go with its leader on the bottom row: the lower cube has no
// cell, so the pair goes home whole (the next drag starts from its home cell) and nothing is
// logged.
TEST(Cli, TheTutorialPairDroppedOffTheBoardGoesHomeWhole) {
    testing_support::TempFolder folder;
    std::string script = folder.Write("script.txt", "wait 3.3\ndrag 2 1 to 3 2\nwait 1\ndrag 2 1 to 3 0\nwait 1\n");
    std::string trace = folder.Path("trace.jsonl");
    Outcome run = Quayside("--headless --seconds 8 --levels " + std::string(QUAYSIDE_SOURCE_DIR) +
                           "/assets/levels/003.json --script " + script + " --trace " + trace + " --prefs " +
                           folder.Path("prefs.json"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string text = Read(trace);
    EXPECT_EQ(Count(text, R"("level":"warning")"), 0u) << text;
}

// A designer's generated level is an ordinary level: it loads, and the automatic player wins it
// through the real game.
TEST(Cli, AGeneratedLevelIsPlayedAndWonByTheAutomaticPlayer) {
    testing_support::TempFolder folder;
    std::string recipe = folder.Write("recipe.json", R"({
        "seed": 11, "count": 1, "name": "Trial", "board": {"lines": 4, "rows": 3},
        "boats": {"count": 2, "colors": ["GREEN", "ORANGE"]}, "groups": [2], "spawners": {"count": 1, "cubes": 1},
        "moves": {"spare": 3}, "fewestMoves": {"min": 3}, "attempts": 50, "solverPositions": 100000})");
    Outcome made = Quayside("levels generate " + recipe + " --out " + folder.Path("made"));
    ASSERT_EQ(made.exitCode, 0) << made.output;
    Outcome run = Quayside("--headless --autoplay --levels-to-play 1 --levels " + folder.Path("made/001.json") +
                           " --prefs " + folder.Path("prefs.json"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("       1      1  won "), std::string::npos) << run.output;
}

// Looks never change play: the built-in player's run through the first sixteen levels of the
// shipped catalogue (every mechanic has arrived by then) leaves the trace it left before the
// harbour's animations, symbols and framing existed. Remake the fixture only for a change of
// rules or flow, never for a change of looks.
TEST(Cli, TheCataloguesAutoplayTraceIsUnchangedByTheLooks) {
    testing_support::TempFolder folder;
    std::string trace = folder.Path("trace.jsonl");
    Outcome run = Quayside("--headless --autoplay --levels-to-play 16 --seed 1 --prefs " + folder.Path("prefs.json") +
                           " --trace " + trace);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string expected = Read(QUAYSIDE_TEST_FIXTURES "/autoplay_16_levels.trace");
    ASSERT_FALSE(expected.empty());
    std::string actual = Read(trace);
    if (actual == expected) return;
    std::istringstream a(actual), e(expected);
    std::string lineA, lineE;
    for (int line = 1;; ++line) {
        bool moreA = static_cast<bool>(std::getline(a, lineA)), moreE = static_cast<bool>(std::getline(e, lineE));
        if (!moreA && !moreE) break;
        ASSERT_EQ(lineA, lineE) << "the trace first differs at line " << line;
    }
}

}  // namespace
