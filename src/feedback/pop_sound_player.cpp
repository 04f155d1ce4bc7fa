/*
 * Plays one clip repeatedly on a shared source, with the loop reading count and gap afresh from
 * the fields.
 */
#include "feedback/pop_sound_player.h"

#include <algorithm>

namespace quayside {

void PopSoundPlayer::PlaySeries(const AudioClip* pop, int count, float cooldown) {
    if (!audioSource) return;
    coolDown = cooldown;
    playCount = count;
    audioSource->clip = pop;
    audioSource->pitch = 1.0f;
    StartRoutine(PlayPopSequence());
}

Routine PopSoundPlayer::PlayPopSequence() {
    for (int i = 0; i < playCount; ++i) {
        if (!audioSource) co_return;
        audioSource->Play();
        co_await WaitForSeconds(coolDown);
        // The source may have been destroyed during the wait.
        if (!audioSource) co_return;
        // With the default step: 1.0, 0.9, 0.8, down to 0.1.
        audioSource->pitch = std::max(kMinimumPitch, audioSource->pitch - pitchDecrease);
    }
}

}  // namespace quayside
