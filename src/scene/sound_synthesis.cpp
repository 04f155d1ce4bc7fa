#include "scene/sound_synthesis.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/enums.h"
#include "scene/music_synthesis.h"
#include "scene/sound_bank.h"

namespace quayside {
namespace {

using engine::synth::AddNoise;
using engine::synth::AddTone;
using engine::synth::MidiHz;
using engine::synth::NoiseBurst;
using engine::synth::Partial;
using engine::synth::Tone;
using Samples = std::vector<float>;

// Timbres as partials {ratio, gain, decayScale}.
const std::vector<Partial> kPure = {{1.0f, 1.0f, 1.0f}};
const std::vector<Partial> kRound = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.15f, 1.5f}};
// Glassy chime: inharmonic, bright partials dying first.
const std::vector<Partial> kGlass = {{1.0f, 1.0f, 1.0f}, {2.76f, 0.3f, 2.5f}, {5.4f, 0.12f, 4.0f}};
// A coin: a metallic ring whose overtones sit off the harmonic series.
const std::vector<Partial> kCoin = {{1.0f, 1.0f, 1.0f}, {2.41f, 0.45f, 1.6f}, {4.07f, 0.25f, 2.4f}, {6.3f, 0.12f, 3.2f}};
// A hand bell: the hum an octave below, the strike tone, a minor third, the fifth and the upper
// partials of a bell's spectrum, each ringing for its own time.
const std::vector<Partial> kBell = {{0.5f, 0.35f, 0.6f}, {1.0f, 1.0f, 1.0f}, {1.19f, 0.4f, 1.3f}, {1.5f, 0.3f, 1.6f},
                                    {2.0f, 0.35f, 1.9f}, {2.74f, 0.22f, 2.6f}, {3.76f, 0.14f, 3.2f}, {5.4f, 0.08f, 4.0f}};
// Wooden bar: the tuned marimba ratio 1 : 3.93 : 9.2.
const std::vector<Partial> kMarimba = {{1.0f, 1.0f, 1.0f}, {3.93f, 0.3f, 3.0f}, {9.2f, 0.08f, 6.0f}};
const std::vector<Partial> kWoodBlock = {{1.0f, 1.0f, 1.0f}, {1.62f, 0.5f, 1.4f}, {2.83f, 0.25f, 2.0f}};
const std::vector<Partial> kBrass = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.7f, 1.0f}, {3.0f, 0.5f, 1.1f},
                                     {4.0f, 0.32f, 1.2f}, {5.0f, 0.2f, 1.3f}, {6.0f, 0.12f, 1.4f}};
// Odd harmonics: a soft square, for buzzes and the sulking fail horn.
const std::vector<Partial> kSquare = {{1.0f, 1.0f, 1.0f}, {3.0f, 0.33f, 1.0f}, {5.0f, 0.2f, 1.0f}, {7.0f, 0.12f, 1.0f}};
const std::vector<Partial> kHollow = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.22f, 1.8f}, {3.0f, 0.06f, 2.5f}};
const std::vector<Partial> kBeep = {{1.0f, 1.0f, 1.0f}, {3.0f, 0.18f, 1.0f}};

Tone Note(double at, float hz, float decay, float length, std::span<const Partial> timbre, float gain = 1.0f) {
    Tone tone;
    tone.startSeconds = at;
    tone.frequency = hz;
    tone.decaySeconds = decay;
    tone.lengthSeconds = length;
    tone.partials = timbre;
    tone.gain = gain;
    return tone;
}

// A bubble or cheek pop: a resonance sweeping up fast as the cavity opens, then ringing out.
void Pop(Samples& out, double at, float fromHz, float toHz, float sweep, float decay, float gain = 1.0f,
         std::span<const Partial> timbre = kRound) {
    Tone pop = Note(at, fromHz, decay, std::max(0.05f, sweep + decay * 4.0f), timbre, gain);
    pop.endFrequency = toHz;
    pop.glideSeconds = sweep;
    pop.attackSeconds = 0.0008f;
    AddTone(out, pop);
}

// A dull knock of card or wood on a table: a low thump under a short band of noise.
void Thud(Samples& out, double at, float thumpHz, float decay, float gain, std::uint32_t seed) {
    Tone thump = Note(at, thumpHz, decay, decay * 4.0f, kRound, gain);
    thump.endFrequency = thumpHz * 0.6f;
    thump.glideSeconds = decay;
    thump.attackSeconds = 0.001f;
    AddTone(out, thump);
    NoiseBurst body{.startSeconds = at, .lengthSeconds = decay * 3.0f, .decaySeconds = decay * 0.5f,
                    .startHz = thumpHz * 4.0f, .endHz = thumpHz * 2.0f, .q = 0.8f, .gain = gain * 1.4f, .seed = seed};
    AddNoise(out, body);
    NoiseBurst slap{.startSeconds = at, .lengthSeconds = 0.03f, .decaySeconds = 0.006f, .startHz = 2400.0f,
                    .endHz = 1800.0f, .q = 0.7f, .gain = gain * 0.5f, .seed = seed + 1};
    AddNoise(out, slap);
}

void Ping(Samples& out, double at, float midi, float decay, std::span<const Partial> timbre, float gain = 1.0f) {
    AddTone(out, Note(at, MidiHz(midi), decay, std::min(decay * 4.5f, 1.5f), timbre, gain));
}

// Notes one after another, `gap` apart; the last rings longer.
void Arpeggio(Samples& out, double at, std::initializer_list<float> notes, float gap, float decay,
              std::span<const Partial> timbre, float gain = 1.0f) {
    int i = 0;
    const int last = static_cast<int>(notes.size()) - 1;
    for (float midi : notes) {
        Ping(out, at + i * gap, midi, i == last ? decay * 2.5f : decay, timbre, gain * (0.85f + 0.15f * i / std::max(1, last)));
        ++i;
    }
}

// Air rushing past: noise whose band swells and sweeps, a second brighter band on top.
void Whoosh(Samples& out, float length, float fromHz, float toHz, float peak, std::uint32_t seed) {
    AddNoise(out, {.lengthSeconds = length, .decaySeconds = 0.0f, .swellPeak = peak, .startHz = fromHz,
                   .endHz = toHz, .q = 1.1f, .gain = 1.0f, .seed = seed});
    AddNoise(out, {.lengthSeconds = length * 0.9f, .decaySeconds = 0.0f, .swellPeak = peak, .startHz = fromHz * 2.5f,
                   .endHz = toHz * 1.6f, .q = 2.0f, .gain = 0.45f, .seed = seed + 7});
}

void Tick(Samples& out, double at, float hz, float gain = 1.0f) {
    AddTone(out, Note(at, hz, 0.014f, 0.08f, kWoodBlock, gain));
    AddNoise(out, {.startSeconds = at, .lengthSeconds = 0.02f, .decaySeconds = 0.003f, .startHz = 4500.0f,
                   .endHz = 4000.0f, .q = 0.9f, .gain = 0.5f * gain, .seed = static_cast<std::uint32_t>(hz)});
}

// The clips, in AudioEnums order.

void Fail(Samples& out) {
    // A muted horn sulking down: two short notes, then a long one that sags and wobbles.
    AddTone(out, Note(0.0, MidiHz(55), 0.0f, 0.26f, kSquare, 0.8f));
    AddTone(out, Note(0.3, MidiHz(54), 0.0f, 0.26f, kSquare, 0.8f));
    Tone last = Note(0.6, MidiHz(53), 0.6f, 0.7f, kSquare, 0.85f);
    last.endFrequency = MidiHz(51);
    last.glideSeconds = 0.5f;
    last.vibratoHz = 6.0f;
    last.vibratoDepth = 0.015f;
    last.releaseSeconds = 0.15f;
    AddTone(out, last);
    engine::synth::LowPass(out, 1600.0f);
}

void LevelEnd(Samples& out) {
    // Ta-ta-taaa: a brass call rising to a held chord.
    auto horn = [&](double at, float midi, float length, float gain) {
        Tone t = Note(at, MidiHz(midi), 0.0f, length, kBrass, gain);
        t.attackSeconds = 0.02f;
        t.releaseSeconds = std::min(0.3f, length * 0.4f);
        if (length > 0.5f) {
            t.holdSeconds = 0.35f;
            t.decaySeconds = 0.7f;
            t.vibratoHz = 5.0f;
            t.vibratoDepth = 0.004f;
        }
        AddTone(out, t);
    };
    horn(0.0, 67, 0.16f, 0.8f);
    horn(0.18, 67, 0.16f, 0.8f);
    horn(0.36, 72, 1.4f, 1.0f);
    horn(0.36, 67, 1.4f, 0.5f);
    horn(0.36, 64, 1.4f, 0.45f);
    Ping(out, 0.36, 84, 0.4f, kGlass, 0.25f);
    engine::synth::LowPass(out, 5000.0f);
}

void NextLevelButton(Samples& out) {
    Pop(out, 0.0, 450.0f, 1100.0f, 0.035f, 0.03f);
    Ping(out, 0.03, 88, 0.1f, kGlass, 0.5f);
}

void Swish(Samples& out) { Whoosh(out, 0.5f, 500.0f, 3500.0f, 0.55f, 31); }

void TickTock2(Samples& out) {
    Tick(out, 0.0, 1800.0f);
    Tick(out, 0.5, 1200.0f);
}

void Popup1(Samples& out) {
    Ping(out, 0.0, 79, 0.05f, kGlass);
    Ping(out, 0.06, 84, 0.08f, kGlass);
}

void Popup2(Samples& out) {
    Tone whoop = Note(0.0, 520.0f, 0.09f, 0.28f, kGlass);
    whoop.endFrequency = 1180.0f;
    whoop.glideSeconds = 0.09f;
    AddTone(out, whoop);
}

void Popup3(Samples& out) { Arpeggio(out, 0.0, {76, 79, 84}, 0.045f, 0.06f, kGlass); }

void Upgrade1(Samples& out) { Arpeggio(out, 0.0, {72, 76, 79}, 0.07f, 0.1f, kMarimba); }

void Upgrade2(Samples& out) {
    Arpeggio(out, 0.0, {74, 78, 81, 86}, 0.07f, 0.1f, kMarimba);
    Ping(out, 0.21, 93, 0.12f, kGlass, 0.3f);
}

void Upgrade3(Samples& out) {
    Arpeggio(out, 0.0, {67, 71, 74, 79, 83}, 0.065f, 0.1f, kMarimba);
    Arpeggio(out, 0.33, {86, 91, 95}, 0.05f, 0.09f, kGlass, 0.35f);
}

void Upgrade4(Samples& out) {
    Arpeggio(out, 0.0, {72, 76, 79, 84, 88}, 0.06f, 0.09f, kMarimba);
    for (float midi : {84.0f, 88.0f, 91.0f}) Ping(out, 0.32, midi, 0.45f, kBell, 0.35f);
    Arpeggio(out, 0.4, {96, 100}, 0.06f, 0.1f, kGlass, 0.2f);
}

void FillupCoin1(Samples& out) {
    // Coins pouring in: a quick run up the pentatonic scale.
    Arpeggio(out, 0.0, {88, 90, 92, 95, 97, 100}, 0.06f, 0.07f, kCoin, 0.8f);
}

void FillupCoin3(Samples& out) {
    Ping(out, 0.0, 95, 0.1f, kCoin, 0.8f);
    Ping(out, 0.05, 100, 0.22f, kCoin);
}

void TimerLoop(Samples& out) {
    // A wind-up timer's escapement, four ticks a second; silent at the join.
    for (int i = 0; i < 4; ++i) Tick(out, 0.25 * i, i % 2 == 0 ? 2600.0f : 2000.0f, i % 2 == 0 ? 1.0f : 0.7f);
}

void Purchase2(Samples& out) {
    // Cha-ching: the till's rattle, then two coins a fifth apart and a bright third.
    AddNoise(out, {.lengthSeconds = 0.08f, .decaySeconds = 0.025f, .startHz = 6000.0f, .endHz = 4500.0f, .q = 0.8f,
                   .gain = 1.2f, .seed = 5});
    Ping(out, 0.06, 96, 0.25f, kCoin, 0.8f);
    Ping(out, 0.06, 91, 0.25f, kCoin, 0.6f);
    Ping(out, 0.14, 100, 0.28f, kCoin, 0.7f);
}

void SoftFail(Samples& out) {
    // A gentle "oh no": a falling minor third on a round tone.
    AddTone(out, Note(0.0, MidiHz(76), 0.25f, 0.32f, kRound, 0.8f));
    Tone down = Note(0.18, MidiHz(73), 0.35f, 0.6f, kRound);
    down.endFrequency = MidiHz(72);
    down.glideSeconds = 0.4f;
    down.releaseSeconds = 0.15f;
    AddTone(out, down);
}

void ErrorNotification(Samples& out) {
    for (double at : {0.0, 0.17}) {
        Tone buzz = Note(at, MidiHz(43), 0.05f, 0.14f, kSquare);
        buzz.attackSeconds = 0.005f;
        buzz.holdSeconds = 0.07f;
        AddTone(out, buzz);
    }
    engine::synth::LowPass(out, 2500.0f);
}

void CountdownStart(Samples& out) {
    for (double at : {0.0, 0.25, 0.5}) {
        Tone beep = Note(at, MidiHz(81), 0.0f, 0.09f, kBeep, 0.8f);
        beep.attackSeconds = 0.004f;
        AddTone(out, beep);
    }
    Tone go = Note(0.75, MidiHz(93), 0.15f, 0.34f, kBeep);
    go.attackSeconds = 0.004f;
    go.holdSeconds = 0.12f;
    AddTone(out, go);
}

void ObjectiveComplete2(Samples& out) {
    Arpeggio(out, 0.0, {72, 76, 79, 84}, 0.08f, 0.12f, kMarimba, 0.9f);
    for (float midi : {72.0f, 76.0f, 79.0f, 84.0f}) Ping(out, 0.32, midi, 0.45f, kBell, 0.3f);
    Arpeggio(out, 0.36, {91, 96, 100}, 0.06f, 0.09f, kGlass, 0.25f);
}

void Coin2(Samples& out) {
    // The classic pick-up: a short ring and a higher one a fourth above.
    Ping(out, 0.0, 83, 0.05f, kCoin, 0.8f);
    Ping(out, 0.07, 88, 0.16f, kCoin);
}

void BubblePop1(Samples& out) { Pop(out, 0.0, 700.0f, 1900.0f, 0.025f, 0.022f); }
void BubblePop2(Samples& out) { Pop(out, 0.0, 550.0f, 1500.0f, 0.03f, 0.028f); }
void BubblePop3(Samples& out) { Pop(out, 0.0, 380.0f, 1050.0f, 0.04f, 0.038f); }
void MiniButtonPop(Samples& out) { Pop(out, 0.0, 900.0f, 2000.0f, 0.015f, 0.014f); }

void PopDesignedCollect4(Samples& out) {
    Pop(out, 0.0, 500.0f, 1300.0f, 0.03f, 0.03f);
    Ping(out, 0.04, 88, 0.08f, kGlass, 0.6f);
    Ping(out, 0.09, 95, 0.1f, kGlass, 0.5f);
}

void CardPlace(Samples& out) { Thud(out, 0.0, 160.0f, 0.035f, 1.0f, 11); }

void DeckPlace(Samples& out) {
    Thud(out, 0.0, 120.0f, 0.06f, 1.0f, 13);
    Thud(out, 0.045, 150.0f, 0.03f, 0.4f, 17);  // the deck settles
}

// The cheek pop of a finger pulled from the mouth: low, hollow, with a breath of air.
void MouthPop(Samples& out, float fromHz, float toHz, float decay) {
    Pop(out, 0.0, fromHz, toHz, 0.03f, decay, 1.0f, kHollow);
    AddNoise(out, {.lengthSeconds = 0.02f, .decaySeconds = 0.004f, .startHz = 900.0f, .endHz = 1400.0f, .q = 1.0f,
                   .gain = 0.3f, .seed = 3});
}
void MouthPop03(Samples& out) { MouthPop(out, 260.0f, 780.0f, 0.03f); }
void MouthPop09(Samples& out) { MouthPop(out, 220.0f, 560.0f, 0.026f); }

void PopMagic(Samples& out) {
    Pop(out, 0.0, 400.0f, 1200.0f, 0.035f, 0.03f);
    engine::synth::Noise choice(77);
    constexpr std::array<float, 6> kScale = {84, 86, 88, 91, 93, 96};
    float midi = 84.0f;
    for (int i = 0; i < 7; ++i) {
        midi = kScale[std::min<int>(kScale.size() - 1, i / 2 + choice.Pick(3))] + (i >= 5 ? 12.0f : 0.0f);
        Ping(out, 0.05 + 0.035 * i, midi, 0.08f + 0.02f * i, kGlass, 0.4f);
    }
    AddNoise(out, {.startSeconds = 0.05, .lengthSeconds = 0.5f, .decaySeconds = 0.0f, .swellPeak = 0.3f,
                   .startHz = 5000.0f, .endHz = 9000.0f, .q = 3.0f, .gain = 0.25f, .seed = 9});
}

void Bell(Samples& out) { Ping(out, 0.0, 81, 0.55f, kBell); }

void Swiiish(Samples& out) { Whoosh(out, 0.85f, 350.0f, 4200.0f, 0.45f, 41); }

// The pops of the two series, the timer warning and the music.

void Pop1(Samples& out) { Pop(out, 0.0, 620.0f, 1550.0f, 0.028f, 0.026f); }
void Pop2(Samples& out) { Pop(out, 0.0, 420.0f, 720.0f, 0.04f, 0.05f, 1.0f, kRound); }

void TickTock(Samples& out) {
    Tick(out, 0.0, 2400.0f);
    AddTone(out, Note(0.0, 220.0f, 0.03f, 0.12f, kPure, 0.4f));  // a soft heartbeat under the tick: hurry
    Tick(out, 0.5, 1600.0f);
}

void Music(Samples& out) { RenderMusic(out); }

struct Recipe {
    std::string_view name;
    float seconds;
    bool loops;
    void (*render)(Samples&);
};

// Each row: the clip, its length, whether it loops, how it is made.
const std::array<Recipe, kAudioClipCount + 4> kRecipes = {{
    {"Fail", 1.3f, false, Fail},
    {"LevelEnd", 1.8f, false, LevelEnd},
    {"NextLevelButton", 0.35f, false, NextLevelButton},
    {"Swish", 0.5f, false, Swish},
    {"TickTock2", 1.0f, true, TickTock2},
    {"SFX_UI_Popup_1", 0.3f, false, Popup1},
    {"SFX_UI_Popup_2", 0.3f, false, Popup2},
    {"SFX_UI_Popup_3", 0.4f, false, Popup3},
    {"SFX_UI_Upgrade_1", 0.6f, false, Upgrade1},
    {"SFX_UI_Upgrade_2", 0.8f, false, Upgrade2},
    {"SFX_UI_Upgrade_3", 1.1f, false, Upgrade3},
    {"SFX_UI_Upgrade_4", 1.4f, false, Upgrade4},
    {"SFX_UI_Fillup_Coin_1", 0.8f, false, FillupCoin1},
    {"SFX_UI_Fillup_Coin_3", 0.6f, false, FillupCoin3},
    {"SFX_TABLETOPGAME_UI_Timer_Loop_002", 1.0f, true, TimerLoop},
    {"SFX_UI_Purchase_2", 0.9f, false, Purchase2},
    {"SoftFail", 0.8f, false, SoftFail},
    {"ErrorNotification", 0.5f, false, ErrorNotification},
    {"SFX_Countdown_Start_1", 1.1f, false, CountdownStart},
    {"SFX_UI_Objective_Complete_2", 1.6f, false, ObjectiveComplete2},
    {"Coin2", 0.5f, false, Coin2},
    {"SFX_Bubble_Pop_2", 0.15f, false, BubblePop2},
    {"SFX_Pop_Designed_Collect_4", 0.5f, false, PopDesignedCollect4},
    {"MiniButtonPop", 0.1f, false, MiniButtonPop},
    {"SFX_Bubble_Pop_3", 0.18f, false, BubblePop3},
    {"SFX_Bubble_Pop_1", 0.13f, false, BubblePop1},
    {"SFX_TABLETOPGAME_Card_Place_onTable_003", 0.2f, false, CardPlace},
    {"SFX_TABLETOPGAME_Card_Deck_Place_onTable_020", 0.35f, false, DeckPlace},
    {"SFX_Pop_Mouth_withFinger_03", 0.14f, false, MouthPop03},
    {"SFX_Pop_Mouth_withFinger_09", 0.14f, false, MouthPop09},
    {"PopMagic", 0.8f, false, PopMagic},
    {"SFX_TABLETOPGAME_UI_Bell_002", 1.6f, false, Bell},
    {"Swiiish", 0.85f, false, Swiiish},
    {kPop1Clip, 0.12f, false, Pop1},
    {kPop2Clip, 0.18f, false, Pop2},
    {kTickTockClip, 1.0f, true, TickTock},
    {kMusicClip, kMusicLoopSeconds, true, Music},
}};

const Recipe* Find(std::string_view name) {
    auto it = std::find_if(kRecipes.begin(), kRecipes.end(), [&](const Recipe& r) { return r.name == name; });
    return it == kRecipes.end() ? nullptr : &*it;
}

// Fades short enough to keep a pop's snap, long enough that no clip starts or stops with a step.
constexpr float kFadeInSeconds = 0.0015f;
constexpr float kFadeOutSeconds = 0.012f;
constexpr float kDcCutoffHz = 25.0f;

engine::synth::Pcm Make(const Recipe& recipe) {
    engine::synth::Pcm pcm;
    pcm.samples.assign(static_cast<std::size_t>(engine::synth::SampleCount(recipe.seconds)), 0.0f);
    recipe.render(pcm.samples);
    if (recipe.loops) {
        // A filter or a fade would break the join; the loops are made free of DC and steps.
        engine::synth::Normalise(pcm.samples, kBankLoudness, kBankPeakCeiling);
        engine::synth::RotateToQuietStart(pcm.samples, 0.005f);
    } else {
        engine::synth::HighPass(pcm.samples, kDcCutoffHz);
        engine::synth::FadeEnds(pcm.samples, kFadeInSeconds, kFadeOutSeconds);
        engine::synth::Normalise(pcm.samples, kBankLoudness, kBankPeakCeiling);
    }
    return pcm;
}

}  // namespace

std::vector<std::string_view> SynthesisedSoundNames() {
    std::vector<std::string_view> names;
    for (const Recipe& r : kRecipes) names.push_back(r.name);
    return names;
}

float SynthesisedSoundSeconds(std::string_view name) {
    const Recipe* recipe = Find(name);
    return recipe ? float(engine::synth::SampleCount(recipe->seconds)) / engine::synth::kSampleRate : 0.0f;
}

bool SynthesisedSoundLoops(std::string_view name) {
    const Recipe* recipe = Find(name);
    return recipe && recipe->loops;
}

engine::synth::Pcm SynthesiseSound(std::string_view name) {
    const Recipe* recipe = Find(name);
    return recipe ? Make(*recipe) : engine::synth::Pcm{};
}

engine::synth::SoundBank SynthesiseSoundBank() {
    engine::synth::SoundBank bank;
    for (const Recipe& r : kRecipes) bank.emplace(std::string(r.name), Make(r));
    return bank;
}

}  // namespace quayside
