#pragma once
// Where a level's cells and spawner rows stand, relative to the board's origin. The level
// builder places the scene by it and the solver measures its distances by it, so the two
// never disagree.
//
// Cells lie on one regular spacing, centred on the board: every cell of a line gets the x
// computed once for that line (a line is one exact float x); cell index 0 has the greatest z.
// Spawner rows run outward from the board's nearer side edge, so no waiting cube stands over
// a cell, and the first in line is nearest its cell's row; rows sharing a side and a row queue
// one behind the other.
#include <vector>

#include "flow/level_data.h"

namespace quayside {

inline constexpr float kCellSpacing = 1.0f;
inline constexpr float kTileSide = 0.92f * kCellSpacing;  // a cell's square tile, as drawn and as pressed
inline constexpr float kSpawnerSpacing = 1.2f;  // between waiting cubes, along x
inline constexpr float kSpawnerGap = 0.9f;      // from the board's edge to the first waiting cube

float LineX(const LevelData& level, int line);
float CellZ(const LevelData& level, int cell);

// The first waiting cube of each spawner, in the level's spawner order.
struct SpawnerRow {
    float x = 0.0f;
    float z = 0.0f;
    bool left = false;  // the row runs toward -x
};
std::vector<SpawnerRow> SpawnerRows(const LevelData& level);

}  // namespace quayside
