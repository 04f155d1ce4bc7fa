/*
 * Opens the OpenAL backend on a device that writes a wave file, so the tests run without sound
 * hardware. Requests built by hand go to a fixed pool of voices, and most checks ask which clips
 * still sound or how many voices are paused. The last test closes the backend and measures the
 * file itself. The wave device has to be chosen before a backend opens, which the fixture's
 * constructor sees to.
 */
#include "platform/audio/openal/openal_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "support/wave_device.h"
#include "platform/core/log.h"
#include "support/feedback_recorder.h"

namespace {
using namespace engine;
using Kind = AudioRequestKind;
using testing_support::UseWaveDeviceInThisProcess;

// Clips long enough to still sound while a test looks at them.
synth::SoundBank TestBank(int clips) {
    synth::SoundBank bank;
    for (int i = 0; i < clips; ++i) {
        synth::Pcm pcm;
        pcm.samples.assign(static_cast<std::size_t>(synth::SampleCount(3.0)), 0.0f);
        // No decay, so a clip stays at full level for its 3 s and cannot end by itself in the
        // middle of a test. Each clip has its own pitch: Clip0 is 300 Hz, Clip5 550 Hz.
        synth::AddTone(pcm.samples, {.frequency = 300.0f + 50.0f * i, .decaySeconds = 0.0f, .lengthSeconds = 3.0f, .gain = 0.1f});
        bank.emplace("Clip" + std::to_string(i), std::move(pcm));
    }
    return bank;
}

AudioRequest Request(Kind kind, const std::string& clip, std::uint64_t source) {
    AudioRequest request;
    request.kind = kind;
    request.clip = clip;
    request.source = source;
    return request;
}

class OpenALBackendTest : public testing::Test {
protected:
    OpenALBackendTest() {
        UseWaveDeviceInThisProcess();
        // Some tests provoke warnings on purpose; they are read from the capture instead, and the
        // destructor turns the echo on again for later tests.
        Log::SetEchoToStderr(false);
    }
    ~OpenALBackendTest() override { Log::SetEchoToStderr(true); }

    std::unique_ptr<OpenALBackend> Open(int voices, int clips = 6) {
        auto backend = OpenALBackend::Open(TestBank(clips), voices);
        // ASSERT cannot be used in a function that returns a value, so this only records the
        // failure and each caller asserts again before using the pointer.
        EXPECT_NE(backend, nullptr) << "the wave device should open";
        return backend;
    }

    LogCapture log;
};

TEST_F(OpenALBackendTest, OneShotsOverlapAndTheOldestIsCutWhenEveryVoiceIsBusy) {
    auto audio = Open(4);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->voiceCount(), 4);
    for (int i = 0; i < 3; ++i) audio->Submit(Request(Kind::OneShot, "Clip" + std::to_string(i), 7));
    EXPECT_EQ(audio->SoundingClips(), (std::vector<std::string>{"Clip0", "Clip1", "Clip2"}));
    // Clip3 takes the fourth voice, Clip4 cuts Clip0 and Clip5 cuts Clip1. The cut clips belong to
    // another source id, so age decides here, not ownership.
    for (int i = 3; i < 6; ++i) audio->Submit(Request(Kind::OneShot, "Clip" + std::to_string(i), 8));
    EXPECT_EQ(audio->SoundingClips(), (std::vector<std::string>{"Clip2", "Clip3", "Clip4", "Clip5"}));
}

TEST_F(OpenALBackendTest, ASourcesPlayRestartsItsClipAndItsControlsReachAllItStarted) {
    auto audio = Open(8);
    ASSERT_TRUE(audio);
    constexpr std::uint64_t music = 11, pops = 12;
    AudioRequest loop = Request(Kind::Play, "Clip0", music);
    loop.loop = true;
    audio->Submit(loop);
    audio->Submit(loop);  // a loop restarts: still one
    audio->Submit(Request(Kind::Play, "Clip1", pops));
    audio->Submit(Request(Kind::Play, "Clip2", pops));  // the next pop of a series; the last rings out
    audio->Submit(Request(Kind::OneShot, "Clip3", music));
    AudioRequest point = Request(Kind::OneShotAtPoint, "Clip4", 0);
    point.positional = true;
    point.position = {2.0f, 0.0f, 5.0f};
    audio->Submit(point);
    EXPECT_EQ(audio->SoundingClips(), (std::vector<std::string>{"Clip0", "Clip1", "Clip2", "Clip3", "Clip4"}));

    audio->Submit(Request(Kind::Pause, "Clip0", music));
    EXPECT_EQ(audio->PausedVoices(), 2);  // its clip and its one-shot
    audio->Submit(Request(Kind::UnPause, "Clip0", music));
    EXPECT_EQ(audio->PausedVoices(), 0);
    // Names only Clip0, yet Clip3 falls silent too: the source id selects the voices.
    audio->Submit(Request(Kind::Stop, "Clip0", music));
    audio->Submit(Request(Kind::Stop, "", 0));  // a point one-shot belongs to no one
    EXPECT_EQ(audio->SoundingClips(), (std::vector<std::string>{"Clip1", "Clip2", "Clip4"}));
    // Likewise Clip1 stops though the request names Clip2. The point one-shot has source 0 and
    // outlives both sources.
    audio->Submit(Request(Kind::Stop, "Clip2", pops));
    EXPECT_EQ(audio->SoundingClips(), (std::vector<std::string>{"Clip4"}));
}

TEST_F(OpenALBackendTest, TheMusicLoopIsTheLastVoiceTaken) {
    auto audio = Open(2);
    ASSERT_TRUE(audio);
    AudioRequest loop = Request(Kind::Play, "Clip0", 21);
    loop.loop = true;
    audio->Submit(loop);
    // The loop is the oldest sound, but each new one-shot takes the other voice instead: Clip2
    // cuts Clip1, and so on until Clip4 is left beside the loop.
    for (int i = 1; i < 5; ++i) audio->Submit(Request(Kind::OneShot, "Clip" + std::to_string(i), 22));
    EXPECT_EQ(audio->SoundingClips(), (std::vector<std::string>{"Clip0", "Clip4"}));
}

TEST_F(OpenALBackendTest, AClipTheBankLacksStaysSilentWithOneWarning) {
    auto audio = Open(4);
    ASSERT_TRUE(audio);
    audio->Submit(Request(Kind::OneShot, "Clip0", 1));
    for (int i = 0; i < 3; ++i) audio->Submit(Request(Kind::OneShot, "Missing", 1));
    EXPECT_EQ(audio->SoundingClips(), (std::vector<std::string>{"Clip0"}));
    // The quotes keep the search to the clip's name as the warning prints it. Three submissions
    // must give one line, or a clip missing from the bank would flood the log.
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const LogCapture::Line& l) { return l.text.find("\"Missing\"") != std::string::npos; }),
              1);
}

TEST_F(OpenALBackendTest, DeviceAudioKeepsTheRecordersFedAndRestoresTheDefaultWhenDone) {
    testing_support::FeedbackRecorder recorder;
    {
        DeviceAudio audio(TestBank(1));
        ASSERT_TRUE(audio.isOpen());
        Audio::Submit(Request(Kind::OneShot, "Clip0", 3));
        EXPECT_EQ(audio.backend()->SoundingClips(), (std::vector<std::string>{"Clip0"}));
    }
    // With the device gone the request must still reach the recorder, which therefore holds one
    // entry from inside the block and one from here.
    Audio::Submit(Request(Kind::OneShot, "Clip0", 3));
    EXPECT_EQ(recorder.OneShots(), (std::vector<std::string>{"Clip0", "Clip0"}));
}

TEST_F(OpenALBackendTest, TheWaveDeviceHearsWhatIsPlayedAndNothingElse) {
    const std::string& wav = UseWaveDeviceInThisProcess();
    {
        auto audio = Open(4);
        ASSERT_TRUE(audio);
        // OpenAL mixes on its own thread, in real time: the file fills as the clock runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        AudioRequest shot = Request(Kind::OneShot, "Clip0", 1);
        // Pitch 2 plays the 3 s clip in 1.5 s, still longer than the wait below, so the tone lasts
        // until the device closes.
        shot.pitch = 2.0f;
        audio->Submit(shot);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    // Read only after the block has destroyed the backend, so that the file is no longer being
    // written.
    auto file = testing_support::ReadWave(wav);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->sampleRate, 44100);
    // Silence until the one-shot, which comes about 0.3 s in: the mixer thread keeps to the
    // wall clock, roughly, on a busy machine.
    auto loud = std::find_if(file->samples.begin(), file->samples.end(), [](float s) { return std::abs(s) > 1e-3f; });
    ASSERT_NE(loud, file->samples.end()) << "the file is silent";
    const double onset = double(loud - file->samples.begin()) / file->sampleRate;
    EXPECT_GT(onset, 0.15);
    // Fatal on purpose: the loop below indexes samples up to 0.25 s past the onset and would run
    // off a shorter file.
    ASSERT_GT(file->seconds(), onset + 0.3);
    // A full sine of peak 0.1 has an RMS near 0.07, so the bound leaves room for some loss in
    // mixing. The window starts 0.05 s late to skip the attack.
    EXPECT_GT(file->Rms(onset + 0.05, onset + 0.25), 0.03f);
    // At pitch 2 the 300 Hz clip sounds at 600 Hz: two crossings a cycle.
    int crossings = 0;
    for (std::size_t i = std::size_t((onset + 0.05) * 44100); i < std::size_t((onset + 0.25) * 44100); ++i) {
        crossings += (file->samples[i - 1] < 0.0f) != (file->samples[i] < 0.0f);
    }
    // 0.2 s at 600 Hz is 120 cycles, so 240 crossings; at pitch 1 there would be about 120.
    EXPECT_NEAR(crossings, 240, 12);
}

}  // namespace
