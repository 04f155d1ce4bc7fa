#include "platform/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine::synth {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kTableSize = 4096;
// Nyquist is 22 kHz; partials above this alias into audible junk, so they are left out.
constexpr float kHighestPartialHz = 0.45f * kSampleRate;
// Filter coefficients follow a sweep in steps this many samples apart: smooth to the ear,
// and it keeps tan() out of the per-sample loop.
constexpr int kSweepStep = 16;
// A partial's decay moves in steps this many samples apart (see AddTone).
constexpr int kLevelStep = 16;
// -80 dB: a decaying partial below this is dropped for the rest of its tone.
constexpr float kInaudible = 1e-4f;

// One extra entry so the interpolation at the last index needs no wrap.
const std::array<float, kTableSize + 1> kSineTable = [] {
    std::array<float, kTableSize + 1> table{};
    for (int i = 0; i <= kTableSize; ++i) table[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kTableSize));
    return table;
}();

// Written four at a time so the compiler turns it into vector adds; mixing notes into the
// music is most of the bank's work.
void AddScaled(float* __restrict out, const float* __restrict source, long count, float gain) {
    long i = 0;
    for (; i + 4 <= count; i += 4) {
        out[i] += source[i] * gain;
        out[i + 1] += source[i + 1] * gain;
        out[i + 2] += source[i + 2] * gain;
        out[i + 3] += source[i + 3] * gain;
    }
    for (; i < count; ++i) out[i] += source[i] * gain;
}

// Adds `source` into `out` from a start sample, as a ring or clipped at either end, in at
// most two straight runs.
void AddAt(std::vector<float>& out, std::span<const float> source, long start, float gain, bool wrap) {
    const long n = static_cast<long>(out.size());
    if (n == 0 || source.empty()) return;
    auto run = [&](long to, std::size_t from, long count) { AddScaled(out.data() + to, source.data() + from, count, gain); };
    long length = static_cast<long>(source.size());
    if (!wrap) {
        long from = std::max(0L, -start);
        long to = std::max(0L, start);
        run(to, static_cast<std::size_t>(from), std::max(0L, std::min(length - from, n - to)));
        return;
    }
    start = ((start % n) + n) % n;
    std::size_t done = 0;
    while (length > 0) {  // a source longer than the ring goes round again
        long count = std::min(length, n - start);
        run(start, done, count);
        done += static_cast<std::size_t>(count);
        length -= count;
        start = 0;
    }
}

long StartSample(double seconds) { return std::lround(seconds * kSampleRate); }

// Sine phase as a 32-bit fraction of a cycle: it wraps by itself, and its top bits index the table.
constexpr int kTableBits = 12;
static_assert(1 << kTableBits == kTableSize);
constexpr double kPhaseUnit = 4294967296.0;

float TableSine(std::uint32_t phase) {
    const std::uint32_t index = phase >> (32 - kTableBits);
    const float fraction = static_cast<float>(phase & ((1u << (32 - kTableBits)) - 1)) * (1.0f / (1u << (32 - kTableBits)));
    return kSineTable[index] + (kSineTable[index + 1] - kSineTable[index]) * fraction;
}

float Wrap01(float phase) { return phase - std::floor(phase); }

}  // namespace

int SampleCount(double seconds) { return std::max(0, static_cast<int>(std::lround(seconds * kSampleRate))); }

float MidiHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

float Sine(float phase) {
    float position = phase * kTableSize;
    int index = static_cast<int>(position);
    index = std::clamp(index, 0, kTableSize - 1);
    float fraction = position - static_cast<float>(index);
    return kSineTable[index] + (kSineTable[index + 1] - kSineTable[index]) * fraction;
}

float Noise::Next() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return static_cast<float>(_state) * (2.0f / 4294967295.0f) - 1.0f;
}

float Noise::Range(float low, float high) { return low + (high - low) * (0.5f * Next() + 0.5f); }

int Noise::Pick(int count) {
    if (count <= 1) return 0;
    return std::min(count - 1, static_cast<int>((0.5f * Next() + 0.5f) * count));
}

void AddTone(std::vector<float>& out, const Tone& tone, bool wrap) {
    const int length = SampleCount(tone.lengthSeconds);
    if (out.empty() || length == 0) return;
    const int attack = std::max(1, SampleCount(tone.attackSeconds));
    const int decayFrom = std::min(length, attack + SampleCount(tone.holdSeconds));
    const int release = std::clamp(SampleCount(tone.releaseSeconds), 1, length);
    const int glide = std::min(length, SampleCount(tone.glideSeconds));
    const bool glides = tone.endFrequency > 0.0f && glide > 0;
    const float glideRatio = glides ? tone.endFrequency / tone.frequency : 1.0f;
    const float highest = tone.frequency * std::max(1.0f, glideRatio) * (1.0f + tone.vibratoDepth);

    // The playback rate of each block, shared by every partial, when the pitch moves. It
    // steps once a block: the phase stays continuous, and a step of a third of a millisecond
    // is far finer than a glide or a vibrato is heard by.
    std::vector<float> rate;
    if (glides || tone.vibratoDepth > 0.0f) {
        for (int block = 0; block < length; block += kLevelStep) {
            float r = std::pow(glideRatio, float(std::min(block, glide)) / float(std::max(1, glide)));
            if (tone.vibratoDepth > 0.0f) r *= 1.0f + tone.vibratoDepth * Sine(Wrap01(tone.vibratoHz * block / kSampleRate));
            rate.push_back(r);
        }
    }

    // Partial by partial over the whole tone. A partial's level moves in steps of kLevelStep
    // samples (under 0.1 dB each for the fastest decays made here), which keeps the inner
    // loop to a table read and an add.
    std::vector<float> sum(static_cast<std::size_t>(length), 0.0f);
    for (const Partial& partial : tone.partials) {
        if (highest * partial.ratio >= kHighestPartialHz || partial.gain == 0.0f) continue;
        const float fall =
            tone.decaySeconds > 0.0f ? std::exp(-partial.decayScale / (tone.decaySeconds * kSampleRate)) : 1.0f;
        const float blockFall = std::pow(fall, float(kLevelStep));
        const double increment = tone.frequency * partial.ratio / kSampleRate * kPhaseUnit;
        const auto step = static_cast<std::uint32_t>(increment);
        float level = partial.gain;
        std::uint32_t phase = 0;
        for (int block = 0; block < length && level >= kInaudible; block += kLevelStep) {
            const int end = std::min(length, block + kLevelStep);
            const auto blockStep = rate.empty() ? step : static_cast<std::uint32_t>(increment * rate[block / kLevelStep]);
            for (int i = block; i < end; ++i, phase += blockStep) sum[i] += level * TableSine(phase);
            if (end > decayFrom) level *= blockFall;
        }
    }
    for (int i = 0; i < attack && i < length; ++i) sum[i] *= float(i) / attack;
    for (int i = length - release; i < length; ++i) sum[i] *= float(length - i - 1) / release;
    AddAt(out, sum, StartSample(tone.startSeconds), tone.gain, wrap);
}

void AddNoise(std::vector<float>& out, const NoiseBurst& burst, bool wrap) {
    const int length = SampleCount(burst.lengthSeconds);
    if (out.empty() || length == 0) return;
    const int attack = std::max(1, SampleCount(burst.attackSeconds));
    const int release = std::min(length, SampleCount(0.005));
    const bool swells = burst.decaySeconds <= 0.0f;
    const int peak = std::clamp(static_cast<int>(burst.swellPeak * length), 1, std::max(1, length - 1));
    const float fall = swells ? 1.0f : std::exp(-1.0f / (burst.decaySeconds * kSampleRate));
    const float sweep = std::pow(burst.endHz / burst.startHz, 1.0f / length);
    const float k = 1.0f / std::max(0.1f, burst.q);

    Noise noise(burst.seed);
    float centre = burst.startHz;
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, ic1 = 0.0f, ic2 = 0.0f;
    float level = 1.0f;
    std::vector<float> sound(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        if (i % kSweepStep == 0) {
            // Zavalishin's state-variable filter: stable while its centre moves.
            float g = std::tan(kPi * std::min(centre, kHighestPartialHz) / kSampleRate);
            a1 = 1.0f / (1.0f + g * (g + k));
            a2 = g * a1;
            a3 = g * a2;
        }
        centre *= sweep;
        float v3 = noise.Next() - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;

        float envelope;
        if (swells) {
            float x = i < peak ? float(i) / peak : float(length - i) / (length - peak);
            envelope = x * x * (3.0f - 2.0f * x);
        } else {
            envelope = (i < attack ? float(i) / attack : 1.0f) * level;
            if (i >= attack) level *= fall;
        }
        if (i >= length - release) envelope *= float(length - i - 1) / std::max(1, release);
        sound[i] = k * v1 * envelope;
    }
    AddAt(out, sound, StartSample(burst.startSeconds), burst.gain, wrap);
}

void LowPass(std::vector<float>& samples, float cutoffHz) {
    const float a = 1.0f - std::exp(-2.0f * kPi * cutoffHz / kSampleRate);
    float y = 0.0f;
    for (float& s : samples) {
        y += a * (s - y);
        s = y;
    }
}

void HighPass(std::vector<float>& samples, float cutoffHz) {
    const float a = 1.0f - std::exp(-2.0f * kPi * cutoffHz / kSampleRate);
    float low = 0.0f;
    for (float& s : samples) {
        low += a * (s - low);
        s -= low;
    }
}

void AddEcho(std::vector<float>& samples, float delaySeconds, float feedback, float mix, bool wrap) {
    const std::size_t n = samples.size();
    const std::size_t delay = static_cast<std::size_t>(SampleCount(delaySeconds));
    if (delay == 0 || delay >= n) return;
    // wet[i] = dry[i - delay] + feedback * wet[i - delay]. As a ring, a second lap carries the
    // repeats of the end into the start; what a third lap would add is below feedback^(n/delay).
    std::vector<float> wet(n, 0.0f);
    for (std::size_t i = delay; i < n; ++i) wet[i] = samples[i - delay] + feedback * wet[i - delay];
    if (wrap) {
        for (std::size_t i = 0; i < delay; ++i) wet[i] = samples[i + n - delay] + feedback * wet[i + n - delay];
        for (std::size_t i = delay; i < n; ++i) wet[i] = samples[i - delay] + feedback * wet[i - delay];
    }
    for (std::size_t i = 0; i < n; ++i) samples[i] += mix * wet[i];
}

void Mix(std::vector<float>& out, std::span<const float> source, double startSeconds, float gain, bool wrap) {
    AddAt(out, source, StartSample(startSeconds), gain, wrap);
}

float Peak(std::span<const float> samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

float Rms(std::span<const float> samples) {
    if (samples.empty()) return 0.0f;
    double sum = 0.0;
    for (float s : samples) sum += double(s) * s;
    return static_cast<float>(std::sqrt(sum / samples.size()));
}

float ShortTermLoudness(std::span<const float> samples) {
    // Energy in 5 ms blocks, then the loudest run of ten blocks: as good as a sliding window
    // for a loudness match, and a tenth of the work.
    const std::size_t block = static_cast<std::size_t>(SampleCount(0.005));
    const std::size_t window = 10;
    if (samples.size() < block * window) return Rms(samples);
    std::vector<double> energy;
    for (std::size_t start = 0; start + block <= samples.size(); start += block) {
        float sum = 0.0f;
        for (std::size_t i = start; i < start + block; ++i) sum += samples[i] * samples[i];
        energy.push_back(sum);
    }
    double run = 0.0, loudest = 0.0;
    for (std::size_t b = 0; b < energy.size(); ++b) {
        run += energy[b];
        if (b >= window) run -= energy[b - window];
        if (b + 1 >= window) loudest = std::max(loudest, run);
    }
    return static_cast<float>(std::sqrt(std::max(0.0, loudest) / double(block * window)));
}

void FadeEnds(std::vector<float>& samples, float inSeconds, float outSeconds) {
    const int n = static_cast<int>(samples.size());
    if (n == 0) return;
    const int in = std::clamp(SampleCount(inSeconds), 1, n);
    const int out = std::clamp(SampleCount(outSeconds), 1, n);
    for (int i = 0; i < in; ++i) samples[i] *= 0.5f - 0.5f * std::cos(kPi * i / in);
    for (int k = 0; k < out; ++k) samples[n - 1 - k] *= 0.5f - 0.5f * std::cos(kPi * k / out);
}

void Normalise(std::vector<float>& samples, float targetLoudness, float peakCeiling) {
    const float loudness = ShortTermLoudness(samples);
    const float peak = Peak(samples);
    if (loudness <= 0.0f || peak <= 0.0f) return;
    const float scale = std::min(targetLoudness / loudness, peakCeiling / peak);
    for (float& s : samples) s *= scale;
}

void RotateToQuietStart(std::vector<float>& samples, float searchSeconds) {
    const std::size_t search = std::min<std::size_t>(samples.size(), SampleCount(searchSeconds));
    if (search == 0) return;
    auto quietest = std::min_element(samples.begin(), samples.begin() + search,
                                     [](float a, float b) { return std::abs(a) < std::abs(b); });
    std::rotate(samples.begin(), quietest, samples.end());
}

std::vector<std::int16_t> ToPcm16(std::span<const float> samples) {
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    }
    return pcm;
}

}  // namespace engine::synth
