/*
 * Turns sound requests into calls on audio sources. A request first passes its player setting,
 * where it has one, then Clip turns the enumeration value into a clip, and the clip goes to the
 * one-shot source, a per-sound loop source or a point in the world. Looping sources are created at
 * their first request and found again through LoopSource by the pause, continue and stop calls.
 */
#include "feedback/sfx_manager.h"

#include <string>

#include "feedback/game_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace quayside {

void SFXManager::Awake() {
    if (!Instance) {
        Instance = this;
    } else {
        gameObject().scene().Destroy(&gameObject());
    }
    // Looked up once, so the AudioSource has to be on the object before this component wakes.
    _oneShotAudioSource = GetComponent<AudioSource>();
}

const AudioClip* SFXManager::Clip(AudioEnums soundName) {
    auto index = static_cast<std::size_t>(soundName);
    // Covers both a list that is too short and a gap inside it.
    if (index < sounds.size() && sounds[index]) return sounds[index];
    Log::Error("SFXManager has no clip for " + std::string(AudioName(soundName)) +
               "; fill its sounds list in enumeration order (RegisterSoundBank and BuildFeedback)");
    return nullptr;
}

AudioSource* SFXManager::LoopSource(AudioEnums soundName) const {
    // find adds no entry for a sound that was never looped. A destroyed source reads as null, so
    // PlayClipAtLoop then makes a new one.
    auto it = loopSources.find(soundName);
    return it == loopSources.end() ? nullptr : it->second.Get();
}

void SFXManager::PlayClipOneShot(AudioEnums soundName, float volume) {
    if (!GameSettingOn(SettingsTypes::SFX)) return;
    const AudioClip* clip = Clip(soundName);
    if (!clip) return;
    if (!_oneShotAudioSource) {
        Log::Error("SFXManager on " + gameObject().name + " has no AudioSource; add one before the SFXManager");
        return;
    }
    _oneShotAudioSource->PlayOneShot(clip, volume);
}

void SFXManager::PlayClipAtLoop(AudioEnums soundName, float volume) {
    if (!GameSettingOn(SettingsTypes::MUSIC)) return;
    // One source per sound: a repeated request resumes it and ignores the new volume.
    if (LoopSource(soundName)) {
        ContinueLoopClip(soundName);
        return;
    }
    const AudioClip* clip = Clip(soundName);
    if (!clip) return;
    GameObject* holder = gameObject().scene().CreateObject(std::string(AudioName(soundName)) + " Loop Sound");
    auto* source = holder->AddComponent<AudioSource>();
    loopSources[soundName] = source;
    source->playOnAwake = true;
    source->loop = true;
    source->volume = volume;
    source->clip = clip;
    source->Play();
}

void SFXManager::ContinueLoopClip(AudioEnums soundName) {
    AudioSource* source = LoopSource(soundName);
    if (!source) return;
    // A paused loop goes on from where it was, a stopped one is started again, and a playing one
    // is left alone.
    if (source->isPaused()) {
        source->UnPause();
    } else if (!source->isPlaying()) {
        source->Play();
    }
}

void SFXManager::PauseLoopClip(AudioEnums soundName) {
    if (AudioSource* source = LoopSource(soundName)) source->Pause();
}

void SFXManager::StopLoopClip(AudioEnums soundName) {
    if (AudioSource* source = LoopSource(soundName)) source->Stop();
}

void SFXManager::PlayClipOnLocation(AudioEnums soundName, const Vec3& position, float volume) {
    if (const AudioClip* clip = Clip(soundName)) Audio::PlayClipAtPoint(clip, position, volume);
}

// The setting is tested only here, at the start: switching MUSIC off does not end music already
// playing until StopBGSound is called.
void SFXManager::PlayBGSound() {
    if (!GameSettingOn(SettingsTypes::MUSIC) || !bgSound) return;
    if (!bgSound->gameObject().activeSelf()) bgSound->gameObject().SetActive(true);
}

void SFXManager::StopBGSound() {
    if (bgSound) bgSound->gameObject().SetActive(false);
}

void SFXManager::PlayTickTockSound() {
    if (ticktockSound) ticktockSound->Play();
}

void SFXManager::StopTickTockSound() {
    if (ticktockSound) ticktockSound->Stop();
}

void SFXManager::SetHaptic(HapticPreset preset) {
    if (GameSettingOn(SettingsTypes::HAPTIC)) Haptics::Play(preset);
}

}  // namespace quayside
