#pragma once
// How hard a level is, measured from what the solver returns for it. The figures are the
// designer's: `levels check --solve` prints them and `levels report` draws them level by level.
#include "flow/level_data.h"
#include "flow/level_solver.h"

namespace quayside {

struct LevelDifficulty {
    int moves = 0;            // of the winning sequence: the fewest when isFewest
    bool isFewest = false;
    int positions = 0;        // positions the search tried
    // The average number of moves the search weighed per step of the win: positions to the
    // power of 1 / moves. Near 1, the way is forced; large, there are many moves to choose from.
    // Meaningful only when isFewest: a search cut off at its limit says nothing of the rest.
    float branching = 0.0f;
    // The share of the positions the search looked into that were dead ends (see SolveResult):
    // high, most ways through the board run into a wall; low, most keep going.
    float deadEnds = 0.0f;
    int spareMoves = -1;        // moveCount minus moves; -1 without a move budget
    float spareSeconds = -1.0f; // the clock minus the win's estimated play time; -1 without a clock
    // One figure for the curve: moves, raised by up to half for each budget as it tightens
    // (a budget of exactly the win counts in full), plus the search's size in powers of ten.
    float score = 0.0f;
};

// result must be Solved.
LevelDifficulty MeasureDifficulty(const LevelData& level, const SolveResult& result);

}  // namespace quayside
