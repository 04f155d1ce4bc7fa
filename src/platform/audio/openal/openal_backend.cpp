/*
 * Plays audio requests through OpenAL on a pool of voices created once. Open uploads the bank into
 * buffers and creates the sources; Submit then picks a voice, and Start configures and plays it.
 * Whether a voice is busy is asked of OpenAL each time, while owner, isOneShot, loops and started
 * record what it was last used for. DeviceAudio installs the backend behind the recording one,
 * either at once or through Deferred, which opens the device on demand.
 */
#include "platform/audio/openal/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <map>
#ifndef __EMSCRIPTEN__
#include <future>
#endif

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"

namespace engine {
namespace {

// Sounds at the board are heard at full level from the camera's distance; farther ones fade
// gently, never to silence.
constexpr float kReferenceDistance = 15.0f;
// With the inverse clamped model the gain is 15 / (15 + 0.5 * (distance - 15)) beyond 15 units: at
// 45 units that is 15 / 30, half level. Nearer than 15 it stays at full level.
constexpr float kRolloff = 0.5f;

// OpenAL is right-handed, the engine left-handed: z flips on the way in.
void SetVector(ALuint source, ALenum what, const Vec3& v) { alSource3f(source, what, v.x, v.y, -v.z); }

}  // namespace

// The header only declares this type, which keeps the OpenAL device and context types out of it.
struct OpenALBackend::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::map<std::string, ALuint, std::less<>> buffers;
};

// Until the backend object exists, each failure has to release the device and context by hand.
// From then on its destructor does so, which is why the later return for an empty pool needs no
// cleanup. A refused clip is skipped and does not fail the opening.
std::unique_ptr<OpenALBackend> OpenALBackend::Open(const synth::SoundBank& bank, int voices) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Log::Warning("No audio device: OpenAL could not open one, so the game runs without sound");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        Log::Warning("No audio: the OpenAL device opened but gave no context, so the game runs without sound");
        return nullptr;
    }
    std::unique_ptr<OpenALBackend> backend(new OpenALBackend());
    backend->_device = std::make_unique<Device>();
    backend->_device->device = device;
    backend->_device->context = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    backend->_deviceName = name ? name : "";

    // Clears any earlier error, so the first check in the loop speaks for the first clip only.
    alGetError();
    for (const auto& [clip, pcm] : bank) {
        std::vector<std::int16_t> samples = synth::ToPcm16(pcm.samples);
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        // OpenAL copies the samples, so neither this vector nor the bank has to outlive the call.
        alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)),
                     pcm.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            Log::Warning("OpenAL refused the clip " + clip + "; it stays silent");
            alDeleteBuffers(1, &buffer);
            continue;
        }
        backend->_device->buffers.emplace(clip, buffer);
    }

    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // A device may offer fewer sources than asked; the pool is what it gives.
    for (int i = 0; i < voices; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;
        alSourcef(source, AL_REFERENCE_DISTANCE, kReferenceDistance);
        alSourcef(source, AL_ROLLOFF_FACTOR, kRolloff);
        Voice voice;
        voice.source = source;
        backend->_voices.push_back(voice);
    }
    if (backend->_voices.empty()) {
        Log::Warning("No audio: the OpenAL device gave no sources, so the game runs without sound");
        return nullptr;
    }
    return backend;
}

// Order matters. Sources go first, because OpenAL refuses to delete a buffer still attached to
// one; buffers go while the context is still current; the context is released before it is
// destroyed, and the device closes last.
OpenALBackend::~OpenALBackend() {
    if (!_device) return;
    for (Voice& v : _voices) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    for (auto& [clip, buffer] : _device->buffers) alDeleteBuffers(1, &buffer);
    if (alcGetCurrentContext() == _device->context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(_device->context);
    alcCloseDevice(_device->device);
}

void OpenALBackend::Submit(const AudioRequest& request) {
    switch (request.kind) {
        case AudioRequestKind::OneShot:
        case AudioRequestKind::OneShotAtPoint:
            Start(*FreeVoice(), request, true);
            break;
        case AudioRequestKind::Play: {
            // A restart leaves the clip that was playing to ring out as one of the source's
            // one-shots: cut off mid-wave it would click, and a pop series restarts every
            // 0.04 s. A loop, or a paused clip, restarts outright: neither would ever end.
            if (Voice* playing = MainVoice(request.source)) {
                ALint state = AL_STOPPED;
                alGetSourcei(playing->source, AL_SOURCE_STATE, &state);
                if (playing->loops || state == AL_PAUSED) {
                    Halt(*playing);
                } else {
                    playing->isOneShot = true;
                }
            }
            Start(*FreeVoice(), request, false);
            break;
        }
        case AudioRequestKind::Stop:
        case AudioRequestKind::Pause:
        case AudioRequestKind::UnPause:
            // Point one-shots belong to no source, so nothing can stop them.
            if (request.source == 0) break;
            for (Voice& v : _voices) {
                // A finished voice keeps its old owner until it is reused, so the owner alone does
                // not prove that it is still sounding.
                if (v.owner != request.source || !IsSounding(v)) continue;
                if (request.kind == AudioRequestKind::Stop) Halt(v);
                if (request.kind == AudioRequestKind::Pause) alSourcePause(v.source);
                if (request.kind == AudioRequestKind::UnPause) {
                    ALint state = AL_STOPPED;
                    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
                    // Only a paused voice is resumed: alSourcePlay on one that is already playing
                    // would start it again from the beginning.
                    if (state == AL_PAUSED) alSourcePlay(v.source);
                }
            }
            break;
    }
}

// Paused counts as sounding, so a paused clip keeps its voice and is not handed out as free.
bool OpenALBackend::IsSounding(const Voice& voice) const {
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

// Never returns null: Open gives out no backend with an empty pool, so min_element has at least
// one voice to point at.
OpenALBackend::Voice* OpenALBackend::FreeVoice() {
    for (Voice& v : _voices) {
        if (!IsSounding(v)) return &v;
    }
    // All busy: cut off the oldest one-shot; failing that the oldest clip that ends by
    // itself; a loop (the music) only when nothing else is left.
    auto rank = [](const Voice& v) { return v.isOneShot ? 0 : v.loops ? 2 : 1; };
    // Rank is compared before age: a one-shot with started 9 is taken ahead of a non-looping clip
    // with started 2. Within a rank the lowest started, the oldest, goes.
    return &*std::min_element(_voices.begin(), _voices.end(), [&](const Voice& a, const Voice& b) {
        return rank(a) != rank(b) ? rank(a) < rank(b) : a.started < b.started;
    });
}

// Owner 0 is shared by all point one-shots, so it has no main voice. One-shots of a real owner are
// passed over, which is how a clip left to ring out stops being found here.
OpenALBackend::Voice* OpenALBackend::MainVoice(std::uint64_t owner) {
    if (owner == 0) return nullptr;
    for (Voice& v : _voices) {
        if (v.owner == owner && !v.isOneShot && IsSounding(v)) return &v;
    }
    return nullptr;
}

void OpenALBackend::Start(Voice& voice, const AudioRequest& request, bool isOneShot) {
    ALuint buffer = Buffer(request.clip);
    // Leaves before touching the voice, so a clip without a buffer does not cut off the sound the
    // voice was playing.
    if (buffer == 0) return;
    // OpenAL rejects a new buffer on a playing or paused source, so a taken voice must be stopped
    // first.
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(voice.source, AL_GAIN, std::clamp(request.volume, 0.0f, 1.0f));
    alSourcef(voice.source, AL_PITCH, std::max(request.pitch, 0.01f));
    const bool loops = request.loop && !isOneShot;
    alSourcei(voice.source, AL_LOOPING, loops ? AL_TRUE : AL_FALSE);
    if (request.positional) {
        // The listener is placed here only, when a positional sound starts, and is not moved as
        // the camera moves afterwards.
        PlaceListener();
        alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_FALSE);
        SetVector(voice.source, AL_POSITION, request.position);
    } else {
        // Relative to the listener at distance 0, so distance never lowers the level. Both
        // settings are written each time because the voice may last have been positional.
        alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(voice.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
    alSourcePlay(voice.source);
    voice.owner = request.source;
    voice.isOneShot = isOneShot;
    voice.loops = loops;
    // Increases with each start, so a smaller value means an older voice.
    voice.started = ++_serial;
    voice.clip = request.clip;
}

// The voice's fields stay as they were; IsSounding turning false is what frees it.
void OpenALBackend::Halt(Voice& voice) { alSourceStop(voice.source); }

void OpenALBackend::PlaceListener() {
    Engine* engine = Engine::TryCurrent();
    Camera* camera = engine ? Camera::main() : nullptr;
    // Without a camera the listener stays where it was last placed.
    if (!camera) return;
    const GameObject& eye = camera->gameObject();
    const Vec3 at = eye.position();
    const Vec3 forward = eye.forward();
    const Vec3 up = eye.up();
    alListener3f(AL_POSITION, at.x, at.y, -at.z);
    // Forward first, then up, as OpenAL expects, with z flipped as for positions.
    const ALfloat orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

unsigned int OpenALBackend::Buffer(const std::string& clip) {
    auto it = _device->buffers.find(clip);
    if (it != _device->buffers.end()) return it->second;
    if (_unknownClips.insert(clip).second) Log::Warning("No sound in the bank for the clip \"" + clip + "\"; it stays silent");
    // OpenAL never names a real buffer 0, so callers can take it as "no sound".
    return 0;
}

std::vector<std::string> OpenALBackend::SoundingClips() const {
    std::vector<const Voice*> sounding;
    for (const Voice& v : _voices) {
        if (IsSounding(v)) sounding.push_back(&v);
    }
    // Pool order says nothing about age, since voices are reused; started does.
    std::sort(sounding.begin(), sounding.end(), [](const Voice* a, const Voice* b) { return a->started < b->started; });
    std::vector<std::string> clips;
    for (const Voice* v : sounding) clips.push_back(v->clip);
    return clips;
}

int OpenALBackend::PausedVoices() const {
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) {
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        return state == AL_PAUSED;
    }));
}

DeviceAudio::DeviceAudio(const synth::SoundBank& bank) {
    std::unique_ptr<OpenALBackend> device = OpenALBackend::Open(bank);
    // Taken before the move, which empties device. If opening failed it is null, and the recording
    // backend wraps nothing.
    _backend = device.get();
    Audio::SetBackend(std::make_unique<RecordingAudioBackend>(std::move(device)));
}

// Holds requests' device until the first one: then waits for the bank and opens it.
class DeviceAudio::Deferred final : public AudioBackend {
public:
    explicit Deferred(std::function<synth::SoundBank()> makeBank) {
#ifdef __EMSCRIPTEN__
        _makeBank = std::move(makeBank);  // no threads: made at the first request
#else
        _bank = std::async(std::launch::async, std::move(makeBank));
#endif
    }
    ~Deferred() override {
#ifndef __EMSCRIPTEN__
        // After Open has called get() the future is no longer valid, so there is nothing to wait
        // for.
        if (_bank.valid()) _bank.wait();  // never leave the maker running past the run
#endif
    }
    void Submit(const AudioRequest& request) override {
        Open();
        if (_device) _device->Submit(request);
    }
    void Open() {
        if (_opened) return;
        // Set before the attempt, so a failed opening is not repeated, with its warning, at each
        // request.
        _opened = true;
        try {
#ifdef __EMSCRIPTEN__
            _device = OpenALBackend::Open(_makeBank());
#else
            // Blocks until the bank is made. An exception thrown by the maker on its thread is
            // rethrown here, and the catch below turns it into silence.
            _device = OpenALBackend::Open(_bank.get());
#endif
        } catch (const std::exception& error) {
            Log::Warning(std::string("No audio: the sound bank could not be made (") + error.what() +
                         "), so the game runs without sound");
        }
    }
    OpenALBackend* device() const { return _device.get(); }

private:
#ifdef __EMSCRIPTEN__
    std::function<synth::SoundBank()> _makeBank;
#else
    std::future<synth::SoundBank> _bank;
#endif
    bool _opened = false;
    std::unique_ptr<OpenALBackend> _device;
};

// _backend stays null on this path; backend() asks the deferred one instead.
DeviceAudio::DeviceAudio(std::function<synth::SoundBank()> makeBank) {
    auto deferred = std::make_unique<Deferred>(std::move(makeBank));
    _deferred = deferred.get();
    Audio::SetBackend(std::make_unique<RecordingAudioBackend>(std::move(deferred)));
}

void DeviceAudio::Open() {
    if (_deferred) _deferred->Open();
}

OpenALBackend* DeviceAudio::backend() const { return _deferred ? _deferred->device() : _backend; }

// Replacing the backend destroys the recording one and the device backend it wraps, which closes
// the device.
DeviceAudio::~DeviceAudio() { Audio::SetBackend(nullptr); }

}  // namespace engine
