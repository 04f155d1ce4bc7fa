/*
 * Checks the sample-level building blocks of the synthesised sounds on small buffers: adding
 * tones, noise and echoes, then fading, levelling, turning loops and converting to 16 bits. The
 * generators add into a buffer the caller has sized, and may treat it as a ring for seamless
 * loops.
 */
#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {
using namespace engine::synth;

std::vector<float> Buffer(double seconds) { return std::vector<float>(static_cast<std::size_t>(SampleCount(seconds)), 0.0f); }

// Sum of squares over the half-open range from..to; it is not divided by the length, so compare
// ranges of equal size.
float Energy(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    float sum = 0.0f;
    for (std::size_t i = from; i < to; ++i) sum += samples[i] * samples[i];
    return sum;
}

TEST(Synth, ATonePlaysItsPitchAndDecays) {
    std::vector<float> out = Buffer(1.0);
    AddTone(out, {.frequency = 441.0f, .decaySeconds = 0.2f, .lengthSeconds = 1.0f});
    int crossings = 0;
    for (std::size_t i = 1; i < out.size() / 2; ++i) crossings += (out[i - 1] < 0.0f) != (out[i] < 0.0f);
    EXPECT_NEAR(crossings, 441, 3);  // two a cycle over half a second
    const std::size_t tenth = out.size() / 10;
    // A hundredth of the energy means a tenth of the amplitude.
    EXPECT_LT(Energy(out, 8 * tenth, 9 * tenth), 0.01f * Energy(out, 0, tenth));
    EXPECT_EQ(out.front(), 0.0f);
    EXPECT_LT(std::abs(out.back()), 1e-3f);
}

TEST(Synth, InARingWhatRunsPastTheEndGoesOnAtTheStart) {
    for (bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "ring" : "clipped");
        std::vector<float> out = Buffer(1.0);
        AddTone(out, {.startSeconds = 0.9, .frequency = 300.0f, .decaySeconds = 0.0f, .lengthSeconds = 0.2f}, wrap);
        AddNoise(out, {.startSeconds = 0.95, .lengthSeconds = 0.1f, .decaySeconds = 0.0f}, wrap);
        // The first 0.05 s: in a ring the tone spills over to 0.1 s and the noise to 0.05 s, so
        // both land here. Clipped, nothing may touch it.
        const float head = Energy(out, 0, out.size() / 20);
        if (wrap) {
            EXPECT_GT(head, 1.0f);
        } else {
            EXPECT_EQ(head, 0.0f);
        }
    }
}

TEST(Synth, AnEchoRepeatsSofterAndARingEchoCarriesItsEndIntoItsStart) {
    std::vector<float> out = Buffer(1.0);
    out[SampleCount(0.9)] = 1.0f;
    AddEcho(out, 0.2f, 0.5f, 1.0f, true);
    EXPECT_FLOAT_EQ(out[SampleCount(0.1)], 1.0f);  // 0.9 + 0.2, round the ring
    EXPECT_FLOAT_EQ(out[SampleCount(0.3)], 0.5f);
    EXPECT_FLOAT_EQ(out[SampleCount(0.5)], 0.25f);
}

TEST(Synth, FinishingLeavesSilentEndsAndTheAskedLoudness) {
    std::vector<float> out = Buffer(0.5);
    // No attack or release, so the silent ends can come only from FadeEnds; the 0.7 put in the
    // last sample makes sure there is something to fade.
    AddTone(out, {.frequency = 500.0f, .attackSeconds = 0.0f, .decaySeconds = 0.0f, .lengthSeconds = 0.5f, .releaseSeconds = 0.0f});
    out.back() = 0.7f;
    FadeEnds(out, 0.002f, 0.01f);
    EXPECT_EQ(out.front(), 0.0f);
    EXPECT_EQ(out.back(), 0.0f);

    Normalise(out, 0.2f, 0.9f);
    EXPECT_NEAR(ShortTermLoudness(out), 0.2f, 0.002f);
    // A spike would pass the ceiling at that loudness: the ceiling wins.
    out[out.size() / 2] = 3.0f;
    // Keeping the loudness would leave the spike near 3, so the gain is cut to 0.3 instead: 3 x
    // 0.3 = 0.9.
    Normalise(out, 0.2f, 0.9f);
    EXPECT_NEAR(Peak(out), 0.9f, 1e-5f);
}

TEST(Synth, TurningALoopKeepsItsSamplesInOrderRoundTheRing) {
    std::vector<float> loop = {0.5f, 0.3f, 0.001f, -0.2f, 0.4f};
    std::vector<float> turned = loop;
    RotateToQuietStart(turned, 1.0f);
    // Quiet means nearest to zero, not lowest: 0.001 leads although -0.2 is smaller, and the two
    // samples before it move to the end.
    EXPECT_EQ(turned, (std::vector<float>{0.001f, -0.2f, 0.4f, 0.5f, 0.3f}));
}

TEST(Synth, SixteenBitSamplesClampInsteadOfWrapping) {
    // Full scale is 32767 both ways, so -32768 is not produced; 0.5 gives 16383.5, which rounds up
    // to 16384.
    EXPECT_EQ(ToPcm16(std::vector<float>{0.0f, 1.0f, -1.0f, 1.5f, -2.0f, 0.5f}),
              (std::vector<std::int16_t>{0, 32767, -32767, 32767, -32767, 16384}));
}

}  // namespace
