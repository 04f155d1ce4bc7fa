#pragma once
// Building blocks for sounds made in code: tones of sine partials read from one shared table,
// band-passed noise, a one-pole filter pair, an echo, and the finishing steps every clip goes
// through (DC removal, end fades, loudness matching). Clips are mono float PCM at 44.1 kHz,
// samples in -1..1.
//
// Everything is deterministic: the same calls with the same seeds give the same samples on
// every run and machine, so a bank made at start-up never differs between runs.
//
// Any "wrap" argument renders into the buffer as a ring: what runs past the end continues at
// the start. A loop rendered that way joins its end to its start without a seam.
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace engine::synth {

inline constexpr int kSampleRate = 44100;

struct Pcm {
    int sampleRate = kSampleRate;
    std::vector<float> samples;
    float seconds() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f; }
};

// Clips by the name their AudioClip carries ("Click", "Music").
using SoundBank = std::map<std::string, Pcm, std::less<>>;

int SampleCount(double seconds);
float MidiHz(float note);  // 69 = A4 = 440 Hz

// One sine cycle per unit of phase; phase in [0, 1).
float Sine(float phase);

// xorshift32: cheap, repeatable white noise and choices.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : _state(seed ? seed : 0x9e3779b9u) {}
    float Next();                      // -1..1
    float Range(float low, float high);
    int Pick(int count);               // 0..count-1

private:
    std::uint32_t _state;
};

// A partial of a tone: its frequency as a multiple of the tone's, its level, and how much
// faster than the tone's decay it dies (bright partials of struck things die first).
struct Partial {
    float ratio = 1.0f;
    float gain = 1.0f;
    float decayScale = 1.0f;
};

inline constexpr Partial kSinglePartial[] = {{1.0f, 1.0f, 1.0f}};

// A pitched sound: partials over a frequency that may glide, under a linear attack, an
// optional hold, an exponential decay and a closing release fade.
struct Tone {
    double startSeconds = 0.0;
    float frequency = 440.0f;     // Hz at the start
    float endFrequency = 0.0f;    // Hz reached after glideSeconds (exponential glide); 0: none
    float glideSeconds = 0.0f;
    float attackSeconds = 0.002f;
    float holdSeconds = 0.0f;     // at full level before the decay starts
    float decaySeconds = 0.3f;    // level falls by 1/e in this time; 0: no decay (sustained)
    float lengthSeconds = 1.0f;   // from start to silence, release included
    float releaseSeconds = 0.02f; // fade to zero over the last part of lengthSeconds
    float gain = 1.0f;
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;    // frequency swing as a ratio (0.01 = 1 %)
    std::span<const Partial> partials = kSinglePartial;  // the timbre; must outlive the call
};
void AddTone(std::vector<float>& out, const Tone& tone, bool wrap = false);

// White noise through a resonant band-pass whose centre moves from startHz to endHz
// (exponentially), under an attack/decay envelope, or, when decaySeconds is 0, a swell that
// rises to its top at swellPeak (a fraction of the length) and falls away.
struct NoiseBurst {
    double startSeconds = 0.0;
    float lengthSeconds = 0.1f;
    float attackSeconds = 0.001f;
    float decaySeconds = 0.05f;
    float swellPeak = 0.5f;
    float startHz = 1000.0f;
    float endHz = 1000.0f;
    float q = 0.7f;               // resonance of the band-pass; higher is narrower
    float gain = 1.0f;
    std::uint32_t seed = 1;
};
void AddNoise(std::vector<float>& out, const NoiseBurst& burst, bool wrap = false);

void LowPass(std::vector<float>& samples, float cutoffHz);
void HighPass(std::vector<float>& samples, float cutoffHz);
// Repeats of the sound delaySeconds apart, each `feedback` times the last, mixed in at `mix`.
void AddEcho(std::vector<float>& samples, float delaySeconds, float feedback, float mix, bool wrap = false);
// Adds `source` into `out` from startSeconds on, scaled.
void Mix(std::vector<float>& out, std::span<const float> source, double startSeconds, float gain = 1.0f,
         bool wrap = false);

float Peak(std::span<const float> samples);
float Rms(std::span<const float> samples);
// Loudness as a listener hears a short sound: the RMS of its loudest 50 ms.
float ShortTermLoudness(std::span<const float> samples);

// Raised-cosine fades at both ends; the first and last samples become exactly 0.
void FadeEnds(std::vector<float>& samples, float inSeconds, float outSeconds);
// Scales to the target short-term loudness, less where the peak would pass peakCeiling.
void Normalise(std::vector<float>& samples, float targetLoudness, float peakCeiling);
// Turns a loop so it starts at its quietest sample within the first searchSeconds: the first
// play of a loop then starts from near silence, and the join is untouched.
void RotateToQuietStart(std::vector<float>& samples, float searchSeconds);

std::vector<std::int16_t> ToPcm16(std::span<const float> samples);

}  // namespace engine::synth
