#pragma once
// Quick series of pops falling in pitch: series 1 when a line completes (one pop per cell),
// series 2 when a boarding batch sits down. One instance; a later one replaces the earlier.
//
// The series run as routines on this component and share its one source, count and gap: a
// new request restarts the clip and pitch and changes the count and gap of a series still
// running. Pop series ignore the sound-effects switch.
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/routine/routine.h"

namespace quayside {
using namespace engine;

class PopSoundPlayer : public Component {
public:
    static inline Ref<PopSoundPlayer> Instance;
    Ref<AudioSource> audioSource;  // without one, requests are ignored
    int playCount = 5;
    float pitchDecrease = 0.1f;
    float coolDown = 0.0f;         // seconds between pops
    const AudioClip* pop1 = nullptr;
    const AudioClip* pop2 = nullptr;

    // The lowest pitch a long series reaches: past it the pops stay at this pitch instead of
    // going silent (pitch 0) or invalid (below 0).
    static constexpr float kMinimumPitch = 0.1f;

    void PlayPopSound1(int count, float cooldown) { PlaySeries(pop1, count, cooldown); }
    void PlayPopSound2(int count, float cooldown) { PlaySeries(pop2, count, cooldown); }

protected:
    void Awake() override { Instance = this; }

private:
    void PlaySeries(const AudioClip* pop, int count, float cooldown);
    Routine PlayPopSequence();
};

}  // namespace quayside
