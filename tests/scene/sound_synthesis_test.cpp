#include "scene/sound_synthesis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/enums.h"
#include "scene/sound_bank.h"

namespace {
using namespace quayside;
using engine::synth::Pcm;
using engine::synth::ShortTermLoudness;

// The bank is made once for the whole file: every test reads it, none changes it.
const engine::synth::SoundBank& Bank() {
    static const engine::synth::SoundBank bank = SynthesiseSoundBank();
    return bank;
}

const Pcm& Clip(std::string_view name) {
    static const Pcm none;
    auto it = Bank().find(name);
    return it == Bank().end() ? none : it->second;
}

std::span<const float> Window(const Pcm& pcm, double from, double to) {
    auto at = [&](double t) { return std::min(pcm.samples.size(), static_cast<std::size_t>(std::max(0.0, t) * pcm.sampleRate)); };
    return std::span<const float>(pcm.samples).subspan(at(from), at(to) - at(from));
}

// Crossings of zero per second: the pitch of a tone, twice over, and high for noise.
double CrossingsPerSecond(std::span<const float> samples) {
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) crossings += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f);
    return samples.empty() ? 0.0 : crossings * double(engine::synth::kSampleRate) / double(samples.size());
}

// Where the clip is loudest, as a fraction of its length, in 10 ms steps.
double LoudestAt(const Pcm& pcm) {
    double best = 0.0, at = 0.0;
    for (double t = 0.0; t + 0.01 <= pcm.seconds(); t += 0.01) {
        double rms = engine::synth::Rms(Window(pcm, t, t + 0.01));
        if (rms > best) best = rms, at = t;
    }
    return at / pcm.seconds();
}

TEST(SoundBank, MakesEveryClipTheGameAsksForAndTheSameEveryTime) {
    std::vector<std::string_view> names = SynthesisedSoundNames();
    ASSERT_EQ(names.size(), std::size_t(kAudioClipCount + 4));
    for (int i = 0; i < kAudioClipCount; ++i) {
        EXPECT_EQ(names[i], AudioName(static_cast<AudioEnums>(i))) << "bank order follows AudioEnums at " << i;
    }
    for (const char* extra : {kPop1Clip, kPop2Clip, kTickTockClip, kMusicClip}) {
        EXPECT_NE(std::find(names.begin(), names.end(), extra), names.end()) << extra;
    }
    EXPECT_EQ(Bank().size(), names.size());
    EXPECT_EQ(SynthesiseSound("PopMagic").samples, Clip("PopMagic").samples);
    EXPECT_TRUE(SynthesiseSound("NoSuchClip").samples.empty());
    EXPECT_EQ(SynthesisedSoundSeconds("NoSuchClip"), 0.0f);
}

TEST(SoundBank, EveryClipSoundsFitsItsLengthCapAndStartsAndEndsOnSilence) {
    for (std::string_view name : SynthesisedSoundNames()) {
        SCOPED_TRACE(std::string(name));
        const Pcm& pcm = Clip(name);
        ASSERT_FALSE(pcm.samples.empty());
        EXPECT_EQ(pcm.sampleRate, 44100);
        // AudioClip.lengthSeconds comes from here without making the clip.
        EXPECT_NEAR(SynthesisedSoundSeconds(name), pcm.seconds(), 1e-6);

        const bool isMusic = name == kMusicClip;
        const bool isPop = name == kPop1Clip || name == kPop2Clip;
        // Pops follow each other 0.04 s apart in a line's series; effects stay short; the
        // music is a loop long enough not to be noticed as one.
        const double cap = isMusic ? 120.0 : isPop ? 0.2 : 2.0;
        EXPECT_LE(pcm.seconds(), cap);
        if (isMusic) {
            EXPECT_GE(pcm.seconds(), 30.0);
        }

        EXPECT_GT(engine::synth::Peak(pcm.samples), 0.1f) << "silent";
        EXPECT_LE(engine::synth::Peak(pcm.samples), kBankPeakCeiling + 1e-6f);
        EXPECT_TRUE(std::all_of(pcm.samples.begin(), pcm.samples.end(), [](float s) { return std::isfinite(s); }));

        // A step from or to silence clicks. Loops start at a quiet sample of their join.
        const float edge = isMusic ? 0.01f : 0.002f;
        EXPECT_LT(std::abs(pcm.samples.front()), edge);
        if (!SynthesisedSoundLoops(name)) {
            EXPECT_LT(std::abs(pcm.samples.back()), edge);
        }
        if (!isMusic) {
            EXPECT_LT(engine::synth::Peak(Window(pcm, 0.0, 0.0002)), 0.1f) << "a hard start";
            EXPECT_LT(engine::synth::Peak(Window(pcm, pcm.seconds() - 0.001, pcm.seconds())), 0.02f) << "a hard stop";
        }
    }
}

TEST(SoundBank, ClipsShareOneLoudness) {
    // Within 3 dB of the bank's level: no effect drowns another, none is lost under the music.
    for (std::string_view name : SynthesisedSoundNames()) {
        float loudness = ShortTermLoudness(Clip(name).samples);
        EXPECT_GT(loudness, kBankLoudness / 1.41f) << name;
        EXPECT_LT(loudness, kBankLoudness * 1.41f) << name;
    }
}

TEST(SoundBank, LoopsJoinTheirEndToTheirStart) {
    for (const char* name : {kMusicClip, kTickTockClip, "SFX_TABLETOPGAME_UI_Timer_Loop_002"}) {
        SCOPED_TRACE(name);
        const Pcm& pcm = Clip(name);
        ASSERT_TRUE(SynthesisedSoundLoops(name));
        // Across the join the wave bends no more sharply than it does anywhere else: the
        // change of slope there is within what the loop's own samples show.
        const std::vector<float>& x = pcm.samples;
        const std::size_t n = x.size();
        auto bend = [&](std::size_t i) { return std::abs(x[(i + 1) % n] - 2.0f * x[i % n] + x[(i + n - 1) % n]); };
        std::vector<float> bends;
        for (std::size_t i = 1; i + 1 < n; ++i) bends.push_back(bend(i));
        std::nth_element(bends.begin(), bends.begin() + bends.size() * 99 / 100, bends.end());
        const float usual = std::max(bends[bends.size() * 99 / 100], 1e-4f);
        EXPECT_LE(std::max(bend(0), bend(n - 1)), usual);
    }
    // A loop neither fades out at its end nor in at its start.
    const Pcm& music = Clip(kMusicClip);
    const float whole = engine::synth::Rms(music.samples);
    EXPECT_GT(engine::synth::Rms(Window(music, music.seconds() - 0.3, music.seconds())), 0.3f * whole);
    EXPECT_GT(engine::synth::Rms(Window(music, 0.0, 0.3)), 0.3f * whole);
}

TEST(SoundBank, MusicIsNotOnePhraseOverAndOver) {
    const Pcm& music = Clip(kMusicClip);
    const double quarter = music.seconds() / 4.0;
    auto a = Window(music, 0.0, quarter);
    for (int q = 1; q < 4; ++q) {
        auto b = Window(music, q * quarter, (q + 1) * quarter);
        float difference = 0.0f;
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) difference = std::max(difference, std::abs(a[i] - b[i]));
        EXPECT_GT(difference, 0.05f) << "quarter " << q << " repeats the first";
    }
}

// Coarse measures that tell the kinds of sound apart, so a clip cannot drift into another's role.
TEST(SoundBank, EachClipSoundsLikeItsName) {
    struct Row {
        const char* name;
        double minCrossings, maxCrossings;  // per second over the clip's first 0.3 s
        double loudestFrom, loudestTo;      // where it is loudest, as a fraction of its length
        double minTail;                     // RMS of its second half over its loudest 50 ms
    };
    const Row rows[] = {
        {"SFX_TABLETOPGAME_Card_Place_onTable_003", 0, 2000, 0.0, 0.2, 0.0},        // a low knock, at once
        {"SFX_TABLETOPGAME_Card_Deck_Place_onTable_020", 0, 2000, 0.0, 0.3, 0.0},
        {"Swish", 1500, 20000, 0.3, 0.8, 0.0},                                         // noise that swells
        {"Swiiish", 1500, 20000, 0.25, 0.75, 0.0},
        {"SFX_TABLETOPGAME_UI_Bell_002", 1000, 4000, 0.0, 0.1, 0.03},                  // struck, rings on
        {"Coin2", 2000, 10000, 0.0, 0.4, 0.0},                                          // bright
        {"SFX_UI_Fillup_Coin_1", 2000, 10000, 0.0, 0.8, 0.0},
        {"Fail", 0, 900, 0.0, 1.0, 0.05},                                              // low and drawn out
        {"LevelEnd", 0, 3000, 0.1, 0.6, 0.1},                                           // the held last note
        {"SFX_Pop_Mouth_withFinger_03", 300, 2500, 0.0, 0.4, 0.0},
        {"SFX_Bubble_Pop_2", 600, 4000, 0.0, 0.4, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Pcm& pcm = Clip(row.name);
        double crossings = CrossingsPerSecond(Window(pcm, 0.0, std::min(0.3, double(pcm.seconds()))));
        EXPECT_GE(crossings, row.minCrossings);
        EXPECT_LE(crossings, row.maxCrossings);
        double loudest = LoudestAt(pcm);
        EXPECT_GE(loudest, row.loudestFrom);
        EXPECT_LE(loudest, row.loudestTo);
        EXPECT_GE(ShortTermLoudness(Window(pcm, pcm.seconds() / 2, pcm.seconds())) / ShortTermLoudness(pcm.samples), row.minTail);
    }
}

}  // namespace
