#pragma once
// The game's sound clips and its feedback managers, built in code with their designer values.
// Clips are registry assets at "Sounds/" + name: one per AudioEnums value plus the two pops,
// the tick-tock warning and the music.
namespace engine {
class Assets;
class Engine;
struct AudioClip;
}  // namespace engine

namespace quayside {

enum class AudioEnums;

inline constexpr const char* kPop1Clip = "Pop1";
inline constexpr const char* kPop2Clip = "Pop2";
inline constexpr const char* kTickTockClip = "TickTock";
inline constexpr const char* kMusicClip = "Music";

void RegisterSoundBank(engine::Assets& assets);
const engine::AudioClip* SoundClip(const engine::Assets& assets, AudioEnums sound);

// The SFXManager (with its music and tick-tock sources), the PopSoundPlayer and the
// VFXManager (with its effect templates and the level-won effect). Needs RegisterSoundBank.
void BuildFeedback(engine::Engine& engine);

}  // namespace quayside
