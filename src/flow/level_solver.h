#pragma once
// Searches a level for a winning sequence of drags within its move and time budgets. It plays
// a model of the board's rules, not the scene: cubes land on the cell they are let go over,
// spawners release onto the nearest free cell from where their cubes wait, the first full
// line of the active boat's colour closes, its cells free up one by one, the next boat comes
// in and the board checks again; a full board with no line to close loses. Where the scene
// might play a drop otherwise (a tie in distance, two released cubes after one cell, a press
// that a neighbouring group's box would take) the search leaves the drop out. The model keeps
// to what the game does closely enough that its moves, dragged through the real game, win; the
// tests replay them to hold it to that. Plain functions on LevelData; no engine needed.
#include <cstddef>
#include <string>
#include <vector>

#include "flow/level_data.h"

namespace quayside {

// One drag: the cube picked up (for a linked group, its leader) and the cell it is let go over.
struct SolverMove {
    CellRef from;
    CellRef to;
    friend bool operator==(const SolverMove&, const SolverMove&) = default;
};

enum class SolveOutcome {
    Solved,      // moves holds the best sequence found
    Unwinnable,  // every reachable position was searched: nothing wins within the budgets
    GaveUp,      // the position limit came first and no winning sequence had been found
    TooLarge,    // beyond what the search holds: see kSolverMaxCells and the rest
};

// What the search holds; the shipped boards stay far below.
inline constexpr int kSolverMaxCells = 64;
inline constexpr int kSolverMaxSpawners = 16;
inline constexpr int kSolverMaxLinkedCubes = 15;  // in all groups together

struct SolverLimits {
    // Positions tried, each one move played from a position reached before. Bounds time and
    // memory: at this size a search takes under a second on the development machine.
    int maxPositions = 800000;
    // Stop at the first win the guided first pass finds instead of looking for shorter ones:
    // for planning during play, where a good answer now beats the best one later.
    bool firstWinOnly = false;
};

struct SolveResult {
    SolveOutcome outcome = SolveOutcome::GaveUp;
    std::vector<SolverMove> moves;
    float estimatedSeconds = 0.0f;  // play time of `moves` from the level's start, by the estimate below
    bool isFewest = false;          // the search was exhaustive, so no shorter sequence wins
    int positions = 0;              // positions tried
};

// Timings measured in the headless game at 60 frames a second (a one-move level per board
// size, 2 to 6 lines by 3 to 6 rows, a bridge at either edge, the move made as soon as the
// passengers appear or later), rounded up.
//
// The start routine waits 3 s before the passengers come; counted in case the clock starts
// with the level, which costs margin only.
inline constexpr float kSolverStartSeconds = 3.0f;
// A move: the script's calm finger moves 4 units a second and holds until the cube has caught
// up (0.5 s over one cell, 2 s across a 6 by 6 board), the cube lands in 0.2 s, and a player
// (or the automatic one, which waits for a still board) pauses before the next. 2 s covers
// moves up to 4 units; longer ones add a quarter second per unit.
inline constexpr float kSolverDragSeconds = 2.0f;
inline constexpr float kSolverDragReachUnits = 4.0f;
// From the drop that closes a line until the next boat has come in and the board checks
// again: 0.1 s to the check, then boarding took 2.3 s (a short line near the queue) to 3.6 s
// (six rows at the far edge, just after the start), and the next boat's check waits 0.15 s.
inline constexpr float kSolverBoardingSeconds = 4.0f;

// The model's geometry, in board coordinates (x, z) as the level builder places things; the
// distances that decide where a released cube lands come from these.
struct BoardPoint {
    float x = 0.0f;
    float z = 0.0f;
};
BoardPoint SolverCellPoint(const LevelData& level, CellRef cell);
BoardPoint SolverSpawnerPoint(const LevelData& level, std::size_t spawnerIndex);  // its first waiting cube

// The estimate for one drag of the given length in board units.
float SolverDragSeconds(float units);

// The most moves a winning sequence may use under a move budget (0: none; the result is
// then unlimited, as INT_MAX). The last move may be the winning one: the move-budget failure
// waits for a boarding under way.
int SolverMoveLimit(int moveCount);

SolveResult SolveLevel(const LevelData& level, const SolverLimits& limits = {});

// "1 1 -> 0 1": line and cell of the cube picked up, then of the cell it is let go over.
std::string SolverMoveText(const SolverMove& move);

}  // namespace quayside
