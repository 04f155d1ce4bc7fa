#pragma once
// Sound output. Game code plays clips through AudioSource components (audio_source.h) or the
// point one-shot below; every play, stop and pause becomes one AudioRequest handed to the
// current backend. The backend is process-wide and swappable: the default records each
// request to the attached recorders (the event trace, tests) and plays nothing; a device
// backend replaces it with SetBackend, and can be wrapped in the recording backend to keep
// the recorders fed.
//
// Frame thread only. A clip is a registry asset ("Sounds/Click"); requests carry its name, so
// a backend resolves the sound data on its own side.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/recorder_list.h"

namespace engine {

// A sound as the game knows it: a name, and its length at pitch 1 where known (0: unknown,
// then a non-looping source counts as playing until stopped).
struct AudioClip {
    std::string name;
    float lengthSeconds = 0.0f;
};

enum class AudioRequestKind { OneShot, OneShotAtPoint, Play, Stop, Pause, UnPause };
std::string_view AudioRequestKindName(AudioRequestKind kind);  // "one_shot", "one_shot_at_point", ...

struct AudioRequest {
    AudioRequestKind kind = AudioRequestKind::OneShot;
    std::string clip;     // empty when a source without a clip is stopped or paused
    float volume = 1.0f;  // 0..1, the source's volume times a one-shot's scale
    float pitch = 1.0f;   // playback rate; above 0
    bool loop = false;
    bool positional = false;
    Vec3 position{0.0f};  // world position, for positional requests
    // The asking source, packed from its object id (index << 32 | generation), so a backend
    // can stop or pause the voice it started; 0 for a point one-shot, which belongs to no one.
    std::uint64_t source = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Submit(const AudioRequest& request) = 0;
};

// Reports every request to Audio's recorders, then hands it to the wrapped backend, if any.
class RecordingAudioBackend final : public AudioBackend {
public:
    explicit RecordingAudioBackend(std::unique_ptr<AudioBackend> inner = nullptr) : _inner(std::move(inner)) {}
    void Submit(const AudioRequest& request) override;

private:
    std::unique_ptr<AudioBackend> _inner;
};

class Audio {
public:
    using Recorder = RecorderList<const AudioRequest&>::Recorder;

    // Null restores the default recording backend.
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend& backend();
    static void Submit(const AudioRequest& request);

    // Plays a clip once from a world position, through a voice of its own.
    static void PlayClipAtPoint(const AudioClip* clip, const Vec3& position, float volume = 1.0f);

    // Recorders are called in the order they were added; one may detach itself while called.
    static int AddRecorder(Recorder recorder);
    static void RemoveRecorder(int id);
    static void Report(const AudioRequest& request);
};

}  // namespace engine
