// The automatic player wins every shipped level through the real game, in catalogue order. The
// catalogue is played in stretches, each from its own stored position, so they run side by side.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "flow/level_file.h"
#include "support/sanitized.h"
#include "support/temp_folder.h"

namespace {
using namespace quayside;
using testing_support::kSanitized;

// Catalogue positions per test case. With 25 levels the cases would start at 1, 11 and 21, and the
// last would play five.
constexpr int kStretch = 10;

// Under the sanitizers the memory checks play the first levels only.
constexpr int kSanitizedLevels = 3;

// Called while the cases are being listed and again inside each one. A catalogue that fails to
// load counts as zero levels.
int ShippedLevelCount() {
    CatalogueLoad load = LoadCatalogue(DefaultCataloguePath(), kCameraPresetCount);
    return load.catalogue ? static_cast<int>(load.catalogue->levels.size()) : 0;
}

std::vector<int> StretchStarts() {
    std::vector<int> starts;
    if (kSanitized) return {1};
    for (int first = 1; first <= ShippedLevelCount(); first += kStretch) starts.push_back(first);
    return starts;
}

class ShippedStretch : public testing::TestWithParam<int> {};

TEST_P(ShippedStretch, IsWonLevelByLevelByTheAutomaticPlayer) {
    int first = GetParam();
    // The last stretch is cut at the catalogue's end: from 21 of 25 levels, min(10, 25 - 21 + 1)
    // gives 5.
    int count = std::min(kSanitized ? kSanitizedLevels : kStretch, ShippedLevelCount() - first + 1);
    testing_support::TempFolder folder;
    // Both stored counters are set to the stretch's first position. The file lies in this case's
    // own folder, so cases running side by side do not share progress.
    std::string prefs = folder.Write("prefs.json", "{\"int\": {\"LevelCount\": " + std::to_string(first) +
                                                       ", \"PermenantLevelCount\": " + std::to_string(first) +
                                                       "}, \"float\": {}}");
    std::string command = std::string(QUAYSIDE_BINARY) + " --headless --autoplay --levels-to-play " +
                          std::to_string(count) + " --prefs " + prefs + " 2>&1";
    std::string output;
    // Stays -1 when popen fails, which WIFEXITED does not accept as a normal exit, so the
    // assertion below fails.
    int status = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        // Reading goes on until the command closes its output, so a full pipe cannot block it.
        // Only then does pclose wait for it and return its wait status.
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        status = pclose(pipe);
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    // Other messages may come before the table, so parsing starts at its heading, which the
    // getline below consumes.
    std::istringstream table(output.substr(output.find("position  level  result")));
    std::string header;
    std::getline(table, header);
    // Rows must come in catalogue order. A missing row leaves the position at 0 and the result
    // empty, so both expectations fail.
    for (int position = first; position < first + count; ++position) {
        int shownPosition = 0;
        int level = 0;
        std::string result;
        table >> shownPosition >> level >> result;
        EXPECT_EQ(shownPosition, position) << output;
        EXPECT_EQ(result, "won") << "catalogue position " << position << "\n" << output;
        // Drops the rest of the row, leaving the stream at the next position.
        table.ignore(1000, '\n');
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ShippedStretch, testing::ValuesIn(StretchStarts()),
                         [](const testing::TestParamInfo<int>& param) {
                             // Names each case by its first position, such as From11, using only
                             // characters GoogleTest accepts.
                             return "From" + std::to_string(param.param);
                         });

}  // namespace
