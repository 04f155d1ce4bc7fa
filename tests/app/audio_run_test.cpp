// The game run headless with --audio as a child process, its sound going to OpenAL's wave
// device: the file it writes must sound where the trace says sounds played, and stay silent
// where the player's settings silence them. Each run lasts its seconds in real time; together
// they stay under about 12 s.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/wave_device.h"
#include "support/temp_folder.h"

#ifndef QUAYSIDE_BINARY
#error "QUAYSIDE_BINARY names the game binary the run tests start"
#endif

namespace {
using testing_support::ReadWave;
using testing_support::TempFolder;
using testing_support::WaveFile;

// One boat, one free cell in each of the first two lines: a drag from line 2 to [0, 1]
// completes no line, so the only sounds are the pointer's pops.
constexpr const char* kLevel = R"({"boatColors": ["BLUE"], "board": ["BLUE . RED", ". BLUE RED"]})";
// The board takes input once the level has started (3 s in).
constexpr const char* kScript = "wait 3.3\ndrag 2 0 to 0 1\nwait 0.4\n";

struct GameRun {
    int exitCode = -1;
    std::vector<nlohmann::json> trace;
    std::optional<WaveFile> wave;
    std::string output;

    std::vector<nlohmann::json> Sounds(const std::string& kind) const {
        std::vector<nlohmann::json> sounds;
        for (const auto& line : trace) {
            if (line.value("type", "") == "sound" && line.value("kind", "") == kind) sounds.push_back(line);
        }
        return sounds;
    }
    int Warnings(const std::string& fragment) const {
        int count = 0;
        for (const auto& line : trace) {
            count += line.value("type", "") == "log" && line.value("level", "") == "warning" &&
                     line.value("text", "").find(fragment) != std::string::npos;
        }
        return count;
    }
};

GameRun Play(const TempFolder& folder, int sfx, int music, double seconds, const std::string& drivers = "wave") {
    const std::string wav = folder.Path("out.wav");
    const std::string conf = folder.Write("alsoft.conf", testing_support::WaveConfig(wav, drivers));
    folder.Write("prefs.json", R"({"int": {"SFX": )" + std::to_string(sfx) + R"(, "MUSIC": )" + std::to_string(music) + "}}");
    folder.Write("level.json", kLevel);
    folder.Write("script.txt", kScript);
    std::ostringstream command;
    command << "ALSOFT_CONF='" << conf << "' '" << QUAYSIDE_BINARY << "'"
            << " --headless --audio --seed 1 --seconds " << seconds << " --levels '" << folder.Path("level.json")
            << "' --script '" << folder.Path("script.txt") << "' --prefs '" << folder.Path("prefs.json")
            << "' --trace '" << folder.Path("trace.jsonl") << "' > '" << folder.Path("output.txt") << "' 2>&1";
    GameRun run;
    int status = std::system(command.str().c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream trace(folder.Path("trace.jsonl"));
    for (std::string line; std::getline(trace, line);) run.trace.push_back(nlohmann::json::parse(line, nullptr, false));
    std::ifstream output(folder.Path("output.txt"));
    run.output.assign(std::istreambuf_iterator<char>(output), std::istreambuf_iterator<char>());
    run.wave = ReadWave(wav);
    return run;
}

TEST(AudioRun, AHeardRunSoundsWhereTheTraceSaysAndNowhereElse) {
    TempFolder folder;
    GameRun run = Play(folder, 1, 0, 4.4);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.wave) << "no readable WAV; " << run.output;
    EXPECT_GE(run.wave->seconds(), 4.2);

    std::vector<nlohmann::json> shots = run.Sounds("one_shot");
    ASSERT_GE(shots.size(), 2u) << "the drag's press and release";
    // The file starts when the device opens, a little before the first frame (later still in
    // a sanitised build): line the two clocks up on the first sound, which must come soon
    // after the trace's first, never before it.
    const std::vector<float>& samples = run.wave->samples;
    auto loud = std::find_if(samples.begin(), samples.end(), [](float s) { return std::abs(s) > 1e-3f; });
    ASSERT_NE(loud, samples.end()) << "the file is silent";
    const double onset = double(loud - samples.begin()) / run.wave->sampleRate;
    const double offset = onset - shots.front().at("t").get<double>();
    EXPECT_GE(offset, -0.02) << "sound before the trace has any";
    EXPECT_LT(offset, 0.6);
    for (const auto& shot : shots) {
        const double t = shot.at("t").get<double>() + offset;
        SCOPED_TRACE(shot.dump());
        EXPECT_GT(run.wave->Rms(t - 0.01, t + 0.15), 0.02f);
    }
    const double last = shots.back().at("t").get<double>() + offset;
    EXPECT_LT(run.wave->Peak(last + 0.4, run.wave->seconds()), 1e-3f) << "sound after the last one ended";
}

TEST(AudioRun, WithSoundEffectsAndMusicOffTheRunIsSilent) {
    TempFolder folder;
    GameRun run = Play(folder, 0, 0, 4.0);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.wave) << run.output;
    EXPECT_GE(run.wave->seconds(), 3.8);
    EXPECT_TRUE(run.Sounds("one_shot").empty());
    EXPECT_LT(run.wave->Peak(0.0, run.wave->seconds()), 1e-3f);
}

TEST(AudioRun, TheMusicPlaysFromTheLevelStartWithEffectsOff) {
    TempFolder folder;
    GameRun run = Play(folder, 0, 1, 1.0);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.wave) << run.output;
    ASSERT_EQ(run.Sounds("play").size(), 1u);
    EXPECT_EQ(run.Sounds("play")[0].value("clip", ""), "Music");
    EXPECT_GT(run.wave->Rms(0.3, 0.9), 0.005f);
}

TEST(AudioRun, WithoutADeviceTheRunIsSilentAndSaysSoOnce) {
    TempFolder folder;
    GameRun run = Play(folder, 1, 1, 0.3, "no-such-driver");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.Warnings("No audio device"), 1) << run.output;
    EXPECT_FALSE(run.Sounds("play").empty()) << "the game goes on asking for its sounds";
    EXPECT_FALSE(run.wave);
}

}  // namespace
