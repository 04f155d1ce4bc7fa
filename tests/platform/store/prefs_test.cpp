/*
 * Checks a key-value store of ints and floats, first in memory and then against real files in a
 * temporary folder. Most file tests follow one path: open, set, flush, then open the same path
 * again and compare values, file bytes and log lines. They cover damaged files being moved aside,
 * a crash just before the rename, failing writes, the background writer and symlinks. The last
 * group checks how the default path follows the environment. The rename hook and the environment
 * variables outlive a single test, so the fixtures put them back in TearDown.
 */
#include "platform/store/prefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/error.h"
#include "platform/core/log.h"
#include "support/temp_folder.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Floats are compared by bit pattern because == calls 0.0 and -0.0 equal.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Keeps the order of the log. Tests compare this count with log.lines().size() to see that no
// message of another level came along.
std::vector<std::string> ErrorLines(const LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& line : log.lines()) {
        if (line.level == LogLevel::Error) out.push_back(line.text);
    }
    return out;
}

// Tests may point path somewhere else before they open a store. Siblings uses the value path has
// at the time of the call.
class PrefsFile : public testing::Test {
protected:
    void SetUp() override {
        dir = folder.root.string();
        path = folder.Path("save/prefs.json");
    }
    // The hook is set on the class and not on one store, so a hook left by a test that stopped
    // early would fire in a later test's flush.
    void TearDown() override { Prefs::SetBeforeRenameHook(nullptr); }

    // Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened
    // gives an empty string, not an error.
    static std::string Read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Replaces what the file held. The stream is a temporary that closes at the end of the
    // statement, so the text can be read back on the next line.
    static void Write(const std::string& file, const std::string& text) {
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // Everything in the file's folder other than the file itself.
    std::vector<std::string> Siblings() const {
        // The folder must exist by now, because directory_iterator throws when it does not.
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
            if (entry.path() != path) out.push_back(entry.path().string());
        }
        return out;
    }

    testing_support::TempFolder folder;
    std::string dir;
    std::string path;
};

TEST(PrefsMemory, DefaultsAndTypedKeys) {
    Prefs prefs;
    EXPECT_EQ(prefs.GetInt("coins"), 0);
    EXPECT_EQ(prefs.GetInt("coins", 7), 7);
    EXPECT_EQ(prefs.GetFloat("volume", 0.5f), 0.5f);
    EXPECT_FALSE(prefs.HasKey("coins"));

    prefs.SetFloat("level", 1.5f);
    EXPECT_TRUE(prefs.HasKey("level"));
    EXPECT_EQ(prefs.GetFloat("level"), 1.5f);
    EXPECT_EQ(prefs.GetInt("level", -1), -1) << "a float key is not readable as an int";

    prefs.SetInt("level", 3);  // the key moves to the int map
    EXPECT_EQ(prefs.GetInt("level"), 3);
    EXPECT_EQ(prefs.GetFloat("level", -1.0f), -1.0f);
    // The getters only show that the float can no longer be reached; searching the text shows that
    // it would not be written either.
    EXPECT_EQ(prefs.Serialise().find("1.5"), std::string::npos) << prefs.Serialise();

    prefs.SetFloat("level", 2.0f);
    EXPECT_EQ(prefs.GetInt("level", -1), -1);
    EXPECT_EQ(prefs.GetFloat("level"), 2.0f);
}

// DeleteKey is given no type, so it has to find the key among the ints as well as the floats.
TEST(PrefsMemory, DeleteKeyAndDeleteAll) {
    Prefs prefs;
    prefs.SetInt("a", 1);
    prefs.SetFloat("b", 2.0f);
    prefs.SetInt("c", 3);
    prefs.DeleteKey("a");
    prefs.DeleteKey("b");
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_EQ(prefs.GetFloat("b", 9.0f), 9.0f);
    EXPECT_EQ(prefs.GetInt("c"), 3);
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("c"));
}

TEST(PrefsMemory, DirtyOnlyWhenSomethingChanges) {
    // The engine flushes every frame: setting the same value again must not cost a write.
    Prefs prefs;
    EXPECT_FALSE(prefs.dirty());
    prefs.SetInt("a", 1);
    prefs.SetFloat("f", 0.0f);
    EXPECT_TRUE(prefs.dirty());
    // A store without a file flushes with success too, and this clears dirty for the next step.
    EXPECT_TRUE(prefs.Flush());
    EXPECT_FALSE(prefs.dirty());

    prefs.SetInt("a", 1);
    prefs.SetFloat("f", 0.0f);
    // Deleting a key that is not there counts as no change.
    prefs.DeleteKey("missing");
    EXPECT_FALSE(prefs.dirty());

    prefs.SetFloat("f", -0.0f);  // a different float, even though it compares equal
    EXPECT_TRUE(prefs.dirty());
    prefs.Flush();
    prefs.DeleteKey("a");
    EXPECT_TRUE(prefs.dirty());
    prefs.Flush();
    prefs.DeleteAll();
    EXPECT_TRUE(prefs.dirty());
    prefs.Flush();
    // The store is already empty here, so a second DeleteAll has nothing to write.
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.dirty());
}

TEST(PrefsMemory, RejectsValuesAndKeysTheFileCannotHold) {
    Prefs prefs;
    prefs.SetFloat("f", 1.0f);
    // JSON has no literal for NaN or infinity. The refusal must come before the stored value is
    // touched, since 1.0 has to survive both throws.
    EXPECT_THROW(prefs.SetFloat("f", NAN), Error);
    EXPECT_THROW(prefs.SetFloat("f", INFINITY), Error);
    EXPECT_EQ(prefs.GetFloat("f"), 1.0f);
    // The byte 0xff never occurs in valid UTF-8. The key must not be stored, or a later Serialise
    // would meet it.
    EXPECT_THROW(prefs.SetInt("bad\xff", 1), Error);
    EXPECT_FALSE(prefs.HasKey("bad\xff"));
    prefs.SetInt("caf\xc3\xa9", 1);  // UTF-8 is fine
    EXPECT_NO_THROW(prefs.Serialise());
}

TEST_F(PrefsFile, MissingFileIsAnEmptyStoreWithoutAMessage) {
    LogCapture log;
    Prefs prefs = Prefs::OpenFile(path);
    EXPECT_EQ(prefs.path(), path);
    EXPECT_FALSE(prefs.HasKey("anything"));
    EXPECT_FALSE(prefs.dirty());
    EXPECT_TRUE(prefs.Flush());
    EXPECT_FALSE(fs::exists(path)) << "nothing changed, so nothing is written";
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PrefsFile, ReopeningReadsEveryValueExactly) {
    // Named values sit at the edges of the float range or need many digits: the smallest denormal,
    // both extremes, negative zero and the first float above 1.
    std::vector<std::pair<std::string, float>> floats = {
        {"tenth", 0.1f},
        {"third", 1.0f / 3.0f},
        {"negZero", -0.0f},
        {"min", FLT_MIN},
        {"denorm", std::numeric_limits<float>::denorm_min()},
        {"max", FLT_MAX},
        {"lowest", -FLT_MAX},
        {"aboveOne", std::nextafter(1.0f, 2.0f)},
        {"big", 16777216.0f},
    };
    // The fixed seed gives the same sequence on each run, so a failure can be repeated. Random bit
    // patterns spread over all exponents, where random decimal numbers would cluster.
    std::mt19937 bits(2024);
    while (floats.size() < 2000) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
        // NaN and infinity are dropped because SetFloat throws on them. The list size makes each
        // key unique: nine entries come first, so the first random key is r9.
        if (std::isfinite(f)) floats.emplace_back("r" + std::to_string(floats.size()), f);
    }
    // Besides the int limits, these keys need escaping in JSON, hold a two-byte character or are
    // empty, and an empty name is a valid key.
    const std::vector<std::pair<std::string, int>> ints = {
        {"zero", 0}, {"minusOne", -1}, {"intMin", INT_MIN}, {"intMax", INT_MAX}, {"quote\"and\\slash", 5},
        {"caf\xc3\xa9", 6}, {"", 7},
    };

    Prefs prefs = Prefs::OpenFile(path);
    for (auto& [k, v] : floats) prefs.SetFloat(k, v);
    for (auto& [k, v] : ints) prefs.SetInt(k, v);
    ASSERT_TRUE(prefs.Flush());
    EXPECT_FALSE(prefs.dirty());
    // The file holds exactly the text of Serialise, so comparing the two texts is enough to
    // compare a store with its file.
    EXPECT_EQ(Read(path), prefs.Serialise());

    LogCapture log;
    const Prefs back = Prefs::OpenFile(path);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(back.dirty());
    // The default of 99 belongs to no expected entry, so a key lost on the way shows up as a
    // mismatch.
    for (auto& [k, v] : floats) EXPECT_EQ(Bits(back.GetFloat(k, 99.0f)), Bits(v)) << k << " " << v;
    for (auto& [k, v] : ints) EXPECT_EQ(back.GetInt(k, 99), v) << k;
    EXPECT_EQ(back.Serialise(), prefs.Serialise());

    Prefs small;
    small.SetFloat("f", 0.1f);
    // The line end in the search matters: without it, 0.1 would also match the beginning of the
    // longer form.
    EXPECT_NE(small.Serialise().find("\"f\": 0.1\n"), std::string::npos)
        << "written as 0.1, not 0.10000000149011612: " << small.Serialise();
}

TEST_F(PrefsFile, AcceptsHandEditedShapes) {
    // An empty optional means that the getter of that type must fall back to its default, and two
    // empty ones mean that the key is absent. The third row has a whole number in the float
    // section, which must read as 2.0f.
    const struct {
        const char* text;
        const char* key;
        std::optional<int> asInt;
        std::optional<float> asFloat;
    } cases[] = {
        {"{}", "a", std::nullopt, std::nullopt},
        {"{\"int\": {}}", "a", std::nullopt, std::nullopt},
        {" {\"float\": {\"a\": 2}}\n", "a", std::nullopt, 2.0f},
        {"{\"float\": {\"a\": -1.25e-3}}", "a", std::nullopt, -1.25e-3f},
        {"{\"int\": {\"a\": -2147483648}}", "a", INT_MIN, std::nullopt},
        {"{\"float\": {\"b\": 1.0}, \"int\": {\"a\": 4}}", "a", 4, std::nullopt},
    };
    for (const auto& c : cases) {
        Write(path, c.text);
        LogCapture log;
        const Prefs prefs = Prefs::OpenFile(path);
        EXPECT_TRUE(log.lines().empty()) << c.text;
        EXPECT_EQ(prefs.HasKey(c.key), c.asInt || c.asFloat) << c.text;
        EXPECT_EQ(prefs.GetInt(c.key, -7), c.asInt.value_or(-7)) << c.text;
        EXPECT_EQ(prefs.GetFloat(c.key, -7.0f), c.asFloat.value_or(-7.0f)) << c.text;
        // A file that was accepted stays where it is; only a damaged one is moved aside.
        EXPECT_TRUE(fs::exists(path)) << c.text;
    }
}

TEST_F(PrefsFile, CorruptFileIsReportedMovedAsideAndReplaced) {
    // Number rows sit just outside the limits: 2147483648 is INT_MAX + 1, -2147483649 is INT_MIN -
    // 1, and 1e39 is above the largest float, about 3.4e38. One bad entry or an unknown section
    // condemns the whole file, so no part of it is loaded.
    const struct {
        std::string text;
        const char* reason;  // found in the logged line
    } cases[] = {
        {"{\"int\": {\"a\": 1", "invalid JSON"},
        {"", "invalid JSON"},
        {"{\"int\": {\"\xff\": 1}}", "invalid JSON"},
        {"[1, 2]", "top level"},
        {"{\"int\": [1]}", "\"int\" is not an object"},
        {"{\"float\": 2}", "\"float\" is not an object"},
        {"{\"int\": {\"a\": \"7\"}}", "int \"a\""},
        {"{\"int\": {\"a\": 1.5}}", "int \"a\""},
        {"{\"int\": {\"a\": 2147483648}}", "int \"a\""},
        {"{\"int\": {\"a\": -2147483649}}", "int \"a\""},
        {"{\"float\": {\"a\": null}}", "float \"a\""},
        {"{\"float\": {\"a\": 1e39}}", "float \"a\""},
        {"{\"int\": {\"a\": 1}, \"float\": {\"a\": 1.0}}", "both"},
        {"{\"int\": {}, \"string\": {\"name\": \"x\"}}", "unknown section"},
    };
    int index = 0;
    for (const auto& c : cases) {
        // Each case gets a folder of its own, case0, case1 and so on, so Siblings finds only the
        // copy made by this case.
        path = dir + "/case" + std::to_string(index++) + "/prefs.json";
        Write(path, c.text);
        LogCapture log;
        Prefs prefs = Prefs::OpenFile(path);
        EXPECT_FALSE(prefs.HasKey("a")) << c.text;

        const auto moved = Siblings();
        ASSERT_EQ(moved.size(), 1u) << c.text;
        // Searching backwards from position 0 can only match at the start, which makes this a test
        // for the prefix.
        EXPECT_EQ(moved[0].rfind(path + ".corrupt-", 0), 0u) << moved[0];
        EXPECT_EQ(Read(moved[0]), c.text) << "the original bytes are kept";
        EXPECT_FALSE(fs::exists(path));

        const auto errors = ErrorLines(log);
        ASSERT_EQ(log.lines().size(), 1u) << c.text;
        ASSERT_EQ(errors.size(), 1u) << c.text;
        // The one message has to name the original path, the place of the copy and the reason, so
        // that a user can find the old data.
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(moved[0]), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];

        // The next flush puts a valid file back, even before anything is set.
        EXPECT_TRUE(prefs.Flush()) << c.text;
        EXPECT_TRUE(fs::exists(path)) << c.text;
        prefs.SetInt("a", 3);
        EXPECT_TRUE(prefs.Flush()) << c.text;
        LogCapture reopenLog;
        EXPECT_EQ(Prefs::OpenFile(path).GetInt("a"), 3) << c.text;
        EXPECT_TRUE(reopenLog.lines().empty()) << c.text;
    }
}

TEST_F(PrefsFile, MovingAsideNeverOverwritesAnEarlierCopy) {
    // Usually within one second, so the names collide and need a suffix.
    const std::vector<std::string> texts = {"bad one", "bad two", "bad three"};
    for (const auto& text : texts) {
        Write(path, text);
        // Opening is what moves the file, so the returned store is not needed.
        Prefs::OpenFile(path);
    }
    std::vector<std::string> kept;
    for (const auto& file : Siblings()) kept.push_back(Read(file));
    // A directory is listed in no fixed order, so the texts are sorted before comparing. By
    // letters, "bad three" comes before "bad two".
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"bad one", "bad three", "bad two"}));
}

TEST_F(PrefsFile, UnreadableEntryIsMovedAsideToo) {
    fs::create_directories(path);  // a folder where the file should be
    LogCapture log;
    Prefs prefs = Prefs::OpenFile(path);
    ASSERT_EQ(ErrorLines(log).size(), 1u);
    EXPECT_NE(ErrorLines(log)[0].find("not a regular file"), std::string::npos) << ErrorLines(log)[0];
    ASSERT_EQ(Siblings().size(), 1u);
    // The folder is moved as it is, which frees the name for the regular file written below.
    EXPECT_TRUE(fs::is_directory(Siblings()[0]));
    prefs.SetInt("a", 1);
    EXPECT_TRUE(prefs.Flush());
    EXPECT_EQ(Prefs::OpenFile(path).GetInt("a"), 1);
}

// The hook runs with the finished temp file in place; throwing stands for a crash there.
std::string hookTempPath;
// The hook is a free function that receives only the temp path, so it passes what it saw to the
// test through these two globals.
std::string hookTempText;
void CrashBeforeRename(const std::string& tempPath) {
    hookTempPath = tempPath;
    std::ifstream in(tempPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    hookTempText = ss.str();
    throw std::runtime_error("simulated crash");
}

TEST_F(PrefsFile, CrashBeforeRenameLeavesTheOldFileWhole) {
    Prefs prefs = Prefs::OpenFile(path);
    prefs.SetInt("coins", 5);
    prefs.SetFloat("volume", 0.25f);
    ASSERT_TRUE(prefs.Flush());
    const std::string before = Read(path);

    prefs.SetInt("coins", 6);
    Prefs::SetBeforeRenameHook(&CrashBeforeRename);
    // The exception leaves Flush after the new text was written but before it took the place of
    // the old file.
    EXPECT_THROW(prefs.Flush(), std::runtime_error);
    Prefs::SetBeforeRenameHook(nullptr);

    // The temp file must share the folder of the target, because a rename is atomic only within
    // one file system.
    EXPECT_EQ(fs::path(hookTempPath).parent_path(), fs::path(path).parent_path());
    EXPECT_EQ(hookTempText, prefs.Serialise()) << "the temp file is complete when the hook runs";
    EXPECT_EQ(Read(path), before);
    // The change to 6 has not reached the real file, so the store must still count as changed or
    // the retry below would write nothing.
    EXPECT_TRUE(prefs.dirty());
    EXPECT_TRUE(fs::exists(hookTempPath));

    // A later start finds the old values, says nothing about the leftover, and clears it.
    LogCapture log;
    const Prefs reopened = Prefs::OpenFile(path);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(reopened.GetInt("coins"), 5);
    EXPECT_EQ(reopened.GetFloat("volume"), 0.25f);
    // Opening has deleted the temp file that the first store left, so that store's retry must
    // write a new one.
    EXPECT_FALSE(fs::exists(hookTempPath));

    // The interrupted store can still retry.
    EXPECT_TRUE(prefs.Flush());
    EXPECT_EQ(Prefs::OpenFile(path).GetInt("coins"), 6);
    EXPECT_TRUE(Siblings().empty());
}

TEST_F(PrefsFile, FailedWriteLogsOnceReturnsFalseAndKeepsChanges) {
    // A plain file where a folder of the path should be: fails even when run as root.
    const std::string blocker = dir + "/blocker";
    Write(blocker, "x");
    path = blocker + "/save/prefs.json";

    LogCapture log;
    Prefs prefs = Prefs::OpenFile(path);
    // A path that runs through a plain file counts as a missing store when opened; the trouble is
    // reported only when writing.
    EXPECT_TRUE(log.lines().empty());
    prefs.SetInt("coins", 9);
    EXPECT_FALSE(prefs.Flush());
    EXPECT_TRUE(prefs.dirty());
    const auto errors = ErrorLines(log);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];

    // Retries while it fails say nothing more.
    prefs.SetInt("coins", 10);
    EXPECT_FALSE(prefs.Flush());
    EXPECT_FALSE(prefs.Flush());
    EXPECT_EQ(log.lines().size(), 1u);

    // Nothing of blocker/save exists after this, so the next flush has to create both folders
    // before it can write.
    fs::remove(blocker);
    EXPECT_TRUE(prefs.Flush());
    EXPECT_FALSE(prefs.dirty());
    EXPECT_EQ(Prefs::OpenFile(path).GetInt("coins"), 10);
    // Once more when it works again, as a warning.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[1].text.find("saved to " + path + " again"), std::string::npos) << log.lines()[1].text;
}

// With the writer running, Flush hands the values over and clears dirty at once, so a clean store
// does not yet mean a saved one. FlushDurable returns after the write.
TEST_F(PrefsFile, TheBackgroundWriterCoalescesAndADurableFlushWaitsForTheDisk) {
    Prefs prefs = Prefs::OpenFile(path);
    prefs.StartBackgroundWriter();
    ASSERT_TRUE(prefs.backgroundWriter());
    for (int i = 1; i <= 500; ++i) {
        prefs.SetInt("CubeFirstClick", i);
        EXPECT_TRUE(prefs.Flush());
        EXPECT_FALSE(prefs.dirty()) << "handed to the writer";
    }
    prefs.SetInt("LevelCount", 4);
    // Reading the file before this call could find any earlier state, or no file at all.
    ASSERT_TRUE(prefs.FlushDurable());
    const Prefs back = Prefs::OpenFile(path);
    EXPECT_EQ(back.GetInt("CubeFirstClick"), 500);
    EXPECT_EQ(back.GetInt("LevelCount"), 4);
    EXPECT_EQ(Read(path), prefs.Serialise());
    EXPECT_TRUE(Siblings().empty()) << "no temporary file left";
}

TEST_F(PrefsFile, TheBackgroundWriterReportsAFailureOnceRetriesAndReportsTheRecovery) {
    const std::string blocker = dir + "/blocker";
    Write(blocker, "x");
    path = blocker + "/save/prefs.json";
    LogCapture log;
    Prefs prefs = Prefs::OpenFile(path);
    prefs.StartBackgroundWriter();
    prefs.SetInt("coins", 1);
    // The result is not checked, because handing over says nothing about whether the write will
    // work. FlushDurable reports that.
    prefs.Flush();
    EXPECT_FALSE(prefs.FlushDurable());
    EXPECT_TRUE(prefs.dirty()) << "kept for the retry";
    // Four more failing rounds with the values 2 to 5. The log must still hold the single error
    // from the first failure, and 5 is the value found after recovery.
    for (int i = 2; i < 6; ++i) {
        prefs.SetInt("coins", i);
        prefs.Flush();
        prefs.FlushDurable();
    }
    EXPECT_EQ(ErrorLines(log).size(), 1u);
    fs::remove(blocker);
    prefs.Flush();
    EXPECT_TRUE(prefs.FlushDurable());
    EXPECT_EQ(Prefs::OpenFile(path).GetInt("coins"), 5);
    // One line for the failure and one for the recovery.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(PrefsFile, AStoreBehindASymlinkStaysALinkAndItsTargetIsReplacedAtomically) {
    const std::string target = dir + "/real/prefs.json";
    Write(target, R"({"int": {"coins": 2}})");
    fs::create_directories(fs::path(path).parent_path());
    // Renaming a new file onto the link itself would replace the link and leave the target with
    // its old values. The store therefore has to follow the link before it writes.
    fs::create_symlink(target, path);
    Prefs prefs = Prefs::OpenFile(path);
    EXPECT_EQ(prefs.GetInt("coins"), 2);
    prefs.SetInt("coins", 3);
    ASSERT_TRUE(prefs.Flush());
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(Prefs::OpenFile(target).GetInt("coins"), 3);

    // A corrupt target is moved aside beside itself; the link is left alone.
    Write(target, "{bad");
    LogCapture log;
    Prefs fresh = Prefs::OpenFile(path);
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_TRUE(fresh.Flush());
    // The fresh store was empty, so its flush wrote a valid file without coins and the default
    // comes back.
    EXPECT_EQ(Prefs::OpenFile(target).GetInt("coins", -1), -1);
    int moved = 0;
    // Adds 1 for each name that contains the marker, since the comparison converts to 0 or 1.
    for (const auto& entry : fs::directory_iterator(dir + "/real")) moved += entry.path().string().find(".corrupt-") != std::string::npos;
    EXPECT_EQ(moved, 1);
}

TEST_F(PrefsFile, SerialisingAFullStoreIsOnePass) {
    // Well past any real store; a quadratic writer takes minutes here, and the test's timeout fails it.
    Prefs prefs;
    for (int i = 0; i < 200000; ++i) prefs.SetInt("key" + std::to_string(i), i);
    const std::string text = prefs.Serialise();
    // Parsing the text with the JSON library checks the output without relying on the store's own
    // reader.
    auto doc = nlohmann::json::parse(text);
    EXPECT_EQ(doc["int"].size(), 200000u);
    EXPECT_EQ(doc["int"]["key199999"], 199999);
}

// Environment variables belong to the whole process, so both are saved before a test changes them
// and restored afterwards.
class PrefsDefaultPath : public testing::Test {
protected:
    void SetUp() override {
        Save("XDG_DATA_HOME", savedXdg);
        Save("HOME", savedHome);
        // A fixed home makes the expected paths the same for whoever runs the test.
        setenv("HOME", "/home/tester", 1);
    }
    void TearDown() override {
        Restore("XDG_DATA_HOME", savedXdg);
        Restore("HOME", savedHome);
    }
    // Copies the text, because the pointer from getenv may become invalid once setenv is called. A
    // variable that is not set leaves the slot empty.
    static void Save(const char* name, std::optional<std::string>& slot) {
        if (const char* v = getenv(name)) slot = v;
    }
    // An empty slot means unset, which is different from a variable set to an empty text; each
    // comes back as it was.
    static void Restore(const char* name, const std::optional<std::string>& slot) {
        if (slot) setenv(name, slot->c_str(), 1);
        else unsetenv(name);
    }
    std::optional<std::string> savedXdg, savedHome;
};

TEST_F(PrefsDefaultPath, FollowsXdgDataHomeElseHome) {
    const std::string fromHome = "/home/tester/.local/share/quayside/prefs.json";
    // A trailing slash must not be doubled. An empty value counts as unset, so it falls back to
    // the home folder just as a relative one does.
    const struct {
        const char* xdg;  // nullptr: unset
        std::string expected;
    } cases[] = {
        {"/data/me", "/data/me/quayside/prefs.json"},
        {"/data/me/", "/data/me/quayside/prefs.json"},
        {"", fromHome},
        {nullptr, fromHome},
        {"relative/dir", fromHome},  // relative values are invalid for XDG
    };
    for (const auto& c : cases) {
        if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
        else unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(Prefs::DefaultPath("quayside"), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
}  // namespace engine
