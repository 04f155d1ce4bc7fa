#include "platform/services/haptics.h"

#include <vector>

namespace engine {
namespace {
struct Entry {
    int id;
    Haptics::Recorder recorder;
};
std::vector<Entry>& Recorders() {
    static std::vector<Entry> recorders;
    return recorders;
}
int nextId = 1;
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
    return "LightImpact";
}

void Haptics::Play(HapticPreset preset) {
    auto recorders = Recorders();  // a recorder may detach itself
    for (auto& e : recorders) e.recorder(preset);
}

int Haptics::AddRecorder(Recorder recorder) {
    Recorders().push_back({nextId, std::move(recorder)});
    return nextId++;
}

void Haptics::RemoveRecorder(int id) {
    std::erase_if(Recorders(), [id](const Entry& e) { return e.id == id; });
}

}  // namespace engine
