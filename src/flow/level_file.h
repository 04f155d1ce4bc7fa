#pragma once
// Level files and the catalogue: reading, validating and turning them into LevelData. Bad data
// never reaches the game; it comes back as problems that name the file and the place.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flow/level_data.h"

namespace quayside {

// Until the camera presets move into the level flow, the number the "type" field is checked against.
inline constexpr int kCameraPresetCount = 3;

// Passengers per boat; any other totalCharacter is allowed but reported.
inline constexpr int kPassengersPerBoat = 6;

// Limits no designer meets and every phone plays; a level or catalogue beyond one is refused
// with the usual message. The README's level format lists them.
inline constexpr std::size_t kMaxLevelFileBytes = 1u << 20;  // a level file or a catalogue
inline constexpr int kMaxJsonDepth = 16;                       // lists and objects inside each other
inline constexpr int kMaxBoardRows = 12;
inline constexpr int kMaxBoardLines = 12;
inline constexpr int kMaxBoats = 50;
inline constexpr int kMaxSpawnerCubes = 100;
inline constexpr int kMaxCatalogueLevels = 1000;
inline constexpr int kMaxProblemsPerFile = 100;  // further ones are counted, not listed
// The deepest board whose back row stays clear of the road and the queue waiting on it; a
// deeper one plays, with a warning.
inline constexpr int kRoadClearBoardRows = 8;

struct LevelProblem {
    bool isError = true;  // false: a warning, the level still loads
    std::string message;  // "<file>: <place>: <what is wrong>"
};

struct LevelLoad {
    std::optional<LevelData> level;  // present iff no problem is an error
    std::vector<LevelProblem> problems;
};

// fileLabel prefixes every message and becomes LevelData::file.
LevelLoad ParseLevel(std::string_view jsonText, const std::string& fileLabel, int presetCount);
LevelLoad LoadLevelFile(const std::string& path, const std::string& fileLabel, int presetCount);

struct CatalogueLoad {
    std::optional<Catalogue> catalogue;  // present iff no problem is an error
    std::vector<LevelProblem> problems;
    int levelCount = 0;        // level entries checked, loaded or not
    int failedLevelCount = 0;  // of those, the ones with errors
};

// Accepts a catalogue ({"levelLoopCount", "levels"}) or a single level file, which becomes a
// catalogue of one. Level paths are relative to the catalogue's folder and may not leave it.
CatalogueLoad LoadCatalogue(const std::string& path, int presetCount);

// $QUAYSIDE_ASSETS/levels/catalogue.json if the variable is set; else the first
// assets/levels/catalogue.json found beside the running executable or in a folder above it;
// else the one in the source tree the build was made from.
std::string DefaultCataloguePath();

}  // namespace quayside
