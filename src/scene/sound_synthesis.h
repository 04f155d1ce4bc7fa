#pragma once
// The game's sounds, made in code: a clip for every AudioEnums value, the two pops of the pop
// series, the timer's tick-tock loop and the background music loop. No recorded audio ships
// with the game; a device backend turns this bank into its buffers once per run.
//
// Every one-shot starts and ends on silence (short fades) and is matched in loudness to the
// rest of the bank; the loops (tick-tock, the timer loop, the music) are rendered as rings so
// their end runs straight into their start. Mono, 44.1 kHz, deterministic.
#include <string_view>
#include <vector>

#include "platform/audio/synth.h"

namespace quayside {

// The short-term loudness (RMS of the loudest 50 ms) every clip is brought to, and the peak
// no clip passes; the music's source volume then sets it under the effects.
inline constexpr float kBankLoudness = 0.2f;
inline constexpr float kBankPeakCeiling = 0.89f;  // -1 dBFS

// The clips the bank makes, in bank order: AudioEnums order, then the pops, the tick-tock and
// the music.
std::vector<std::string_view> SynthesisedSoundNames();

// Length of a clip as the bank makes it, without making it (0 for a name the bank lacks), for
// AudioClip.lengthSeconds.
float SynthesisedSoundSeconds(std::string_view name);
// Whether the clip is made to loop (its end joins its start; no fades at its ends).
bool SynthesisedSoundLoops(std::string_view name);

// One clip; empty for a name the bank lacks.
engine::synth::Pcm SynthesiseSound(std::string_view name);
// Every clip. Tens of milliseconds, most of it the music: make it once per run.
engine::synth::SoundBank SynthesiseSoundBank();

}  // namespace quayside
