// Any bytes as a level file: refused with problems or loaded, never a crash, a hang or a
// message that grows with the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "flow/level_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    quayside::LevelLoad load = quayside::ParseLevel(text, "fuzz.json", quayside::kCameraPresetCount);
    bool anyError = false;
    for (const auto& problem : load.problems) {
        anyError |= problem.isError;
        if (problem.message.size() > 4096) std::abort();
    }
    if (load.problems.size() > static_cast<std::size_t>(quayside::kMaxProblemsPerFile) + 1) std::abort();
    if (anyError == load.level.has_value()) std::abort();  // a level loads exactly when nothing is wrong
    if (load.level) {
        const auto& level = *load.level;
        if (level.lines.size() > static_cast<std::size_t>(quayside::kMaxBoardLines)) std::abort();
        if (level.boatColors.size() > static_cast<std::size_t>(quayside::kMaxBoats)) std::abort();
        for (const auto& spawner : level.spawners) {
            if (spawner.cubes.size() > static_cast<std::size_t>(quayside::kMaxSpawnerCubes)) std::abort();
        }
    }
    return 0;
}
