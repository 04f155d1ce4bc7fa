/*
 * Turns a component's play state into audio requests. Play, Stop, Pause and UnPause change _state
 * first and then submit a request carrying the source's packed id; one-shots submit without
 * touching _state. Nothing comes back from the backend, so Update runs a clock of its own to tell
 * when a clip has ended.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace engine {
namespace {
// A backend needs a positive rate; a falling series of pitches must not reach 0 or reverse.
constexpr float kMinimumPitch = 0.01f;

// Widened before the shift, since shifting a 32-bit value by 32 is undefined. Index 3 with
// generation 2 packs to 12884901890.
std::uint64_t Packed(ObjectId id) { return (std::uint64_t(id.index) << 32) | id.generation; }
}  // namespace

AudioRequest AudioSource::Request(AudioRequestKind kind, const AudioClip* sound, float volumeScale) const {
    AudioRequest request;
    request.kind = kind;
    request.clip = sound ? sound->name : std::string();
    // Clamped after multiplying: volume 0.8 with scale 1.5 gives 1.2, sent as 1.
    request.volume = std::clamp(volume * volumeScale, 0.0f, 1.0f);
    request.pitch = std::max(pitch, kMinimumPitch);
    request.loop = kind == AudioRequestKind::Play && loop;
    request.position = gameObject().position();
    request.source = Packed(objectId());
    return request;
}

bool AudioSource::CanSound(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning("AudioSource on " + gameObject().name + " cannot " + what +
                 " while inactive; activate its object (or enable the source) first");
    return false;
}

void AudioSource::Play() {
    if (!clip || !CanSound("play")) return;
    _state = State::Playing;
    _time = 0.0f;
    Audio::Submit(Request(AudioRequestKind::Play, clip, 1.0f));
}

// Has no CanSound check, so a source can still be stopped once it is inactive. A paused clip is
// stopped too.
void AudioSource::Stop() {
    if (_state == State::Stopped) return;
    _state = State::Stopped;
    _time = 0.0f;
    Audio::Submit(Request(AudioRequestKind::Stop, clip, 1.0f));
}

void AudioSource::Pause() {
    if (_state != State::Playing) return;
    _state = State::Paused;
    Audio::Submit(Request(AudioRequestKind::Pause, clip, 1.0f));
}

void AudioSource::UnPause() {
    if (_state != State::Paused || !CanSound("resume")) return;
    _state = State::Playing;
    Audio::Submit(Request(AudioRequestKind::UnPause, clip, 1.0f));
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (!oneShot || !CanSound("play a one-shot")) return;
    Audio::Submit(Request(AudioRequestKind::OneShot, oneShot, volumeScale));
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    if (_state != State::Playing || !clip) return;
    // Uses the same pitch floor as Request, so this clock runs at the rate the backend was given.
    _time += Time::unscaledDeltaTime() * std::max(pitch, kMinimumPitch);
    if (clip->lengthSeconds <= 0.0f || _time < clip->lengthSeconds) return;
    if (loop) {
        // Keeps the overshoot: 2.1 s into a 2 s loop continues at about 0.1 s.
        _time = std::fmod(_time, clip->lengthSeconds);
    } else {
        // The backend's voice ends by itself; only the source's own state follows it.
        _state = State::Stopped;
        _time = 0.0f;
    }
}

}  // namespace engine
