/*
 * Forwards each haptic preset to one shared recorder list and gives presets their text names.
 */
#include "platform/services/haptics.h"

namespace engine {
namespace {
RecorderList<HapticPreset>& Recorders() {
    // A function-local static is built on first use, so adding a recorder during static
    // initialisation works too.
    static RecorderList<HapticPreset> recorders;
    return recorders;
}
}  // namespace

std::string_view HapticPresetName(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::Selection: return "Selection";
        case HapticPreset::Success: return "Success";
        case HapticPreset::Warning: return "Warning";
        case HapticPreset::Failure: return "Failure";
        case HapticPreset::LightImpact: return "LightImpact";
        case HapticPreset::MediumImpact: return "MediumImpact";
        case HapticPreset::HeavyImpact: return "HeavyImpact";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "LightImpact";
}

void Haptics::Play(HapticPreset preset) { Recorders().Send(preset); }
int Haptics::AddRecorder(Recorder recorder) { return Recorders().Add(std::move(recorder)); }
void Haptics::RemoveRecorder(int id) { Recorders().Remove(id); }

}  // namespace engine
