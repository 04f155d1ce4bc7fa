#pragma once
// Haptic pulses by named preset. Nothing is felt on a desktop: every pulse goes to the
// attached recorders (the event trace, tests), the same way analytics events do; a phone
// build attaches its vibration service as one more recorder.
#include <functional>
#include <string_view>

namespace engine {

enum class HapticPreset { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact };
std::string_view HapticPresetName(HapticPreset preset);  // "LightImpact", ...

class Haptics {
public:
    using Recorder = std::function<void(HapticPreset)>;
    static void Play(HapticPreset preset);

    static int AddRecorder(Recorder recorder);
    static void RemoveRecorder(int id);
};

}  // namespace engine
