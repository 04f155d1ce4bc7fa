// Bad, huge and strange input through the real executable: refused with a clear message and
// the right exit code, never a crash, a hang or a lost record.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/quayside_run.h"
#include "support/temp_folder.h"

namespace {
namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::RunQuayside;
using testing_support::TempFolder;

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// A list nested depth deep around a value.
std::string Nested(int depth, const std::string& inside) { return Repeat("[", depth) + inside + Repeat("]", depth); }

// The text goes in unescaped, so it must hold no quote or backslash of its own.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The separator is left out while the result is still empty, so an empty first item would swallow
// the comma after it. The callers pass non-empty JSON fragments.
std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

// Counts without overlap, since the search resumes after the whole match. The part must not be
// empty, or the search would stay on one spot forever.
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Two small winnable levels in levels/, and the catalogue listing them.
std::string TwoLevelCatalogue(const TempFolder& folder) {
    folder.Write("levels/a.json", R"({"boatColors": ["RED"], "board": ["RED . BLUE", ". RED BLUE"]})");
    folder.Write("levels/b.json", R"({"boatColors": ["BLUE", "RED"], "board": ["BLUE RED .", ". BLUE RED"]})");
    // The returned path is the catalogue's, ready for --levels. The entries are relative to the
    // catalogue's own folder, so a test can replace a level by writing the same name again.
    return folder.Write("levels/catalogue.json", R"({"levelLoopCount": 1, "levels": ["a.json", "b.json"]})");
}

// A level file past one of the limits, and the message that refuses it.
struct OversizedLevel {
    // Serves as the file name as well as the label in failure messages, and the messages below
    // quote it, so a rename has to be made in both places.
    const char* name;
    std::string text;
    // Only a piece of the expected output, matched anywhere in it, so it can stop before a part
    // that varies, such as a path.
    const char* message;
};

// Most cases sit just past a limit, to pin the limit itself, and the others are far beyond it, to
// show that size alone does no harm. In deep-spawner.json the root, the spawner list and the
// spawner are three levels, and the nested lists begin at column 69. The fourteenth of them is the
// seventeenth level, at column 69 + 13 = 82, which is the column the message must name.
std::vector<OversizedLevel> OversizedLevels() {
    std::vector<std::string> spawners;
    // One more than the 12 x 12 = 144 cells of the largest board. The spawners all name the same
    // cell, so the count has to be refused whatever the cells are.
    for (int i = 0; i < 145; ++i) spawners.push_back(R"({"cell": [0, 0], "cubes": ["RED"]})");
    std::vector<std::string> groups;
    // Each group ties two cubes, so 73 groups would need 146 cells where the largest board has
    // 144.
    for (int i = 0; i < 73; ++i) groups.push_back(R"({"cubes": [[0, 0], [0, 1]]})");
    std::vector<std::string> manyCubes(100000, "[0, 0]");
    return {
        {"deep-spawner.json",
         R"({"boatColors": ["RED"], "board": ["RED RED"], "spawners": [{"cell": )" + Nested(70000, "0") +
             R"(, "cubes": ["RED"]}]})",
         "deep-spawner.json: nested too deep at line 1, column 82: lists and objects nested more than 16 deep"},
        {"deep-group.json",
         R"({"boatColors": ["RED"], "board": ["RED RED"], "groups": [{"cubes": [)" + Nested(20000, "0") + "]}]}",
         "nested more than 16 deep"},
        {"tall.json", R"({"boatColors": ["RED"], "board": [)" + Joined(std::vector<std::string>(13, "\"RED\"")) + "]}",
         "tall.json: board: has 13 rows, at most 12 are allowed"},
        {"wide.json", R"({"boatColors": ["RED"], "board": [")" + Repeat("RED ", 13) + "\"]}",
         "wide.json: board row 0 has 13 tokens, at most 12 lines are allowed"},
        {"huge-board.json",
         R"({"boatColors": ["RED"], "board": [)" + Joined(std::vector<std::string>(200, Quoted(Repeat(". ", 200)))) +
             "]}",
         "huge-board.json: board: has 200 rows, at most 12"},
        {"fleet.json", R"({"boatColors": [)" + Joined(std::vector<std::string>(51, "\"RED\"")) + R"(], "board": ["RED"]})",
         "fleet.json: boatColors: 51 boats, at most 50 are allowed"},
        {"spawner.json",
         R"({"boatColors": ["RED"], "board": ["RED ."], "spawners": [{"cell": [1, 0], "cubes": [)" +
             Joined(std::vector<std::string>(101, "\"RED\"")) + "]}]}",
         "spawner.json: spawners[0].cubes: 101 cubes, at most 100 a spawner"},
        {"spawners.json",
         R"({"boatColors": ["RED"], "board": ["RED ."], "spawners": [)" + Joined(spawners) + "]}",
         "spawners.json: spawners: 145 spawners, more than a board of 144 cells can have"},
        {"groups.json", R"({"boatColors": ["RED"], "board": ["RED RED"], "groups": [)" + Joined(groups) + "]}",
         "groups.json: groups: 73 groups"},
        {"rope.json",
         R"({"boatColors": ["RED"], "board": ["RED RED"], "groups": [{"cubes": [)" + Joined(manyCubes) + "]}]}",
         "rope.json: groups[0].cubes: 100000 cubes, more than a board of 144 cells holds"},
        {"big.json", R"({"name": ")" + std::string(1100000, 'x') + R"(", "boatColors": ["RED"], "board": ["RED"]})",
         "big.json: cannot read "},
    };
}

// Each file goes through the real executable, so a stack overflow in the parser would show as a
// wrong exit code. Output in failure messages is cut to 2000 characters because the inputs run to
// more than a megabyte.
TEST(Hardening, LevelsDeeperOrLargerThanTheLimitsAreRefusedWithTheUsualMessage) {
    TempFolder folder;
    for (const OversizedLevel& c : OversizedLevels()) {
        std::string path = folder.Write(c.name, c.text);
        auto run = RunQuayside("levels check " + path);
        EXPECT_EQ(run.exitCode, 1) << c.name << "\n" << run.output.substr(0, 2000);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << "\n" << run.output.substr(0, 2000);
        // The deepest file is about 140,000 characters and the largest over 1.1 million, so a
        // message that echoed its input would go well past this bound.
        EXPECT_LT(run.output.size(), 20000u) << c.name << ": a message quotes a bounded part of the file";
    }
    // The table's entry for big.json stops before the path, so the reason is checked here. The
    // limit is 1024 x 1024 bytes.
    EXPECT_NE(RunQuayside("levels check " + folder.Path("big.json")).output.find("larger than 1048576 bytes"),
              std::string::npos);

    // The game itself refuses them at start, as it refuses any invalid level.
    auto run = RunQuayside("--headless --seconds 1 --prefs " + folder.Path("p.json") + " --levels " +
                           folder.Path("deep-spawner.json"));
    // The same file gives 1 under levels check, where it is a finding, and 2 here, where the game
    // cannot start with what it was given.
    EXPECT_EQ(run.exitCode, 2) << run.output.substr(0, 2000);
}

TEST(Hardening, ACatalogueOfMoreThanAThousandLevelsIsRefused) {
    TempFolder folder;
    // One past the limit of 1000. Every entry names the same file, so a single level on disk is
    // enough.
    std::vector<std::string> entries(1001, "\"a.json\"");
    folder.Write("a.json", R"({"boatColors": ["RED"], "board": ["RED . BLUE", ". RED BLUE"]})");
    std::string catalogue = folder.Write("catalogue.json", "{\"levels\": [" + Joined(entries) + "]}");
    auto run = RunQuayside("levels check " + catalogue);
    EXPECT_EQ(run.exitCode, 1) << run.output.substr(0, 2000);
    EXPECT_NE(run.output.find("levels: 1001 levels, at most 1000 are allowed"), std::string::npos)
        << run.output.substr(0, 2000);
}

// Each bad store must be set aside with its bytes intact and reported once, after which the run
// goes on with defaults and still exits 0. A second start then proves that the replacement store
// can be read.
TEST(Hardening, AStoreHoldingWhatTheStoreCannotHoldIsMovedAsideOnceAndDefaultsUsed) {
    std::vector<std::string> keys;
    // The entries come to about 1.12 million bytes, past the 1048576 allowed. The JSON itself is
    // well formed, so only its size can be the reason.
    for (int i = 0; i < 60000; ++i) keys.push_back("\"key" + std::to_string(i) + "\": " + std::to_string(i));
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"int-1e400", R"({"int": {"LevelCount": 1e400}})", "invalid JSON"},
        {"float-1e400", R"({"float": {"Coin": 1e400}})", "invalid JSON"},
        {"deep", "{\"int\": " + Nested(100000, "1") + "}", "nested too deep"},
        {"huge", "{\"int\": {" + Joined(keys) + "}}", "larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps the count of set-aside files below to this case's own.
        TempFolder folder;
        std::string prefs = folder.Write("prefs.json", c.text);
        auto run = RunQuayside("--headless --seconds 2 --prefs " + prefs);
        ASSERT_EQ(run.exitCode, 0) << c.name << "\n" << run.output.substr(0, 2000);
        EXPECT_EQ(Count(run.output, "[error] Prefs file " + prefs + " is unusable"), 1) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << c.name << "\n" << run.output.substr(0, 2000);
        int corrupt = 0;
        for (const auto& entry : fs::directory_iterator(folder.root)) {
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix. What follows the prefix in the name is left open.
            if (entry.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0) {
                ++corrupt;
                EXPECT_EQ(ReadText(entry.path().string()), c.text) << c.name << ": the bad file is kept whole";
            }
        }
        EXPECT_EQ(corrupt, 1) << c.name;
        // The defaults were written in its place, and the next start says nothing.
        auto doc = nlohmann::json::parse(ReadText(prefs), nullptr, false);
        // The parse above is told not to throw, so a broken file gives a discarded value. That is
        // no object, and the check fails cleanly instead of ending the test with an exception.
        EXPECT_TRUE(doc.is_object() && doc.contains("int")) << c.name;
        run = RunQuayside("--headless --seconds 1 --prefs " + prefs);
        EXPECT_EQ(run.output.find("[error]"), std::string::npos) << c.name << "\n" << run.output;
    }
}

// Starts each counter at the largest 32-bit signed value and plays two levels, so that any
// unguarded increment would overflow.
TEST(Hardening, CountersAtTheIntegerMaximumStayThereAndBreakNothingElse) {
    TempFolder folder;
    // The second level brings a move budget, so the first one's win counts towards a feature.
    std::string catalogue = TwoLevelCatalogue(folder);
    // Replaces the second level written by the helper. The catalogue names it by file, so it needs
    // no change.
    folder.Write("levels/b.json",
                 R"({"moveCount": 9, "boatColors": ["BLUE", "RED"], "board": ["BLUE RED .", ". BLUE RED"]})");
    std::string prefs = folder.Write("prefs.json", R"({"int": {"PermenantLevelCount": 2147483647,
        "UpgradeIndex": 2147483647, "CompletedBridgeCount": 2147483647, "CubeFirstClick": 2147483647}})");
    auto run = RunQuayside("--headless --autoplay --levels-to-play 2 --levels " + catalogue + " --prefs " + prefs);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto doc = nlohmann::json::parse(ReadText(prefs));
    // These must stay exactly at the maximum: neither wrapped round nor reset.
    for (const char* key : {"PermenantLevelCount", "CompletedBridgeCount", "CubeFirstClick"}) {
        EXPECT_EQ(doc["int"][key], 2147483647) << key;
    }
    // A wrapped 32-bit counter would show up as -2147483648. Checking every stored integer also
    // catches a counter that the list above does not name.
    for (const auto& [key, value] : doc["int"].items()) EXPECT_GE(value.get<long long>(), 0) << key;
    // An index at or past the goal completes the feature instead of counting on forever.
    EXPECT_EQ(doc["int"]["UpgradeIndex"], 0);
    // Completing the feature moves on to the next one, so the index goes from 0 to 1 while its
    // progress starts again at 0.
    EXPECT_EQ(doc["int"]["FeatureIndex"], 1);
}

TEST(Hardening, ACatalogueCannotReachOutsideItsFolderThroughASymlink) {
    TempFolder folder;
    // The file outside is a valid level, so its content gives no reason to refuse it. Only where
    // it lies can.
    folder.Write("outside/secret.json", R"({"boatColors": ["RED"], "board": ["RED . BLUE", ". RED BLUE"]})");
    folder.Write("levels/a.json", R"({"boatColors": ["RED"], "board": ["RED . BLUE", ". RED BLUE"]})");
    // Two ways out are tried: a link that is the level file itself, and below a linked folder with
    // an ordinary file in it. Looking only at the last part of the path would miss the second.
    fs::create_symlink(folder.root / "outside/secret.json", folder.root / "levels/file-link.json");
    fs::create_directory_symlink(folder.root / "outside", folder.root / "levels/folder-link");
    // A relative target is resolved from the link's own folder, so this leads to levels/a.json. It
    // shows that links as such are allowed while they stay inside.
    fs::create_symlink("a.json", folder.root / "levels/inside-link.json");
    const struct {
        const char* entry;
        bool refused;
    } cases[] = {{"file-link.json", true}, {"folder-link/secret.json", true}, {"inside-link.json", false}};
    for (const auto& c : cases) {
        // Each case overwrites the same catalogue. The plain a.json comes first, so the entry
        // under test is levels[1] in the message.
        std::string catalogue =
            folder.Write("levels/catalogue.json", std::string(R"({"levels": ["a.json", ")") + c.entry + "\"]}");
        auto run = RunQuayside("levels check " + catalogue);
        EXPECT_EQ(run.exitCode, c.refused ? 1 : 0) << c.entry << "\n" << run.output;
        bool said = run.output.find(std::string("levels[1]: \"") + c.entry +
                                    "\" leads outside the catalogue's folder through a symlink") != std::string::npos;
        // Compares both ways: the message must appear for a refused entry and must be absent for
        // the accepted one.
        EXPECT_EQ(said, c.refused) << c.entry << "\n" << run.output;
    }
}

// Opening a fifo that has no writer normally blocks, and /dev/zero never reaches an end. The kind
// of file therefore has to be settled before its content is read, or the run would hang.
TEST(Hardening, ScriptsLevelsAndCataloguesAreReadOnlyFromRegularFiles) {
    TempFolder folder;
    std::string fifo = folder.Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder.root / "dir");
    std::string level = folder.Write("a.json", R"({"boatColors": ["RED"], "board": ["RED . BLUE", ". RED BLUE"]})");
    // 200,000 lines of 7 bytes make 1,400,000 bytes. Each line is the same plain wait, so the size
    // is what gets refused.
    std::string large = folder.Write("large.txt", Repeat("wait 1\n", 200000));
    std::string common = "--headless --seconds 1 --prefs " + folder.Path("p.json") + " ";
    const struct {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"--script " + fifo, "cannot read the script " + fifo + ": it is not a regular file"},
        {"--script /dev/zero", "cannot read the script /dev/zero: it is not a regular file"},
        {"--script " + folder.Path("dir"), "cannot read the script " + folder.Path("dir") + ": it is a folder"},
        {"--script " + large, "cannot read the script " + large + ": it is larger than 1048576 bytes"},
        {"--script " + folder.Path("none.txt"), "cannot read the script " + folder.Path("none.txt") + ": no such file"},
        {"--levels " + fifo, "cannot read " + fifo + ": it is not a regular file"},
        {"--levels /dev/zero", "cannot read /dev/zero: it is not a regular file"},
    };
    for (const auto& c : cases) {
        // A good level is always given first. The --levels cases then give the option a second
        // time, and the message they expect names the second path, so the later one must win.
        auto run = RunQuayside(common + "--levels " + level + " " + c.arguments, 20);
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
    }
}

// Covers three failing writes: a trace on a full device, a trace whose reader goes away, and an
// analytics file on a full device. Each must turn an otherwise good run into exit code 1.
TEST(Hardening, ATraceOrAnalyticsWriteThatFailsIsReportedAndFailsTheRun) {
    TempFolder folder;
    std::string catalogue = TwoLevelCatalogue(folder);
    // On Linux every write to /dev/full fails with "No space left on device", which gives a full
    // disk without filling one.
    auto run = RunQuayside("--headless --seconds 5 --trace /dev/full --levels " + catalogue + " --prefs " +
                           folder.Path("p.json"));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("quayside: writing the trace /dev/full failed: No space left on device"),
              std::string::npos)
        << run.output;

    // A reader that leaves after the first byte: a later write meets a broken pipe. The reader
    // holds the pipe open before the game starts, with a writer of its own so that it sees no
    // end before the game writes (neither end passes to the game). The pipe holds one page, and
    // the automatic player's run writes far more, so the game is still writing when it leaves,
    // however the two are scheduled.
    std::string fifo = folder.Path("trace-pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The read end has to be opened first: a non-blocking open for writing fails while a fifo has
    // no reader. Without O_NONBLOCK this open would itself wait for a writer.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // F_SETPIPE_SZ is particular to Linux. A larger pipe could take in more of the trace before
    // the game noticed that its reader had gone.
    fcntl(reader, F_SETPIPE_SZ, 4096);
    int keeper = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(keeper, 0);
    // RunQuayside returns only when the game has ended, so it needs a thread of its own while this
    // one plays the reader. The thread writes to run, which must not be touched here until the
    // join.
    std::thread game([&] {
        run = RunQuayside("--headless --autoplay --levels-to-play 40 --trace " + fifo + " --levels " + catalogue +
                          " --prefs " + folder.Path("p.json"));
    });
    // The reader is non-blocking, so a read before the game has written anything would fail at
    // once. The poll waits up to 20 seconds for the first byte.
    pollfd waiting{reader, POLLIN, 0};
    char byte = 0;
    // These are EXPECT and not ASSERT on purpose: an early return would destroy a thread that is
    // still joinable, which ends the whole test program.
    EXPECT_EQ(poll(&waiting, 1, 20000), 1);
    EXPECT_EQ(read(reader, &byte, 1), 1);
    close(keeper);
    // With the last read end closed, the game's next write to the fifo fails with a broken pipe.
    close(reader);
    game.join();
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("writing the trace " + fifo + " failed: Broken pipe"), std::string::npos) << run.output;

    fs::create_directory(folder.root / "store");
    // The analytics record is written beside the store, so a link planted under its name sends it
    // to the full device while the store itself can still be saved.
    fs::create_symlink("/dev/full", folder.root / "store/analytics.jsonl");
    run = RunQuayside("--headless --seconds 5 --levels " + catalogue + " --prefs " + folder.Path("store/p.json"));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("analytics record is incomplete"), std::string::npos) << run.output;
}

// Saving by renaming a new file over the given path would replace the link with a plain file and
// leave the real store at its old value. The test looks at both ends of the link.
TEST(Hardening, AStoreBehindASymlinkIsWrittenThroughToItsTarget) {
    TempFolder folder;
    std::string catalogue = TwoLevelCatalogue(folder);
    std::string target = folder.Write("real/prefs.json", R"({"int": {"PermenantLevelCount": 5}})");
    fs::create_directory(folder.root / "home");
    // The target is relative to home/, the folder that holds the link, not to the working
    // directory.
    fs::create_symlink("../real/prefs.json", folder.root / "home/prefs.json");
    auto run = RunQuayside("--headless --autoplay --levels-to-play 1 --levels " + catalogue + " --prefs " +
                           folder.Path("home/prefs.json"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(fs::is_symlink(folder.root / "home/prefs.json"));
    // The store starts at 5 and one level is won, so the real file must hold 6.
    EXPECT_EQ(nlohmann::json::parse(ReadText(target))["int"]["PermenantLevelCount"], 6);
    for (const auto& entry : fs::directory_iterator(folder.root / "real")) {
        EXPECT_EQ(entry.path().filename(), "prefs.json") << "no temporary file is left beside the target";
    }
}

TEST(Hardening, AStoreThatCannotBeWrittenSaysSoOnceNotEverySecond) {
    TempFolder folder;
    std::string catalogue = TwoLevelCatalogue(folder);
    // A plain file stands where a parent folder is needed, so blocker/save cannot be created. This
    // fails for any user, while removed write permission would not stop root.
    folder.Write("blocker", "a plain file where the store's folder should be");
    auto run = RunQuayside("--headless --autoplay --levels-to-play 3 --levels " + catalogue + " --prefs " +
                           folder.Path("blocker/save/prefs.json"));
    // An unsaved store is reported but does not fail the run, unlike a trace or analytics write
    // that fails.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Count(run.output, "Prefs could not be saved"), 1) << run.output;
}

TEST(Hardening, SigtermEndsAHeadlessRunAsItsClockWouldWithTheStoreSynced) {
    TempFolder folder;
    std::string catalogue = TwoLevelCatalogue(folder);
    std::string prefs = folder.Path("prefs.json");
    // A day of simulated play, stopped after a second of wall time.
    std::string command = "sh -c '" + testing_support::QuaysideBinary() +
                          " --headless --autoplay --levels-to-play 10000 --levels " + catalogue + " --prefs " + prefs +
                          " >" + folder.Path("out") + " 2>&1 & pid=$!; sleep 1; kill -TERM $pid; wait $pid; echo $?'";
    std::string status;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[64];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) status.append(buffer, n);
        pclose(pipe);
    }
    // A process killed by an unhandled SIGTERM would be reported by the shell as 143, that is 128
    // + 15. A zero shows that the game caught the signal and finished by itself.
    EXPECT_EQ(status, "0\n");
    std::string out = ReadText(folder.Path("out"));
    EXPECT_NE(out.find("position  level  result  moves  seconds"), std::string::npos) << out;
    EXPECT_NE(out.find(" s wall time"), std::string::npos) << out;
    int won = Count(out, "  won ");
    EXPECT_GT(won, 0) << out;
    // The table may not yet hold a win the store already has, never the other way round.
    int stored = nlohmann::json::parse(ReadText(prefs))["int"]["PermenantLevelCount"];
    // The count starts at 1 in a new store and goes up with each win. With 5 wins in the table the
    // store must hold 6, or 7 if the signal came between saving a win and listing it.
    EXPECT_GE(stored, 1 + won);
    EXPECT_LE(stored, 2 + won);
}

// Several values lie just outside a range: 86401 is a day and one second, and 10001 is one more
// than the SIGTERM test asks for and gets. The message must open with an option's name.
TEST(Hardening, NumericOptionsOutsideTheirRangesAreRefused) {
    for (const char* arguments : {"--headless --seconds 1e12", "--headless --seconds 86401", "--screenshot-after 1e9",
                                  "--headless --autoplay --levels-to-play 10001", "--fps 0", "--refresh-rate 1001"}) {
        auto run = RunQuayside(arguments, 20);
        EXPECT_EQ(run.exitCode, 2) << arguments << "\n" << run.output;
        EXPECT_NE(run.output.find("quayside: --"), std::string::npos) << arguments << "\n" << run.output;
    }
}

}  // namespace
