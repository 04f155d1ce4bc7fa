#pragma once
// Searches a level for a winning sequence of drags within its move and time budgets, with the
// fewest moves it can prove. It plays the board's rules model (board/rules), not the scene, and
// leaves out any drop the model does not vouch for (a tie in distance, two released cubes after
// one cell, a group that does not fit). The tests replay its moves
// through the real game to hold the two together. Plain functions on LevelData; no engine needed.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "board/rules/board_rules.h"
#include "flow/level_data.h"

namespace quayside {

// One drag: the cube picked up (for a linked group, its leader) and the cell it is let go over.
struct SolverMove {
    CellRef from;
    CellRef to;
    friend bool operator==(const SolverMove&, const SolverMove&) = default;
};

enum class SolveOutcome {
    Solved,      // moves holds the best sequence found (the fewest when isFewest)
    Unwinnable,  // every reachable position was searched: nothing wins within the budgets
    GaveUp,      // the position limit came first and no winning sequence had been found
    TooLarge,    // beyond what the search holds: see kSolverMaxCells and the rest
};

// What the search holds: what the rules model holds.
inline constexpr int kSolverMaxCells = kRulesMaxCells;
inline constexpr int kSolverMaxSpawners = kRulesMaxSpawners;
inline constexpr int kSolverMaxLinkedCubes = kRulesMaxLinkedCubes;  // in all groups together

struct SolverLimits {
    // Positions tried, each one move played from a position reached before. Bounds time and
    // memory (positions kept are a fraction of those tried, some tens of bytes each; the proof
    // keeps only those it has still to search on).
    int maxPositions = 800000;
    // Stop at the first win found instead of proving the fewest moves: for planning during
    // play, where a good answer now beats the best one later.
    bool firstWinOnly = false;
    // With firstWinOnly, how many boats after the active one the guide plans lines for. Far
    // ahead finds a first win soonest on most boards; three ahead gets out of the dead ends
    // that planning every boat leads into on some crowded ones.
    int guideBoats = 3;
    // Whether the guide weighs the cubes a spawner's row makes wait (see EstimateDepth). Each
    // way leads some boards to a win soonest and others into dead ends.
    bool weighSpawnerRows = true;
    // Whether the proof leaves out moves that only reorder or lengthen sequences it tries
    // anyway (the answer is the same either way; the tests compare).
    bool reduceOrders = true;
    // Positions the proof may keep (0: as many as it reaches): it keeps those it searches on
    // and those still to search on, and this bounds the memory when the positions tried are
    // many.
    int maxKept = 0;
};

struct SolveResult {
    SolveOutcome outcome = SolveOutcome::GaveUp;
    std::vector<SolverMove> moves;
    float estimatedSeconds = 0.0f;  // play time of `moves` from the level's start, by the estimate below
    bool isFewest = false;          // the search was exhaustive, so no shorter sequence wins
    int positions = 0;              // positions tried
    // Positions whose moves the search tried, all passes together, and how many of them were
    // dead ends: every move from them led nowhere (a loss, a position that cannot be won within
    // the budgets, or one that cannot beat the win already in hand).
    int expanded = 0;
    int deadEnds = 0;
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
BoardPoint SolverCellPoint(const LevelData& level, CellRef cell);
BoardPoint SolverSpawnerPoint(const LevelData& level, std::size_t spawnerIndex);  // its first waiting cube

// The estimate for one drag of the given length in board units.
float SolverDragSeconds(float units);

// The most moves a winning sequence may use under a move budget (0: none; the result is
// then unlimited, as INT_MAX). The last move may be the winning one: the move-budget failure
// waits for a boarding under way.
int SolverMoveLimit(int moveCount);

SolveResult SolveLevel(const LevelData& level, const SolverLimits& limits = {});

// The same search in slices, for a caller that must not block (a frame): each Advance does
// about `work` positions' worth and says whether the search has finished.
class LevelSearch {
public:
    LevelSearch(const LevelData& level, const SolverLimits& limits = {});
    ~LevelSearch();
    LevelSearch(LevelSearch&&) noexcept;
    LevelSearch& operator=(LevelSearch&&) noexcept;

    bool Advance(int work);
    bool finished() const;
    // Meaningful once finished.
    const SolveResult& result() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// "1 1 -> 0 1": line and cell of the cube picked up, then of the cell it is let go over.
std::string SolverMoveText(const SolverMove& move);

}  // namespace quayside
