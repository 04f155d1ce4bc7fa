/*
 * Routes each sound request to one process-wide backend. Submit passes a request to the current
 * backend; the recording backend sends it to the recorders through Report, then to the backend it
 * wraps. The recorder list is separate from the backend, so recorders stay attached when the
 * backend is swapped.
 */
#include "platform/audio/audio.h"

#include <algorithm>

namespace engine {
namespace {
RecorderList<const AudioRequest&>& Recorders() {
    static RecorderList<const AudioRequest&> recorders;
    return recorders;
}

std::unique_ptr<AudioBackend>& Backend() {
    // Built on first use, so a backend exists before anyone calls SetBackend.
    static std::unique_ptr<AudioBackend> backend = std::make_unique<RecordingAudioBackend>();
    return backend;
}
}  // namespace

std::string_view AudioRequestKindName(AudioRequestKind kind) {
    switch (kind) {
        case AudioRequestKind::OneShot: return "one_shot";
        case AudioRequestKind::OneShotAtPoint: return "one_shot_at_point";
        case AudioRequestKind::Play: return "play";
        case AudioRequestKind::Stop: return "stop";
        case AudioRequestKind::Pause: return "pause";
        case AudioRequestKind::UnPause: return "unpause";
    }
    return "one_shot";
}

void RecordingAudioBackend::Submit(const AudioRequest& request) {
    // Report, not Audio::Submit: that would come straight back here when this is the current
    // backend.
    Audio::Report(request);
    if (_inner) _inner->Submit(request);
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // The assignment destroys the previous backend, so pointers to it dangle afterwards.
    Backend() = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
}

AudioBackend& Audio::backend() { return *Backend(); }

void Audio::Submit(const AudioRequest& request) { Backend()->Submit(request); }

void Audio::PlayClipAtPoint(const AudioClip* clip, const Vec3& position, float volume) {
    if (!clip) return;
    // source keeps its default 0, so no later stop or pause can address this sound.
    AudioRequest request;
    request.kind = AudioRequestKind::OneShotAtPoint;
    request.clip = clip->name;
    request.volume = std::clamp(volume, 0.0f, 1.0f);
    request.positional = true;
    request.position = position;
    Submit(request);
}

int Audio::AddRecorder(Recorder recorder) { return Recorders().Add(std::move(recorder)); }
void Audio::RemoveRecorder(int id) { Recorders().Remove(id); }
void Audio::Report(const AudioRequest& request) { Recorders().Send(request); }

}  // namespace engine
