#pragma once
// Haptic pulses by named preset. Nothing is felt on a desktop: every pulse goes to the
// attached recorders (the event trace, tests), the same way analytics events do; a phone
// build attaches its vibration service as one more recorder.
#include <string_view>

#include "platform/core/recorder_list.h"

namespace engine {

enum class HapticPreset { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact };
std::string_view HapticPresetName(HapticPreset preset);  // "LightImpact", ...

class Haptics {
public:
    using Recorder = RecorderList<HapticPreset>::Recorder;
    static void Play(HapticPreset preset);

    static int AddRecorder(Recorder recorder);
    static void RemoveRecorder(int id);
};

}  // namespace engine
