/*
 * Sends events through the static Analytics calls while an AnalyticsFile is in scope, then reads
 * back the JSON lines it left on disk. The lifetime of the object decides what is recorded, so the
 * inner blocks matter as much as the calls inside them.
 */
#include "app/analytics_file.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/services/analytics.h"
#include "support/engine_fixture.h"
#include "support/temp_folder.h"
#include "support/log_fragment.h"

namespace {
using namespace quayside;
using testing_support::EngineTest;
using testing_support::LogHas;
using testing_support::TempFolder;

// A line that is not JSON becomes a discarded value instead of throwing, and a file that cannot be
// opened gives an empty list.
std::vector<nlohmann::json> Lines(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
    return lines;
}

using AnalyticsFileTest = EngineTest;

TEST_F(AnalyticsFileTest, EachEventBecomesOneJsonLineAppendedAcrossRuns) {
    TempFolder folder;
    std::string dir = folder.Path("data/quayside");  // made when missing
    {
        AnalyticsFile file(dir);
        ASSERT_TRUE(file.isOpen());
        engine::Analytics::Initialise();
        engine::Analytics::GameStarted("3");
    }
    // The first recorder has gone out of scope here. If this event were still written, the count
    // below would be four.
    engine::Analytics::GameStarted("not recorded: no file attached");
    {
        // A second recorder on the same folder stands for a later run: its one line must follow
        // the two already there, not replace them.
        AnalyticsFile file(dir);
        engine::Analytics::GameFinished(true, 125.5f, "3");
    }
    std::vector<nlohmann::json> lines = Lines(dir + "/analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "initialise");
    EXPECT_EQ(lines[1]["event"], "game_started");
    EXPECT_EQ(lines[1]["level"], "3");
    EXPECT_FALSE(lines[1].contains("won"));
    EXPECT_EQ(lines[2]["event"], "game_finished");
    EXPECT_EQ(lines[2]["won"], true);
    EXPECT_FLOAT_EQ(lines[2]["score"].get<float>(), 125.5f);
    for (const auto& line : lines) {
        ASSERT_FALSE(line.is_discarded());
        EXPECT_EQ(line["time"].get<std::string>().size(), 20u);  // 2024-01-31T12:00:00Z
    }
}

TEST_F(AnalyticsFileTest, AnUnwritablePlaceIsReportedAndTheGameGoesOn) {
    TempFolder folder;
    // A regular file takes the place of the parent folder, so the folder cannot be made whatever
    // the user's permissions.
    std::string blocker = folder.Write("taken", "a file, not a folder");
    AnalyticsFile file(blocker + "/inside");
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(LogHas(log, engine::LogLevel::Warning, "analytics record"));
    EXPECT_NO_THROW(engine::Analytics::GameStarted("1"));
}

}  // namespace
