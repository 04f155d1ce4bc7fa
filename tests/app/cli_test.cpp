// The quayside executable as a newcomer runs it: exit codes, messages, a scripted run's trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "support/temp_folder.h"

namespace {

struct Outcome {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

Outcome Quayside(const std::string& arguments) {
    std::string command = std::string(QUAYSIDE_BINARY) + " " + arguments + " 2>&1";
    Outcome run;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
        int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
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
