// SIGKILL at many instants, right after each reported win among them: the store always
// parses, and the progress it holds never falls behind what the trace has reported.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "support/quayside_run.h"
#include "support/temp_folder.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class CrashSafety : public testing::Test {
protected:
    void SetUp() override {
        folder.Write("levels/a.json", R"({"boatColors": ["RED"], "board": ["RED . BLUE", ". RED BLUE"]})");
        folder.Write("levels/b.json", R"({"boatColors": ["BLUE", "RED"], "board": ["BLUE RED .", ". BLUE RED"]})");
        catalogue = folder.Write("levels/catalogue.json", R"({"levelLoopCount": 1, "levels": ["a.json", "b.json"]})");
        prefs = folder.Path("store/prefs.json");
        trace = folder.Path("trace");
        ASSERT_EQ(mkfifo(trace.c_str(), 0600), 0);
    }

    // The level count the store holds now; fails the test when the file does not parse.
    int StoredLevel() {
        if (!fs::exists(prefs)) return 1;
        auto doc = nlohmann::json::parse(testing_support::ReadText(prefs), nullptr, false);
        EXPECT_TRUE(doc.is_object() && doc.contains("int")) << "the store does not parse:\n"
                                                            << testing_support::ReadText(prefs);
        if (!doc.is_object() || !doc["int"].contains("PermenantLevelCount")) return 1;
        return doc["int"]["PermenantLevelCount"].get<int>();
    }

    // Runs the automatic player with the trace on a pipe and kills it with SIGKILL at the
    // first reported win (afterWin) or once killAfter has passed. Returns the wins the trace
    // reported before the kill.
    int RunAndKill(bool afterWin, Clock::duration killAfter) {
        // The read end first, so the game's open of the pipe finds a reader.
        int fd = ::open(trace.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            std::string binary = testing_support::QuaysideBinary();
            // Levels enough to outlast the latest kill by far: forty of these take a tenth of a second.
            ::execl(binary.c_str(), binary.c_str(), "--headless", "--autoplay", "--levels-to-play", "1000", "--levels",
                    catalogue.c_str(), "--prefs", prefs.c_str(), "--trace", trace.c_str(), "--seed", "7",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int wins = 0;
        std::string pending;
        // Counts the wins in whole lines; true when one was seen.
        auto take = [&](const char* data, std::size_t size) {
            pending.append(data, size);
            bool won = false;
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
                std::string_view line(pending.data(), end);
                if (line.find("\"event\":\"game_finished\"") != std::string_view::npos &&
                    line.find("\"won\":true") != std::string_view::npos) {
                    ++wins;
                    won = true;
                }
            }
            return won;
        };
        const auto deadline = Clock::now() + killAfter;
        char buffer[65536];
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (!afterWin && left <= 0) break;
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, afterWin ? 10000 : static_cast<int>(std::max<long long>(left, 0)));
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                if (take(buffer, static_cast<std::size_t>(n)) && afterWin) break;  // kill at once
                continue;
            }
            // No writer: not opened yet, or the run has ended.
            if (n == 0 && ::waitpid(pid, nullptr, WNOHANG) == pid) {
                ::close(fd);
                ADD_FAILURE() << "the run ended before it was killed";
                return wins;
            }
            ::usleep(200);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        // Lines already in the pipe were reported before the kill: they count too.
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) take(buffer, static_cast<std::size_t>(n));
        ::close(fd);
        return wins;
    }

    testing_support::TempFolder folder;
    std::string catalogue, prefs, trace;
};

TEST_F(CrashSafety, KilledRightAfterEachReportedWinTheWinIsSaved) {
    for (int run = 0; run < 15; ++run) {
        int before = StoredLevel();
        int wins = RunAndKill(true, {});
        ASSERT_GE(wins, 1) << "run " << run;
        EXPECT_GE(StoredLevel(), before + wins) << "run " << run << ": the trace reported a win the store lost";
    }
}

TEST_F(CrashSafety, KilledAtRandomInstantsTheStoreParsesAndKeepsEveryReportedWin) {
    std::mt19937 random(13);
    std::uniform_int_distribution<int> micros(0, 120000);
    for (int run = 0; run < 40; ++run) {
        int before = StoredLevel();
        int wins = RunAndKill(false, std::chrono::microseconds(micros(random)));
        EXPECT_GE(StoredLevel(), before + wins) << "run " << run;
    }
    // Never torn, so never moved aside as corrupt. A slow build may be killed before its first
    // write every time, leaving no store folder at all.
    std::error_code none;
    for (const auto& entry : fs::directory_iterator(folder.root / "store", none)) {
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
}

}  // namespace
