#pragma once
// A voice on a scene object: one clip played, looped, paused and stopped, plus any number of
// overlapping one-shots. Volume, pitch and loop are read when a play starts.
//
// Like every component it lives with its object. A source only sounds while it is active and
// enabled: deactivating the object (or disabling the source) stops it, and with playOnAwake
// set, each activation starts its clip again, so an object's activation can stand for
// "this sound is on". Playback time runs on the unscaled clock (a paused game still sounds).
#include "platform/audio/audio.h"
#include "platform/core/component.h"

namespace engine {

class AudioSource : public Component {
public:
    const AudioClip* clip = nullptr;  // a registry asset; outlives the source
    float volume = 1.0f;              // 0..1
    float pitch = 1.0f;               // playback rate; kept above 0 when sent
    bool loop = false;
    bool playOnAwake = true;          // play the clip each time the source becomes active

    // Plays the clip from its start (a playing or paused clip restarts).
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // The clip once, mixed over whatever the source plays; volumeScale multiplies volume.
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1.0f);

    bool isPlaying() const { return _state == State::Playing; }
    bool isPaused() const { return _state == State::Paused; }
    float time() const { return _time; }  // seconds into the clip

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class State { Stopped, Playing, Paused };
    bool CanSound(const char* what) const;
    AudioRequest Request(AudioRequestKind kind, const AudioClip* sound, float volumeScale) const;

    State _state = State::Stopped;
    float _time = 0.0f;
};

}  // namespace engine
