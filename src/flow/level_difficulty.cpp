/*
 * Turns a solver result and the level's budgets into difficulty figures, ending in one score that
 * joins win length, budget pressure and search size.
 */
#include "flow/level_difficulty.h"

#include <algorithm>
#include <cmath>

namespace quayside {

LevelDifficulty MeasureDifficulty(const LevelData& level, const SolveResult& result) {
    LevelDifficulty d;
    d.moves = static_cast<int>(result.moves.size());
    d.isFewest = result.isFewest;
    d.positions = result.positions;
    // At least 1, so the logarithm below never goes under 0.
    double positions = std::max(1, result.positions);
    // 81 positions over 4 moves give 3.
    d.branching = d.moves > 0 ? static_cast<float>(std::pow(positions, 1.0 / d.moves)) : 0.0f;
    d.deadEnds = result.expanded > 0 ? static_cast<float>(result.deadEnds) / static_cast<float>(result.expanded) : 0.0f;
    double pressure = 0.0;
    if (level.moveCount > 0) {
        d.spareMoves = level.moveCount - d.moves;
        pressure += 0.5 * std::min(1.0, static_cast<double>(d.moves) / level.moveCount);
    }
    if (level.levelTimeBySeconds > 0.0f) {
        d.spareSeconds = level.levelTimeBySeconds - result.estimatedSeconds;
        pressure += 0.5 * std::min(1.0, static_cast<double>(result.estimatedSeconds) / level.levelTimeBySeconds);
    }
    // 10 moves on a budget of 20, no clock and 100 positions: 10 * 1.25 + 2 = 14.5.
    d.score = static_cast<float>(d.moves * (1.0 + pressure) + std::log10(positions));
    return d;
}

}  // namespace quayside
