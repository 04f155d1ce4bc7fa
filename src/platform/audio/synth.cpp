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

// One extra entry so the interpolation at the last index needs no wrap.
const std::array<float, kTableSize + 1> kSineTable = [] {
    std::array<float, kTableSize + 1> table{};
    for (int i = 0; i <= kTableSize; ++i) table[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kTableSize));
    return table;
}();

// Writes into a buffer from a start sample, as a ring or clipped at the end.
class Cursor {
public:
    Cursor(std::vector<float>& out, double startSeconds, bool wrap) : _out(out), _wrap(wrap) {
        const long n = static_cast<long>(out.size());
        long start = std::lround(startSeconds * kSampleRate);
        if (wrap && n > 0) start = ((start % n) + n) % n;
        _index = start;
    }
    bool done() const { return _index < 0 ? false : _index >= static_cast<long>(_out.size()); }
    void Add(float value) {
        if (_index >= 0 && !done()) _out[static_cast<std::size_t>(_index)] += value;
        ++_index;
        if (_wrap && done()) _index = 0;
    }

private:
    std::vector<float>& _out;
    bool _wrap;
    long _index = 0;
};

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
    const int decayFrom = attack + SampleCount(tone.holdSeconds);
    const int release = std::clamp(SampleCount(tone.releaseSeconds), 1, length);
    const int glide = SampleCount(tone.glideSeconds);
    const bool glides = tone.endFrequency > 0.0f && glide > 0;
    const float glideStep = glides ? std::pow(tone.endFrequency / tone.frequency, 1.0f / glide) : 1.0f;
    const float highest = tone.frequency * (glides ? std::max(1.0f, tone.endFrequency / tone.frequency) : 1.0f) *
                          (1.0f + tone.vibratoDepth);

    struct Voice {
        float phase = 0.0f, increment = 0.0f, gain = 0.0f, level = 1.0f, fall = 1.0f;
    };
    std::vector<Voice> voices;
    for (const Partial& p : tone.partials) {
        if (highest * p.ratio >= kHighestPartialHz || p.gain == 0.0f) continue;
        float fall = tone.decaySeconds > 0.0f ? std::exp(-p.decayScale / (tone.decaySeconds * kSampleRate)) : 1.0f;
        voices.push_back({0.0f, tone.frequency * p.ratio / kSampleRate, p.gain, 1.0f, fall});
    }
    if (voices.empty()) return;

    const float vibratoIncrement = tone.vibratoHz / kSampleRate;
    float vibratoPhase = 0.0f;
    float rate = 1.0f;
    Cursor cursor(out, tone.startSeconds, wrap);
    for (int i = 0; i < length && !cursor.done(); ++i) {
        float envelope = i < attack ? float(i) / attack : 1.0f;
        if (i >= length - release) envelope *= float(length - i - 1) / release;
        float step = rate;
        if (tone.vibratoDepth > 0.0f) {
            step *= 1.0f + tone.vibratoDepth * Sine(vibratoPhase);
            vibratoPhase = Wrap01(vibratoPhase + vibratoIncrement);
        }
        float sum = 0.0f;
        for (Voice& v : voices) {
            sum += v.gain * v.level * Sine(v.phase);
            v.phase += v.increment * step;
            if (v.phase >= 1.0f) v.phase -= std::floor(v.phase);
            if (i >= decayFrom) v.level *= v.fall;
        }
        if (i < glide) rate *= glideStep;
        cursor.Add(sum * envelope * tone.gain);
    }
}

void AddNoise(std::vector<float>& out, const NoiseBurst& burst, bool wrap) {
    const int length = SampleCount(burst.lengthSeconds);
    if (out.empty() || length == 0) return;
    const int attack = std::max(1, SampleCount(burst.attackSeconds));
    const int release = std::min(length, SampleCount(0.005));
    const bool swells = burst.decaySeconds <= 0.0f;
    const int peak = std::clamp(static_cast<int>(burst.swellPeak * length), 1, length - 1);
    const float fall = swells ? 1.0f : std::exp(-1.0f / (burst.decaySeconds * kSampleRate));
    const float sweep = std::pow(burst.endHz / burst.startHz, 1.0f / length);
    const float k = 1.0f / std::max(0.1f, burst.q);

    Noise noise(burst.seed);
    float centre = burst.startHz;
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, ic1 = 0.0f, ic2 = 0.0f;
    float level = 1.0f;
    Cursor cursor(out, burst.startSeconds, wrap);
    for (int i = 0; i < length && !cursor.done(); ++i) {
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
        cursor.Add(k * v1 * envelope * burst.gain);
    }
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
    const std::size_t laps = wrap ? 2 : 1;
    for (std::size_t i = delay; i < n * laps; ++i) {
        std::size_t from = (i - delay) % n;
        wet[i % n] = samples[from] + feedback * wet[from];
    }
    for (std::size_t i = 0; i < n; ++i) samples[i] += mix * wet[i];
}

void Mix(std::vector<float>& out, std::span<const float> source, double startSeconds, float gain, bool wrap) {
    Cursor cursor(out, startSeconds, wrap);
    for (std::size_t i = 0; i < source.size() && !cursor.done(); ++i) cursor.Add(source[i] * gain);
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
    const std::size_t window = std::min<std::size_t>(samples.size(), SampleCount(0.05));
    if (window == 0) return 0.0f;
    double sum = 0.0, loudest = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        sum += double(samples[i]) * samples[i];
        if (i >= window) sum -= double(samples[i - window]) * samples[i - window];
        if (i + 1 >= window) loudest = std::max(loudest, sum);
    }
    return static_cast<float>(std::sqrt(std::max(0.0, loudest) / window));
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
