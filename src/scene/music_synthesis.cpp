#include "scene/music_synthesis.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

#include "platform/audio/synth.h"

namespace quayside {
namespace {

using engine::synth::AddTone;
using engine::synth::MidiHz;
using engine::synth::Noise;
using engine::synth::Partial;
using engine::synth::Tone;
using Samples = std::vector<float>;

constexpr double kBeat = 60.0 / kMusicBeatsPerMinute;
constexpr double kBar = 4.0 * kBeat;
constexpr std::uint32_t kSeed = 0x51a7e5u;

struct Chord {
    float bass;                 // MIDI note of the root, low
    std::array<float, 4> pad;   // the voicing, close around middle C, led smoothly bar to bar
};

constexpr Chord kCmaj7{48, {60, 64, 67, 71}};
constexpr Chord kAm7{45, {60, 64, 67, 69}};
constexpr Chord kFmaj7{41, {60, 64, 65, 69}};
constexpr Chord kG6{43, {59, 62, 64, 67}};
constexpr Chord kG{43, {55, 59, 62, 67}};
constexpr Chord kDm7{50, {57, 60, 62, 65}};
constexpr Chord kEm7{52, {59, 62, 64, 67}};
constexpr Chord kGsus4{43, {55, 60, 62, 67}};

// A, A', B, A''; the last bar's suspended G leans into the first bar's C.
constexpr std::array<Chord, kMusicBars> kProgression = {kCmaj7, kAm7, kFmaj7, kG6,  kCmaj7, kAm7, kFmaj7, kG,
                                                         kDm7,   kEm7, kFmaj7, kG6, kCmaj7, kAm7, kDm7,   kGsus4};

const std::vector<Partial> kPadTimbre = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.16f, 1.0f}};
const std::vector<Partial> kMarimba = {{1.0f, 1.0f, 1.0f}, {3.93f, 0.28f, 3.0f}, {9.2f, 0.06f, 6.0f}};
const std::vector<Partial> kPluck = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.35f, 1.6f}, {3.0f, 0.14f, 2.2f}};
const std::vector<Partial> kRim = {{1.0f, 1.0f, 1.0f}, {1.62f, 0.5f, 1.5f}};
const std::vector<Partial> kBass = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.3f, 1.3f}, {3.0f, 0.08f, 1.8f}};

// Notes recur all through the loop; each distinct one is rendered once and mixed in where it
// plays, which keeps the whole loop within a few milliseconds. A note is known by its voice
// (which layer, so which timbre and envelope), pitch and length.
class NoteCache {
public:
    const Samples& Get(int voice, const Tone& tone) {
        Key key{voice, tone.frequency, tone.lengthSeconds};
        auto it = _notes.find(key);
        if (it != _notes.end()) return it->second;
        Samples samples(static_cast<std::size_t>(engine::synth::SampleCount(tone.lengthSeconds)), 0.0f);
        Tone local = tone;
        local.startSeconds = 0.0;
        local.gain = 1.0f;
        AddTone(samples, local);
        return _notes.emplace(key, std::move(samples)).first->second;
    }

private:
    using Key = std::tuple<int, float, float>;
    std::map<Key, Samples> _notes;
};

enum Voice { kPadVoice, kBassVoice, kMarimbaVoice, kMelodyVoice };

void Play(Samples& out, NoteCache& cache, Voice voice, const Tone& tone) {
    engine::synth::Mix(out, cache.Get(voice, tone), tone.startSeconds, tone.gain, true);
}

void Pad(Samples& out, NoteCache& cache) {
    // Chords recur too: each is summed once and laid down wherever it plays.
    std::map<const Chord*, Samples> chords;
    for (int bar = 0; bar < kMusicBars; ++bar) {
        const Chord* chord = &kProgression[bar];
        auto it = std::find_if(chords.begin(), chords.end(), [&](const auto& c) { return c.first->pad == chord->pad; });
        if (it == chords.end()) {
            Samples sum;
            for (float midi : chord->pad) {
                Tone t;
                t.frequency = MidiHz(midi);
                t.attackSeconds = 0.5f;
                t.decaySeconds = 5.0f;
                t.lengthSeconds = static_cast<float>(kBar) + 0.7f;  // overlaps the next chord's swell
                t.releaseSeconds = 0.9f;
                t.partials = kPadTimbre;
                const Samples& note = cache.Get(kPadVoice, t);
                sum.resize(note.size(), 0.0f);
                engine::synth::Mix(sum, note, 0.0);
            }
            it = chords.emplace(chord, std::move(sum)).first;
        }
        engine::synth::Mix(out, it->second, bar * kBar, 0.07f, true);
    }
}

void Bass(Samples& out, NoteCache& cache) {
    for (int bar = 0; bar < kMusicBars; ++bar) {
        const float root = kProgression[bar].bass;
        // Root on one, the fifth on three in the second half, so the B phrase moves more.
        const std::array<float, 2> notes = {root, bar >= 8 ? root + 7.0f : root};
        for (int half = 0; half < 2; ++half) {
            Tone t;
            t.startSeconds = bar * kBar + half * 2.0 * kBeat;
            t.frequency = MidiHz(notes[half]);
            t.attackSeconds = 0.01f;
            t.decaySeconds = 0.6f;
            t.lengthSeconds = 1.2f;
            t.releaseSeconds = 0.2f;
            t.partials = kBass;
            t.gain = half == 0 ? 0.26f : 0.18f;
            Play(out, cache, kBassVoice, t);
        }
    }
}

// Eighth notes over the chord's tones an octave up, with rests so the line breathes.
void Marimba(Samples& out, NoteCache& cache) {
    constexpr std::array<int, 8> kUp = {0, 1, 2, 3, -1, 2, 1, -1};
    constexpr std::array<int, 8> kBroken = {0, 2, 1, 3, 2, -1, 3, -1};
    Noise velocity(kSeed + 1);
    for (int bar = 0; bar < kMusicBars; ++bar) {
        const auto& pattern = (bar / 4) == 2 ? kBroken : kUp;
        for (int step = 0; step < 8; ++step) {
            if (pattern[step] < 0) continue;
            Tone t;
            t.startSeconds = bar * kBar + step * 0.5 * kBeat;
            t.frequency = MidiHz(kProgression[bar].pad[pattern[step]] + 12.0f);
            t.decaySeconds = 0.28f;
            t.lengthSeconds = 0.9f;
            t.releaseSeconds = 0.1f;
            t.partials = kMarimba;
            t.gain = (step % 2 == 0 ? 0.13f : 0.1f) * velocity.Range(0.85f, 1.0f);
            Play(out, cache, kMarimbaVoice, t);
        }
    }
}

// The melody: per bar a rhythm from a small set, the first note a chord tone, the rest
// stepping along the pentatonic scale, kept between G4 and A5.
struct MelodyNote {
    double beat;
    float midi;
    float beats;
};

constexpr std::array<float, 9> kPentatonic = {67, 69, 72, 74, 76, 79, 81, 84, 86};
const std::array<std::vector<float>, 5> kRhythms = {{
    {1.0f, 1.0f, 2.0f},
    {1.5f, 0.5f, 2.0f},
    {1.0f, 0.5f, 0.5f, 2.0f},
    {2.0f, 2.0f},
    {0.5f, 0.5f, 1.0f, 2.0f},
}};

int NearestDegree(float midi) {
    int best = 0;
    for (int i = 1; i < int(kPentatonic.size()); ++i) {
        if (std::abs(kPentatonic[i] - midi) < std::abs(kPentatonic[best] - midi)) best = i;
    }
    return best;
}

std::vector<MelodyNote> Phrase(int firstBar, int bars, std::uint32_t seed, int& degree, bool closes) {
    Noise choice(seed);
    std::vector<MelodyNote> notes;
    for (int bar = firstBar; bar < firstBar + bars; ++bar) {
        const bool last = closes && bar == firstBar + bars - 1;
        const auto& rhythm = last ? kRhythms[3] : kRhythms[choice.Pick(int(kRhythms.size()))];
        double beat = bar * 4.0;
        for (std::size_t i = 0; i < rhythm.size(); ++i) {
            if (i == 0) {
                // Land on the chord tone nearest the line, or the next nearest: the melody
                // follows the harmony without leaping.
                std::vector<int> tones;
                for (float midi : kProgression[bar].pad) {
                    for (float octave : {12.0f, 24.0f}) {
                        if (midi + octave <= kPentatonic.back()) tones.push_back(NearestDegree(midi + octave));
                    }
                }
                std::sort(tones.begin(), tones.end(), [&](int a, int b) { return std::abs(a - degree) < std::abs(b - degree); });
                tones.erase(std::unique(tones.begin(), tones.end()), tones.end());
                degree = tones[std::min<std::size_t>(tones.size() - 1, choice.Pick(2))];
            } else {
                degree = std::clamp(degree + choice.Pick(5) - 2, 1, int(kPentatonic.size()) - 2);
            }
            if (last && i == 1) degree = NearestDegree(74.0f);  // D5: the dominant's pull home
            notes.push_back({beat, kPentatonic[degree], rhythm[i]});
            beat += rhythm[i];
        }
    }
    return notes;
}

std::vector<MelodyNote> Shifted(const std::vector<MelodyNote>& notes, int bars, int byBars) {
    std::vector<MelodyNote> out;
    for (const MelodyNote& n : notes) {
        if (n.beat < bars * 4.0) out.push_back({n.beat + byBars * 4.0, n.midi, n.beats});
    }
    return out;
}

void Melody(Samples& out, NoteCache& cache) {
    int degree = 4;
    const std::vector<MelodyNote> a = Phrase(0, 4, kSeed + 10, degree, false);
    std::vector<std::vector<MelodyNote>> phrases;
    phrases.push_back(a);
    // A' keeps A's first two bars and answers them differently; A'' does the same and closes
    // on the dominant, leading back into A.
    phrases.push_back(Shifted(a, 2, 4));
    phrases.push_back(Phrase(6, 2, kSeed + 20, degree, false));
    phrases.push_back(Phrase(8, 4, kSeed + 30, degree, false));
    phrases.push_back(Shifted(a, 2, 12));
    phrases.push_back(Phrase(14, 2, kSeed + 40, degree, true));

    // Each note comes back twice more, a dotted eighth apart and softer each time: an echo
    // that lets the melody float over the marimba, made of the cached notes themselves.
    constexpr std::array<float, 3> kEchoes = {1.0f, 0.35f, 0.12f};
    constexpr double kEchoBeats = 0.75;
    Noise velocity(kSeed + 2);
    for (const auto& phrase : phrases) {
        for (const MelodyNote& n : phrase) {
            Tone t;
            t.frequency = MidiHz(n.midi);
            t.attackSeconds = 0.006f;
            t.decaySeconds = 0.25f + 0.2f * n.beats;
            t.lengthSeconds = static_cast<float>(n.beats * kBeat) + 0.4f;
            t.releaseSeconds = 0.3f;
            t.partials = kPluck;
            const Samples& note = cache.Get(kMelodyVoice, t);
            const float gain = 0.2f * velocity.Range(0.85f, 1.0f);
            for (std::size_t e = 0; e < kEchoes.size(); ++e) {
                engine::synth::Mix(out, note, (n.beat + e * kEchoBeats) * kBeat, gain * kEchoes[e], true);
            }
        }
    }
}

// A soft kick on one and three, a shaker on the eighths, a rim tick on two and four.
void Percussion(Samples& out) {
    Samples kick(static_cast<std::size_t>(engine::synth::SampleCount(0.35)), 0.0f);
    Tone k;
    k.frequency = 110.0f;
    k.endFrequency = 48.0f;
    k.glideSeconds = 0.06f;
    k.attackSeconds = 0.002f;
    k.decaySeconds = 0.09f;
    k.lengthSeconds = 0.35f;
    AddTone(kick, k);

    std::array<Samples, 2> shakers;
    for (std::size_t i = 0; i < shakers.size(); ++i) {
        shakers[i].assign(static_cast<std::size_t>(engine::synth::SampleCount(0.08)), 0.0f);
        engine::synth::AddNoise(shakers[i], {.lengthSeconds = 0.08f, .attackSeconds = 0.004f, .decaySeconds = 0.016f,
                                             .startHz = 7000.0f, .endHz = 6500.0f, .q = 0.8f,
                                             .seed = kSeed + 100 + std::uint32_t(i)});
    }
    Samples rim(static_cast<std::size_t>(engine::synth::SampleCount(0.06)), 0.0f);
    AddTone(rim, {.frequency = 1750.0f, .decaySeconds = 0.01f, .lengthSeconds = 0.06f, .partials = kRim});

    for (int bar = 0; bar < kMusicBars; ++bar) {
        const double start = bar * kBar;
        for (int beat = 0; beat < 4; ++beat) {
            const double at = start + beat * kBeat;
            if (beat % 2 == 0) engine::synth::Mix(out, kick, at, 0.32f, true);
            else engine::synth::Mix(out, rim, at, 0.05f, true);
        }
        for (int eighth = 0; eighth < 8; ++eighth) {
            const float gain = eighth % 2 == 1 ? 0.09f : 0.05f;
            engine::synth::Mix(out, shakers[eighth % 2], start + eighth * 0.5 * kBeat, gain, true);
        }
    }
}

}  // namespace

void RenderMusic(std::vector<float>& out) {
    NoteCache cache;
    Pad(out, cache);
    Bass(out, cache);
    Marimba(out, cache);
    Melody(out, cache);
    Percussion(out);
}

}  // namespace quayside
