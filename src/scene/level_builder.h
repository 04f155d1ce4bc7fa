#pragma once
// Turns a level file's data into a level template: a root with the LevelHolder and its
// settings, and a board with one cell per cell of the file, placed by the board geometry.
#include "flow/board_geometry.h"
#include "flow/level_data.h"
#include "platform/assets/template.h"
#include "platform/core/math.h"

namespace quayside {

inline constexpr float kCubeRestHeight = 0.3f;  // the placement anchor above the tile
inline constexpr float kPierBorder = 0.22f;     // the pier beyond the outer cells' tiles

engine::Template BuildLevelTemplate(const LevelData& level);

}  // namespace quayside
