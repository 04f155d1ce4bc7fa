#pragma once
// Sound through OpenAL Soft. The bank's clips become OpenAL buffers when the device opens;
// requests then play them on a fixed pool of voices (OpenAL sources):
//   - one-shots, positional or not, each take a voice of their own and overlap freely; when
//     every voice is busy the oldest one-shot is cut off for the new one;
//   - each asking AudioSource (AudioRequest.source) owns at most one playing or looping voice
//     (its clip: the music, the tick-tock, a pop series); each play restarts it, the clip it
//     replaces ringing out beside it; the source's stop, pause and unpause reach that voice
//     and every one-shot it started;
//   - a voice that finished is free again.
// Positions are world positions heard from the main camera, if there is one.
//
// Frame thread only; OpenAL mixes on its own thread. Made by OpenALBackend::Open, usually
// through DeviceAudio, which puts it behind the recording backend for the run.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/synth.h"

namespace engine {

class OpenALBackend final : public AudioBackend {
public:
    static constexpr int kDefaultVoices = 32;

    // Opens the default device and loads the bank. Null, after one warning in the log, when
    // there is no device or no context: the game then runs silent.
    static std::unique_ptr<OpenALBackend> Open(const synth::SoundBank& bank, int voices = kDefaultVoices);
    ~OpenALBackend() override;
    OpenALBackend(const OpenALBackend&) = delete;
    OpenALBackend& operator=(const OpenALBackend&) = delete;

    void Submit(const AudioRequest& request) override;

    std::string deviceName() const { return _deviceName; }
    int voiceCount() const { return static_cast<int>(_voices.size()); }
    // Clips of the voices now sounding (playing or paused), oldest first; for tests and tools.
    std::vector<std::string> SoundingClips() const;
    int PausedVoices() const;

private:
    struct Voice {
        unsigned int source = 0;   // the OpenAL source
        std::uint64_t owner = 0;   // the asking AudioSource; 0 for a point one-shot
        bool isOneShot = true;     // false: the owner's own clip
        std::uint64_t started = 0; // order of starting, for stealing the oldest
        bool loops = false;
        std::string clip;
    };
    struct Device;

    OpenALBackend() = default;
    bool IsSounding(const Voice& voice) const;
    Voice* FreeVoice();
    Voice* MainVoice(std::uint64_t owner);
    void Start(Voice& voice, const AudioRequest& request, bool isOneShot);
    void Halt(Voice& voice);
    void PlaceListener();
    unsigned int Buffer(const std::string& clip);

    std::unique_ptr<Device> _device;
    std::vector<Voice> _voices;
    std::string _deviceName;
    std::uint64_t _serial = 0;
    std::set<std::string> _unknownClips;  // warned about once each
};

// Device audio for one run: opens the OpenAL backend and installs it behind the recording
// backend (recorders keep seeing every request); without a device, the recording backend
// alone, silent. The destructor restores the default backend and closes the device, so a
// wave-file device finishes its file.
//
// Made from a bank maker instead, the bank is made off the frame thread while the window and
// the renderer start (where there are no threads, in the browser, at the first request), and
// the device opens at Open() or the first request, whichever is first, waiting for the bank
// if it is not made yet.
class DeviceAudio {
public:
    explicit DeviceAudio(const synth::SoundBank& bank);
    explicit DeviceAudio(std::function<synth::SoundBank()> makeBank);
    ~DeviceAudio();
    DeviceAudio(const DeviceAudio&) = delete;
    DeviceAudio& operator=(const DeviceAudio&) = delete;

    bool isOpen() const { return _backend != nullptr; }
    // The installed backend, null when silent (or, made from a bank maker, until the first
    // request); owned by the audio facade and valid while this object lives, unless someone
    // else replaces the backend.
    OpenALBackend* backend() const;
    // Opens the device now (made from a bank maker); does nothing the second time.
    void Open();

private:
    class Deferred;
    OpenALBackend* _backend = nullptr;
    Deferred* _deferred = nullptr;  // owned by the audio facade, like the backend
};

}  // namespace engine
