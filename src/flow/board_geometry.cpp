/*
 * Computes cell and spawner positions from the level's line and row counts alone, with no scene
 * objects involved.
 */
#include "flow/board_geometry.h"

#include <map>
#include <utility>

namespace quayside {

float LineX(const LevelData& level, int line) {
    // Five lines give x from -2 to 2; four give -1.5 to 1.5.
    return (static_cast<float>(line) - 0.5f * static_cast<float>(level.lineCount() - 1)) * kCellSpacing;
}

float CellZ(const LevelData& level, int cell) {
    return (0.5f * static_cast<float>(level.rowCount() - 1) - static_cast<float>(cell)) * kCellSpacing;
}

std::vector<SpawnerRow> SpawnerRows(const LevelData& level) {
    std::vector<SpawnerRow> rows;
    std::map<std::pair<bool, int>, int> used;  // (left side, cell index) -> cubes already queued there
    float halfWidth = 0.5f * static_cast<float>(level.lineCount() - 1) * kCellSpacing;
    for (const SpawnerLayout& spawner : level.spawners) {
        bool left = 2 * spawner.cell.line < level.lineCount() - 1;
        int& before = used[{left, spawner.cell.cell}];
        // With five lines the first cube stands at 2.9; behind three queued cubes, at 6.5.
        float outward = halfWidth + kSpawnerGap + static_cast<float>(before) * kSpawnerSpacing;
        before += static_cast<int>(spawner.cubes.size());
        rows.push_back({left ? -outward : outward, CellZ(level, spawner.cell.cell), left});
    }
    return rows;
}

}  // namespace quayside
