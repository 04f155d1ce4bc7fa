#pragma once
// Every short sound of the game, the background music, the timer's tick-tock warning, the
// optional looping sounds and the haptic switch. One instance, on a scene object that lives
// for the whole run; the first registered stays and a later one destroys its own object.
//
// The player's settings are read at each request: one-shots obey SFX, music and looping
// sounds obey MUSIC, haptic pulses obey HAPTIC; the tick-tock and the loop controls obey none.
// Music plays while bgSound's object is active (its source plays on activation).
#include <map>
#include <vector>

#include "core/enums.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/services/haptics.h"

namespace quayside {
using namespace engine;

class SFXManager : public Component {
public:
    std::vector<const AudioClip*> sounds;  // indexed by AudioEnums, 0 = Fail to 32 = Swiiish
    static inline Ref<SFXManager> Instance;
    Ref<AudioSource> _oneShotAudioSource;  // on this object; found when created
    std::map<AudioEnums, Ref<AudioSource>> loopSources;  // made on demand, kept for the run
    Ref<AudioSource> bgSound;
    Ref<AudioSource> ticktockSound;

    void PlayClipOneShot(AudioEnums soundName, float volume = 1.0f);
    void PlayClipAtLoop(AudioEnums soundName, float volume = 1.0f);
    void ContinueLoopClip(AudioEnums soundName);
    void PauseLoopClip(AudioEnums soundName);
    void StopLoopClip(AudioEnums soundName);
    void PlayClipOnLocation(AudioEnums soundName, const Vec3& position, float volume = 1.0f);
    void PlayBGSound();
    void StopBGSound();
    void PlayTickTockSound();
    void StopTickTockSound();
    void SetHaptic(HapticPreset preset);

protected:
    void Awake() override;

private:
    // The clip of a sound, or null after one error line when the list has no clip for it: a
    // missing clip silences that sound and never breaks the caller's step.
    const AudioClip* Clip(AudioEnums soundName);
    AudioSource* LoopSource(AudioEnums soundName) const;
};

}  // namespace quayside
