#pragma once
// Turns a level file's data into a level template: a root with the LevelHolder and its
// settings, and a board with one cell per cell of the file.
//
// Geometry: cells on one regular spacing, centred on the board's origin. Every cell of a line
// gets the x computed once for that line, so a line is one exact float x; cell index 0 (the
// file's first row) has the greatest z.
#include "flow/level_data.h"
#include "platform/assets/template.h"
#include "platform/core/math.h"

namespace quayside {

inline constexpr float kCellSpacing = 1.0f;
inline constexpr float kCubeRestHeight = 0.3f;  // the placement anchor above the tile

engine::Template BuildLevelTemplate(const LevelData& level);

// The world x of a line and z of a cell index, relative to the board's origin.
float LineX(const LevelData& level, int line);
float CellZ(const LevelData& level, int cell);

}  // namespace quayside
