#pragma once
// The board's rules, free of the scene: cells and lines, cubes and linked groups, spawners and
// boats. Which line is complete for a colour, where a cube or a group may land, what a spawner
// releases and where it lands, what a boarding line leaves behind. The solver plays levels on
// it; the scene keeps what is physical (positions, tweens, colliders) and asks it what the
// rules say.
//
// Cells are numbered in the board's own order (lines in order, cells in order within a line),
// which is the level builder's order and so also the order that breaks distance ties.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/enums.h"
#include "flow/level_data.h"

namespace quayside {

// What the model holds; the shipped boards stay far below.
inline constexpr int kRulesMaxCells = 144;  // 12 by 12
inline constexpr int kRulesMaxSpawners = 32;
inline constexpr int kRulesMaxSpawnerCubes = 255;  // per spawner
inline constexpr int kRulesMaxLinkedCubes = 15;    // in all groups together
inline constexpr int kRulesMaxBoats = 255;

inline constexpr int kNoCell = -1;

// Free cells closer than this to equally far are a tie that the scene's rounding may break
// either way.
inline constexpr double kRulesTieUnits = 1e-3;

// Where a board point lies, in board coordinates (x, z) as the level builder places things.
struct BoardPoint {
    float x = 0.0f;
    float z = 0.0f;
};

// Where a let-go cube lands, one rule for the game (a cube dropped or released where it stands)
// and the solver: the nearest of the cells offered; within a rounding error of the nearest, the
// one offered first keeps it, and the pick is marked tied.
class NearestCellPick {
public:
    void Offer(int cell, double distance);
    int best() const { return _best; }  // kNoCell when none was offered
    bool tied() const { return _tied; }
    // Whether this pick, over only the cells nearer than `reach`, is the pick over all of them
    // in the same order, given that every cell left out lies at least `reach` away: so when the
    // first cell offered was nearer than `reach` by more than a rounding error, as each cell
    // left out is then either replaced by it at once or passed over.
    bool SettledWithin(double reach) const;

private:
    int _best = kNoCell;
    double _distance = 0.0;
    double _first = 0.0;  // the first offered cell's distance
    bool _tied = false;
};

// A position of play: what stands on each cell, what the spawners have let go and which boat
// is at the quay. Small and fixed in size, so positions copy cheaply.
struct BoardState {
    // Per cell: 0 when free; else the cube's colour in the low four bits and, above them, the
    // id of a linked cube (1-based, in the level's order of groups and of cubes within each).
    std::array<std::uint8_t, kRulesMaxCells> cells{};
    // Per linked cube id: the id leading its group, or 0 once it is a single cube again.
    std::array<std::uint8_t, kRulesMaxLinkedCubes + 1> leader{};
    // Per linked cube id: its cell.
    std::array<std::uint8_t, kRulesMaxLinkedCubes + 1> where{};
    std::array<std::uint8_t, kRulesMaxSpawners> released{};  // cubes each spawner has let go
    std::uint8_t boat = 0;                                   // the active boat's index
};

inline Colors CubeColour(std::uint8_t content) { return static_cast<Colors>(content & 0xF); }
inline int LinkId(std::uint8_t content) { return content >> 4; }

// What a play comes to. Unsure: the scene might play it otherwise than the model (a tie in
// distance its rounding could break either way, two released cubes after one cell, a single
// cube let go over a taken cell), so a planner leaves it out.
enum class PlayOutcome { Settled, Won, Lost, Unsure };

// A drop: Played when it spends a move; Home when the piece flies back and nothing is spent
// (let go over its own cell, or a group some cube of which finds no free cell).
enum class DropOutcome { Played, Home, Unsure };

// The cubes of one piece, leader first: a single cube, or a group's cells in the level's order.
struct Piece {
    std::array<int, kRulesMaxLinkedCubes> cells{};
    int count = 0;
};

class BoardRules {
public:
    // None when the level is beyond what the model holds (see the limits above) or names a
    // group cube on no cube.
    static std::optional<BoardRules> FromLevel(const LevelData& level);

    BoardState Start() const;

    int cellCount() const { return _cellCount; }
    int lineCount() const { return static_cast<int>(_lines.size()); }
    const std::vector<int>& LineCells(int line) const { return _lines[static_cast<std::size_t>(line)]; }
    int LineOf(int cell) const { return _lineOf[static_cast<std::size_t>(cell)]; }  // in the model's order of lines
    CellRef Ref(int cell) const { return _refs[static_cast<std::size_t>(cell)]; }
    BoardPoint Point(int cell) const { return _points[static_cast<std::size_t>(cell)]; }
    int CellNumber(CellRef ref) const;
    int spawnerCount() const { return static_cast<int>(_spawnerCubes.size()); }
    const std::vector<Colors>& SpawnerCubes(int spawner) const { return _spawnerCubes[static_cast<std::size_t>(spawner)]; }
    int SpawnerOn(int cell) const { return _spawnerAt[static_cast<std::size_t>(cell)]; }
    int SpawnerCell(int spawner) const { return _spawnerCells[static_cast<std::size_t>(spawner)]; }
    // How far a cell lies from where the spawner's cubes wait, as the nearest free cell is
    // picked: a released cube lands on no cell farther than a free one.
    double SpawnerDistance(int spawner, int cell) const {
        return _spawnerDistances[static_cast<std::size_t>(spawner)][static_cast<std::size_t>(cell)];
    }
    const std::vector<Colors>& boats() const { return _boats; }
    int linkedCubeCount() const { return _linkedCount; }

    // ---- What the rules say about a position ----

    bool IsFree(const BoardState& s, int cell) const { return s.cells[static_cast<std::size_t>(cell)] == 0; }
    bool IsFull(const BoardState& s) const;
    // Every cell of the line holds a cube of the colour.
    bool IsLineComplete(const BoardState& s, int line, Colors colour) const;
    // The first line (smallest x) complete for the colour, or kNoCell.
    int FirstCompleteLine(const BoardState& s, Colors colour) const;
    // The nearest free cell to a point, earlier cells winning exact ties; kNoCell when there is
    // none. `tied` is set when another free cell is within a rounding error as near.
    int NearestFreeCell(const BoardState& s, BoardPoint from, bool* tied = nullptr) const;
    // The piece the cube on the cell belongs to: itself, or its group, leader first.
    Piece PieceOf(const BoardState& s, int cell) const;
    bool IsLeader(const BoardState& s, int cell) const;
    // Where each cube of the piece lands when the cube on `from` is let go over `to` (a group
    // keeps its shape): false when some cube of it finds no free cell, so the piece flies home.
    bool PieceTargets(const BoardState& s, int from, int to, Piece& targets) const;
    // The colour a spawner releases next, or None when its row is empty.
    Colors NextRelease(const BoardState& s, int spawner) const;
    // Spawner cubes not yet released, by colour.
    std::array<int, kColorCount> WaitingByColour(const BoardState& s) const;

    // ---- Plays ----

    // The cube on `from` (a group, by any of its cubes) is let go over the free cell `to`; the
    // spawners on cells it left release their next cubes, which land at once.
    DropOutcome Drop(BoardState& s, int from, int to) const;
    // The board's checks until nothing more happens: each boat in turn takes the first line
    // complete for its colour; a full board with no such line loses; after the last boat the
    // level is won. `boardings` counts the lines that boarded.
    PlayOutcome Settle(BoardState& s, int& boardings) const;
    // The active boat takes the line: see the definition for the order of what follows.
    PlayOutcome BoardLine(BoardState& s, int line) const;

private:
    // Released cubes all look for a cell in the same frame, before any of them has landed.
    bool ReleaseAll(BoardState& s, const std::array<int, kRulesMaxLinkedCubes>& spawners, int count) const;
    void SplitGroups(BoardState& s, const std::vector<int>& leaving) const;

    int _cellCount = 0;
    int _linkedCount = 0;
    std::vector<CellRef> _refs;
    std::vector<BoardPoint> _points;
    std::vector<std::vector<int>> _cellAt;  // [line][cell] -> number, or kNoCell
    std::vector<std::vector<int>> _lines;   // numbers of each line's cells, in cell order
    std::vector<int> _lineOf;               // per cell: its line in _lines
    std::vector<int> _spawnerAt;            // per cell: its spawner, or -1
    std::vector<int> _spawnerCells;         // per spawner: its cell
    std::vector<std::vector<Colors>> _spawnerCubes;
    std::vector<BoardPoint> _spawnerPoints;
    std::vector<std::vector<double>> _spawnerDistances;  // per spawner, per cell
    std::vector<CellRef> _linkedHomes;        // per id - 1: where the level starts it
    std::vector<int> _linkedGroup;            // per id - 1: its group in the level
    std::vector<std::uint8_t> _startContent;  // per cell
    std::vector<Colors> _boats;
};

// Whether a line completes: every cell holds a cube (None marks a free cell), all of one
// colour, and that the colour of the boat at the quay when there is one.
bool LineCompletes(std::span<const Colors> cubes, std::optional<Colors> boat);

// Whether two cells stand side by side: in one line one cell apart, or in neighbouring lines
// at the same cell index.
bool AreNeighbours(CellRef a, CellRef b);

// A group after some of its cubes leave the board: the cubes that stay split into the pieces
// that still hang together side by side. Each piece lists indices into `cubes`, in the group's
// order, so its first is its leader; pieces come in the order of their leaders. A piece of one
// cube is a single cube again.
std::vector<std::vector<int>> GroupsAfterLeaving(const std::vector<CellRef>& cubes, const std::vector<bool>& leaves);

}  // namespace quayside
