#include "flow/level_solver.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <queue>
#include <utility>

#include "board/linked_pieces.h"
#include "flow/board_geometry.h"

namespace quayside {
namespace {

// Positions are copied for every move tried, so they are small fixed-size arrays; a linked
// cube's id shares a byte with its colour.
constexpr int kMaxCells = kSolverMaxCells;
constexpr int kMaxSpawners = kSolverMaxSpawners;
constexpr int kMaxSpawnerCubes = 255;
constexpr int kMaxGroupedCubes = kSolverMaxLinkedCubes;
constexpr int kMaxGroups = kSolverMaxLinkedCubes;
constexpr int kMaxBoats = 255;

// Free cells closer than this to equally far are a tie that the scene's rounding may break
// either way; a move whose outcome hangs on one is never played.
constexpr double kTieUnits = 1e-3;

// A cell: 0 when free; else the cube's colour in the low four bits and, above them, the id of
// a cube still linked in a group (1-based; 0 for a single cube).
using Cell = std::uint8_t;

Colors ColourOf(Cell v) { return static_cast<Colors>(v & 0xF); }
int IdOf(Cell v) { return v >> 4; }
Cell MakeCell(Colors colour, int id) { return static_cast<Cell>(static_cast<int>(colour) | (id << 4)); }

struct Position {
    std::array<Cell, kMaxCells> cells{};                // by the board's cell order
    std::array<std::uint8_t, kMaxSpawners> released{};  // cubes each spawner has let go
    std::array<std::uint8_t, kMaxGroupedCubes> leaderOf{};  // by id - 1: the id leading its piece
    std::uint8_t boat = 0;                              // the active boat's index
};

struct GroupedCube {
    int group = 0;
    CellRef home;  // where the level starts it; offsets within the group come from these
};

// The level as the search sees it. Cells are numbered in the board's own order (lines in
// order, cells in order within a line), which is also the order that breaks distance ties.
struct Model {
    int cellCount = 0;
    std::vector<CellRef> refs;
    std::vector<BoardPoint> points;
    std::vector<std::vector<int>> cellAt;  // [line][cell] -> number, or -1 where there is no cell
    std::vector<std::vector<int>> lines;   // numbers of each line's cells, in cell order
    std::vector<int> spawnerAt;            // per cell: its spawner, or -1
    std::vector<std::vector<Colors>> spawnerCubes;
    std::vector<BoardPoint> spawnerPoints;
    std::vector<GroupedCube> grouped;          // by id - 1
    std::vector<std::vector<int>> groupIds;    // per group: its cubes' ids, in the level's order
    std::vector<Colors> boats;
    int shortestLine = 0;
    int moveLimit = INT_MAX;
    float secondsLimit = 0.0f;  // 0: none

    int CellNumber(int line, int cell) const {
        if (line < 0 || line >= static_cast<int>(cellAt.size())) return -1;
        const auto& column = cellAt[static_cast<std::size_t>(line)];
        if (cell < 0 || cell >= static_cast<int>(column.size())) return -1;
        return column[static_cast<std::size_t>(cell)];
    }
};

// The board's geometry is the level builder's (a test compares it with a built level).
std::vector<BoardPoint> SpawnerPoints(const LevelData& level) {
    std::vector<BoardPoint> points;
    for (const SpawnerRow& row : SpawnerRows(level)) points.push_back({row.x, row.z});
    return points;
}

bool BuildModel(const LevelData& level, Model& m) {
    m.cellAt.assign(level.lines.size(), {});
    m.lines.assign(level.lines.size(), {});
    for (int line = 0; line < level.lineCount(); ++line) {
        const auto& cells = level.lines[static_cast<std::size_t>(line)];
        m.cellAt[static_cast<std::size_t>(line)].assign(cells.size(), -1);
        for (int cell = 0; cell < static_cast<int>(cells.size()); ++cell) {
            if (!cells[static_cast<std::size_t>(cell)].exists) continue;
            m.cellAt[static_cast<std::size_t>(line)][static_cast<std::size_t>(cell)] = m.cellCount++;
            m.lines[static_cast<std::size_t>(line)].push_back(m.cellCount - 1);
            m.refs.push_back({line, cell});
            m.points.push_back(SolverCellPoint(level, {line, cell}));
        }
    }
    std::erase_if(m.lines, [](const std::vector<int>& cells) { return cells.empty(); });
    if (m.cellCount == 0 || m.cellCount > kMaxCells || level.spawners.size() > kMaxSpawners) return false;
    if (level.boatColors.size() > kMaxBoats) return false;

    m.spawnerAt.assign(static_cast<std::size_t>(m.cellCount), -1);
    m.spawnerPoints = SpawnerPoints(level);
    for (std::size_t s = 0; s < level.spawners.size(); ++s) {
        const SpawnerSpec& spec = level.spawners[s];
        int at = m.CellNumber(spec.cell.line, spec.cell.cell);
        if (at < 0 || spec.cubes.size() > kMaxSpawnerCubes) return false;
        m.spawnerAt[static_cast<std::size_t>(at)] = static_cast<int>(s);
        m.spawnerCubes.push_back(spec.cubes);
    }
    for (std::size_t g = 0; g < level.groups.size(); ++g) {
        m.groupIds.emplace_back();
        for (CellRef home : level.groups[g].cubes) {
            int at = m.CellNumber(home.line, home.cell);
            if (at < 0 || level.at(home).cube == Colors::None) return false;
            m.grouped.push_back({static_cast<int>(g), home});
            m.groupIds.back().push_back(static_cast<int>(m.grouped.size()));
        }
    }
    if (m.grouped.size() > kMaxGroupedCubes || m.groupIds.size() > kMaxGroups) return false;

    m.boats = level.boatColors;
    m.shortestLine = INT_MAX;
    for (const auto& cells : m.lines) m.shortestLine = std::min(m.shortestLine, static_cast<int>(cells.size()));
    m.moveLimit = SolverMoveLimit(level.moveCount);
    m.secondsLimit = level.levelTimeBySeconds;
    return true;
}

Position StartPosition(const LevelData& level, const Model& m) {
    Position p;
    for (int i = 0; i < m.cellCount; ++i) {
        const CellSpec& spec = level.at(m.refs[static_cast<std::size_t>(i)]);
        p.cells[static_cast<std::size_t>(i)] = spec.cube == Colors::None ? 0 : MakeCell(spec.cube, 0);
    }
    for (std::size_t id = 1; id <= m.grouped.size(); ++id) {
        CellRef home = m.grouped[id - 1].home;
        int at = m.CellNumber(home.line, home.cell);
        Cell& v = p.cells[static_cast<std::size_t>(at)];
        v = MakeCell(ColourOf(v), static_cast<int>(id));
        const auto& ids = m.groupIds[static_cast<std::size_t>(m.grouped[id - 1].group)];
        p.leaderOf[id - 1] = static_cast<std::uint8_t>(ids.front());
    }
    return p;
}

// ---- The board's rules ----

// Unplayable: a drop the model does not trust the scene to play as it does, so the search
// leaves it out (a tie the scene's rounding could break either way, a released cube left
// stranded, a group that does not fit).
enum class Result { Settled, Won, Lost, Unplayable };

constexpr int kNoCell = -1;
constexpr int kTie = -2;

Cell At(const Position& p, int cell) { return p.cells[static_cast<std::size_t>(cell)]; }
Cell& At(Position& p, int cell) { return p.cells[static_cast<std::size_t>(cell)]; }

bool IsFull(const Model& m, const Position& p) {
    for (int i = 0; i < m.cellCount; ++i) {
        if (!At(p, i)) return false;
    }
    return true;
}

// The first line (smallest x) whose cells all hold cubes of this colour, or -1.
int FullLineOf(const Model& m, const Position& p, Colors colour) {
    for (std::size_t line = 0; line < m.lines.size(); ++line) {
        bool full = true;
        for (int cell : m.lines[line]) {
            Cell v = At(p, cell);
            if (!v || ColourOf(v) != colour) {
                full = false;
                break;
            }
        }
        if (full) return static_cast<int>(line);
    }
    return -1;
}

// Where a cube let go at `from` lands: the nearest free cell, earlier cells winning exact ties.
int NearestFree(const Model& m, const Position& p, BoardPoint from) {
    int best = kNoCell;
    double bestDistance = 0.0;
    bool tied = false;
    for (int i = 0; i < m.cellCount; ++i) {
        if (At(p, i)) continue;
        BoardPoint c = m.points[static_cast<std::size_t>(i)];
        double d = std::hypot(static_cast<double>(c.x) - from.x, static_cast<double>(c.z) - from.z);
        if (best == kNoCell || d < bestDistance - kTieUnits) {
            best = i;
            bestDistance = d;
            tied = false;
        } else if (d < bestDistance + kTieUnits) {
            tied = true;
            bestDistance = std::min(bestDistance, d);
        }
    }
    return tied ? kTie : best;
}

// The spawner's next cube, taken from its row; None when the row is empty.
Colors TakeSpawnerCube(const Model& m, Position& p, int spawner) {
    if (spawner < 0) return Colors::None;
    auto& released = p.released[static_cast<std::size_t>(spawner)];
    const auto& cubes = m.spawnerCubes[static_cast<std::size_t>(spawner)];
    if (released >= cubes.size()) return Colors::None;
    return cubes[released++];
}

// Cubes that left their group (into a bridge) split the rest by the linked-pieces rule: each
// piece of two or more stays a group led by its earliest-listed cube, a cube alone is single.
void SplitPieces(const Model& m, Position& p) {
    std::array<int, kMaxGroupedCubes + 1> cellOf{};  // by id: its cell, or -1 once it has left
    cellOf.fill(kNoCell);
    for (int i = 0; i < m.cellCount; ++i) {
        if (int id = IdOf(At(p, i))) cellOf[static_cast<std::size_t>(id)] = i;
    }
    // Cubes no longer linked lead nothing: positions differing only there are the same.
    for (std::size_t id = 1; id <= m.grouped.size(); ++id) {
        if (cellOf[id] == kNoCell) p.leaderOf[id - 1] = 0;
    }
    for (std::size_t leader = 1; leader <= m.grouped.size(); ++leader) {
        std::vector<int> ids;  // the piece led by `leader`, in the level's order
        for (std::size_t id = leader; id <= m.grouped.size(); ++id) {
            if (cellOf[id] != kNoCell && p.leaderOf[id - 1] == leader) ids.push_back(static_cast<int>(id));
        }
        if (ids.empty()) continue;
        std::vector<LinkedCell> cells;
        for (int id : ids) {
            CellRef at = m.refs[static_cast<std::size_t>(cellOf[static_cast<std::size_t>(id)])];
            cells.emplace_back(at.line, at.cell);
        }
        for (const auto& piece : SplitIntoPieces(cells)) {
            int first = ids[piece.front()];
            for (std::size_t k : piece) {
                int id = ids[k];
                Cell& v = At(p, cellOf[static_cast<std::size_t>(id)]);
                if (piece.size() == 1) {
                    v = MakeCell(ColourOf(v), 0);
                    p.leaderOf[static_cast<std::size_t>(id - 1)] = 0;
                } else {
                    p.leaderOf[static_cast<std::size_t>(id - 1)] = static_cast<std::uint8_t>(first);
                }
            }
        }
    }
}

// The active boat takes the line; its cubes leave their groups as they close, then the cells
// free up one by one in line order, each spawner on them letting go of its next cube. Each
// such cube lands before the next cell frees, and 0.1 s after it lands the board checks: with
// the boarding boat still at the quay, a full board then loses unless some line is full of that
// boat's colour. After the last boat the level is won before that loss could come.
Result CompleteLine(const Model& m, Position& p, int line) {
    Colors colour = m.boats[p.boat];
    bool lastBoat = p.boat + 1u == m.boats.size();
    const auto& cells = m.lines[static_cast<std::size_t>(line)];
    for (int cell : cells) At(p, cell) = MakeCell(ColourOf(At(p, cell)), 0);
    SplitPieces(m, p);
    for (int cell : cells) {
        At(p, cell) = 0;
        int spawner = m.spawnerAt[static_cast<std::size_t>(cell)];
        Colors next = TakeSpawnerCube(m, p, spawner);
        if (next == Colors::None) continue;
        int landing = NearestFree(m, p, m.spawnerPoints[static_cast<std::size_t>(spawner)]);
        if (landing == kTie) return Result::Unplayable;
        At(p, landing) = MakeCell(next, 0);
        if (!lastBoat && IsFull(m, p) && FullLineOf(m, p, colour) < 0) return Result::Lost;
    }
    ++p.boat;
    return Result::Settled;
}

// The board's checks until nothing more happens: each boat in turn takes the first full line
// of its colour; a full board with no such line loses.
Result Settle(const Model& m, Position& p, int& boardings) {
    while (p.boat < m.boats.size()) {
        int line = FullLineOf(m, p, m.boats[p.boat]);
        if (line < 0) return IsFull(m, p) ? Result::Lost : Result::Settled;
        ++boardings;
        if (Result r = CompleteLine(m, p, line); r != Result::Settled) return r;
    }
    return Result::Won;
}

// Released cubes all look for a cell in the same frame, before any of them has landed, so
// two that pick the same cell leave the second stranded beside the board: such a move is
// never played.
Result ReleaseAll(const Model& m, Position& p, const std::vector<int>& spawners) {
    std::array<std::pair<int, Colors>, kMaxGroupedCubes + 1> landings;
    std::size_t count = 0;
    for (int spawner : spawners) {
        Colors next = TakeSpawnerCube(m, p, spawner);
        if (next == Colors::None) continue;
        int landing = NearestFree(m, p, m.spawnerPoints[static_cast<std::size_t>(spawner)]);
        if (landing < 0) return Result::Unplayable;
        for (std::size_t k = 0; k < count; ++k) {
            if (landings[k].first == landing) return Result::Unplayable;
        }
        landings[count++] = {landing, next};
    }
    for (std::size_t k = 0; k < count; ++k) At(p, landings[k].first) = MakeCell(landings[k].second, 0);
    return Result::Settled;
}

// The cells of the cubes of the piece led by `leader`, leader first (the level's order).
std::vector<int> PieceCells(const Model& m, const Position& p, int leader) {
    std::vector<int> cells;
    for (std::size_t id = static_cast<std::size_t>(leader); id <= m.grouped.size(); ++id) {
        if (p.leaderOf[id - 1] != leader) continue;
        for (int i = 0; i < m.cellCount; ++i) {
            if (IdOf(At(p, i)) == static_cast<int>(id)) {
                cells.push_back(i);
                break;
            }
        }
    }
    return cells;
}

// A drag of a single cube onto a free cell, or of a group whose leader goes onto `to` and
// every other cube onto the cell at its offset. False when the drop is not one to play.
bool Drop(const Model& m, Position& p, int from, int to, std::vector<int>& leftSpawners) {
    Cell picked = At(p, from);
    int id = IdOf(picked);
    if (id == 0) {
        if (At(p, to)) return false;
        At(p, from) = 0;
        At(p, to) = picked;
        leftSpawners.push_back(m.spawnerAt[static_cast<std::size_t>(from)]);
        return true;
    }
    const GroupedCube& leader = m.grouped[static_cast<std::size_t>(id - 1)];
    std::vector<int> cells = PieceCells(m, p, id);
    CellRef target = m.refs[static_cast<std::size_t>(to)];
    std::vector<int> landing;
    std::vector<Cell> values;
    for (int cell : cells) {
        const GroupedCube& cube = m.grouped[static_cast<std::size_t>(IdOf(At(p, cell)) - 1)];
        int at = m.CellNumber(target.line + cube.home.line - leader.home.line,
                              target.cell + cube.home.cell - leader.home.cell);
        if (at < 0) return false;
        landing.push_back(at);
        values.push_back(At(p, cell));
    }
    for (int cell : cells) At(p, cell) = 0;
    for (int at : landing) {
        if (At(p, at)) return false;
    }
    for (std::size_t k = 0; k < cells.size(); ++k) {
        At(p, landing[k]) = values[k];
        if (cells[k] != landing[k]) leftSpawners.push_back(m.spawnerAt[static_cast<std::size_t>(cells[k])]);
    }
    return true;
}

Result Play(const Model& m, Position& p, int from, int to, int& boardings) {
    std::vector<int> leftSpawners;
    if (!Drop(m, p, from, to, leftSpawners)) return Result::Unplayable;
    if (Result r = ReleaseAll(m, p, leftSpawners); r != Result::Settled) return r;
    return Settle(m, p, boardings);
}

// ---- Search ----

struct Estimate {
    bool isDead = false;
    int lowerBound = 1;  // moves still needed at least
    int guide = 0;       // a rough count of the moves still needed, to order the search
    int diveGuide = 0;   // the same, leaning towards closing lines soon
};

// What one line holds, counted once per position: what filling it with any colour takes
// follows from these.
struct LineCounts {
    int cells = 0;
    int free = 0;
    int singles = 0;
    std::array<std::uint8_t, kColorCount> cubesOf{};    // by colour
    std::array<std::uint8_t, kColorCount> singlesOf{};  // by colour
    std::array<std::uint16_t, kMaxGroups> groupColours{};  // per group: a bit per colour it has here
    unsigned groups = 0;                                    // a bit per group with a cube here
};

void CountLines(const Model& m, const Position& p, std::vector<LineCounts>& counts) {
    counts.assign(m.lines.size(), LineCounts{});
    for (std::size_t line = 0; line < m.lines.size(); ++line) {
        LineCounts& c = counts[line];
        c.cells = static_cast<int>(m.lines[line].size());
        for (int cell : m.lines[line]) {
            Cell v = At(p, cell);
            if (!v) {
                ++c.free;
                continue;
            }
            auto colour = static_cast<std::size_t>(ColourOf(v));
            ++c.cubesOf[colour];
            if (int id = IdOf(v)) {
                auto group = static_cast<std::size_t>(m.grouped[static_cast<std::size_t>(id - 1)].group);
                c.groupColours[group] = static_cast<std::uint16_t>(c.groupColours[group] | (1u << colour));
                c.groups |= 1u << group;
            } else {
                ++c.singles;
                ++c.singlesOf[colour];
            }
        }
    }
}

// What it takes to fill a line with a colour: a free cell needs a cube brought in, a cube of
// another colour needs taking out first. `drags` counts the singles and groups to take out,
// `fills` the cells to fill.
struct LineNeed {
    int guide = 0;
    int drags = 0;
    int fills = 0;
};

LineNeed NeedOf(const LineCounts& c, Colors colour) {
    auto k = static_cast<std::size_t>(colour);
    int wrong = c.cells - c.free - c.cubesOf[k];
    LineNeed need;
    need.guide = c.free + 2 * wrong;
    need.fills = c.free + wrong;
    need.drags = c.singles - c.singlesOf[k];
    for (unsigned groups = c.groups; groups != 0; groups &= groups - 1) {
        auto group = static_cast<std::size_t>(__builtin_ctz(groups));
        if (c.groupColours[group] & ~(1u << k)) ++need.drags;
    }
    return need;
}

// The most one move does towards filling a line: a single cube is taken out of the line or
// brought in, and the spawner on the cell it leaves may let one more cube fly in; a group of k
// is one unit to take out, brings in up to k and may free up to k spawners' cubes.
int MostProgressPerMove(const Model& m, const Position& p) {
    bool anyWaiting = false;
    for (std::size_t s = 0; s < m.spawnerCubes.size(); ++s) {
        if (p.released[s] < m.spawnerCubes[s].size()) anyWaiting = true;
    }
    std::array<int, kMaxGroups> linked{};
    for (int i = 0; i < m.cellCount; ++i) {
        if (int id = IdOf(At(p, i))) ++linked[static_cast<std::size_t>(m.grouped[static_cast<std::size_t>(id - 1)].group)];
    }
    int largest = *std::max_element(linked.begin(), linked.end());
    int single = anyWaiting ? 2 : 1;
    int group = largest >= 2 ? 1 + largest * (anyWaiting ? 2 : 1) : 0;
    return std::max(single, group);
}

// How far ahead the guide plans lines for the boats after the active one.
constexpr std::size_t kGuideBoats = 3;

// The lower bound: a line can only close for the active boat once every cube of another
// colour in it has been dragged out, one drag per single cube or group, and every cell not
// holding the boat's colour has been filled; a move does at most so much of that. The fewest
// moves over the lines that can still be filled bounds the moves still needed. The guide adds
// what filling each line takes for the active boat and the next few, each on its own line.
// A colour whose boats need more cubes than the board and spawners hold makes the position dead.
Estimate Evaluate(const Model& m, const Position& p, std::vector<LineCounts>& counts) {
    Estimate e;
    std::array<int, kColorCount> available{};
    for (int i = 0; i < m.cellCount; ++i) {
        if (Cell v = At(p, i)) ++available[static_cast<std::size_t>(ColourOf(v))];
    }
    for (std::size_t s = 0; s < m.spawnerCubes.size(); ++s) {
        const auto& cubes = m.spawnerCubes[s];
        for (std::size_t k = p.released[s]; k < cubes.size(); ++k) ++available[static_cast<std::size_t>(cubes[k])];
    }
    std::array<int, kColorCount> needed{};
    for (std::size_t b = p.boat; b < m.boats.size(); ++b) needed[static_cast<std::size_t>(m.boats[b])] += m.shortestLine;
    for (int c = 0; c < kColorCount; ++c) {
        if (needed[static_cast<std::size_t>(c)] > available[static_cast<std::size_t>(c)]) e.isDead = true;
    }
    if (e.isDead) return e;

    int progress = MostProgressPerMove(m, p);
    CountLines(m, p, counts);
    std::uint64_t usedLines = 0;
    std::size_t lastBoat = std::min(m.boats.size(), p.boat + 1 + kGuideBoats);
    for (std::size_t b = p.boat; b < lastBoat; ++b) {
        Colors colour = m.boats[b];
        int bestLine = -1;
        LineNeed best{INT_MAX, INT_MAX, 0};
        int fewestMoves = INT_MAX;
        for (std::size_t line = 0; line < m.lines.size(); ++line) {
            const auto& cells = m.lines[line];
            if ((usedLines >> line) & 1u) continue;
            if (available[static_cast<std::size_t>(colour)] < static_cast<int>(cells.size())) continue;
            LineNeed need = NeedOf(counts[line], colour);
            int atLeast = std::max(need.drags, (need.drags + need.fills + progress - 1) / progress);
            if (b == p.boat) fewestMoves = std::min(fewestMoves, atLeast);
            if (need.guide < best.guide) {
                best.guide = need.guide;
                bestLine = static_cast<int>(line);
            }
        }
        if (bestLine < 0) {
            // Every line is spoken for by an earlier boat: it will be free again by then.
            if (b == p.boat) {
                e.isDead = true;
                return e;
            }
            e.guide += m.shortestLine;
            continue;
        }
        if (b == p.boat) e.lowerBound = std::max(1, fewestMoves);
        e.guide += best.guide;
        if (bestLine < 64) usedLines |= std::uint64_t{1} << bestLine;
    }
    e.guide += static_cast<int>(m.boats.size() - lastBoat) * m.shortestLine;
    // Lines planned for later boats count cubes that the active boat may need as well, so a
    // line closing can raise their part of the guide; for the first pass, which dives for a
    // win, each boat still to sail weighs more, so that closing a line always reads as progress.
    int boatsLeft = static_cast<int>(m.boats.size()) - p.boat;
    e.diveGuide = e.guide + boatsLeft * 2 * m.shortestLine;
    return e;
}

struct Node {
    Position position;
    std::uint64_t hash = 0;
    int parent = -1;
    SolverMove move;
    int moves = 0;
    float seconds = 0.0f;
};

std::uint64_t HashOf(const Model& m, const Position& p) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    auto mix = [&h](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (int i = 0; i < m.cellCount; ++i) mix(At(p, i));
    for (std::size_t s = 0; s < m.spawnerCubes.size(); ++s) mix(p.released[s]);
    for (std::size_t id = 0; id < m.grouped.size(); ++id) mix(p.leaderOf[id]);
    mix(p.boat);
    // FNV's low bits are weak, and the table indexes by them.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

bool IsSame(const Model& m, const Position& p, const Position& q) {
    auto cellCount = static_cast<std::ptrdiff_t>(m.cellCount);
    auto spawnerCount = static_cast<std::ptrdiff_t>(m.spawnerCubes.size());
    auto linkedCount = static_cast<std::ptrdiff_t>(m.grouped.size());
    return p.boat == q.boat && std::equal(p.cells.begin(), p.cells.begin() + cellCount, q.cells.begin()) &&
           std::equal(p.released.begin(), p.released.begin() + spawnerCount, q.released.begin()) &&
           std::equal(p.leaderOf.begin(), p.leaderOf.begin() + linkedCount, q.leaderOf.begin());
}

// Positions seen, each pointing at the node that reached it best: open addressing on the
// position's hash, the positions themselves kept in the nodes.
class PositionTable {
public:
    struct Slot {
        std::uint64_t hash = 0;
        int index = -1;  // -1: empty
    };

    // The slot of the position: the one holding it, or the empty one where it would go.
    Slot& Find(const Model& m, const std::vector<Node>& nodes, const Position& p, std::uint64_t hash) {
        if (slots.empty() || (used + 1) * 2 > slots.size()) Grow();
        std::size_t mask = slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots[i];
            if (slot.index < 0) return slot;
            if (slot.hash == hash && IsSame(m, nodes[static_cast<std::size_t>(slot.index)].position, p)) return slot;
        }
    }
    void Fill(Slot& slot, std::uint64_t hash, int index) {
        if (slot.index < 0) ++used;
        slot = {hash, index};
    }
    void Clear() {
        slots.clear();
        used = 0;
    }

private:
    void Grow() {
        std::vector<Slot> old = std::move(slots);
        slots.assign(std::max<std::size_t>(1024, old.size() * 2), Slot{});
        std::size_t mask = slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.index < 0) continue;
            std::size_t i = slot.hash & mask;
            while (slots[i].index >= 0) i = (i + 1) & mask;
            slots[i] = slot;
        }
    }

    std::vector<Slot> slots;
    std::size_t used = 0;
};

struct Open {
    int priority = 0;
    int guide = 0;
    int lowerBound = 0;
    int index = 0;
    // The queue pops its greatest: the lowest priority, then the lowest guide, then the newest.
    bool operator<(const Open& o) const {
        if (priority != o.priority) return priority > o.priority;
        if (guide != o.guide) return guide > o.guide;
        return index < o.index;
    }
};

// The drags worth trying from a position: each single cube onto each free cell, each group
// by its leader onto each cell. Drops back home spend nothing and change nothing.
std::vector<std::pair<int, int>> Drags(const Model& m, const Position& p) {
    std::vector<std::pair<int, int>> drags;
    for (int from = 0; from < m.cellCount; ++from) {
        Cell v = At(p, from);
        if (!v) continue;
        int id = IdOf(v);
        // A piece is picked up by its leader.
        if (id > 0 && p.leaderOf[static_cast<std::size_t>(id - 1)] != id) continue;
        for (int to = 0; to < m.cellCount; ++to) {
            if (to == from) continue;
            if (id == 0 && At(p, to)) continue;
            drags.emplace_back(from, to);
        }
    }
    return drags;
}

float DragSecondsBetween(const Model& m, int from, int to) {
    BoardPoint a = m.points[static_cast<std::size_t>(from)];
    BoardPoint b = m.points[static_cast<std::size_t>(to)];
    return SolverDragSeconds(std::hypot(a.x - b.x, a.z - b.z));
}

// A first pass leans hard on the guide and stops at its first win; a second, closer to
// best-first, spends the rest of the work looking for shorter ones. Either pass running out of
// positions before its work does has searched everything: the win it holds is the shortest,
// or there is none.
class Search {
public:
    Search(const Model& model, const SolverLimits& limits) : m(model), limit(limits) {}

    SolveResult Run(Position start) {
        SolveResult result;
        int boardings = 0;
        Result r = Settle(m, start, boardings);
        float seconds = kSolverStartSeconds + static_cast<float>(boardings) * kSolverBoardingSeconds;
        if (r == Result::Won) {
            bool inTime = m.secondsLimit <= 0.0f || seconds <= m.secondsLimit;
            result.outcome = inTime ? SolveOutcome::Solved : SolveOutcome::Unwinnable;
            result.estimatedSeconds = seconds;
            result.isFewest = inTime;
            return result;
        }
        if (r != Result::Settled) {
            result.outcome = SolveOutcome::Unwinnable;
            return result;
        }
        int diveWork = limit.firstWinOnly ? limit.maxPositions : limit.maxPositions / 4;
        bool exhausted = Pass(start, seconds, kDiveWeight, true, diveWork, true);
        bool done = limit.firstWinOnly && bestMoves != INT_MAX;
        // Without a win yet, the second pass keeps leaning towards closing lines.
        if (!exhausted && !done) exhausted = Pass(start, seconds, 1, bestMoves == INT_MAX, limit.maxPositions, false);

        result.positions = std::min(tries, limit.maxPositions);
        if (bestMoves == INT_MAX) {
            result.outcome = exhausted ? SolveOutcome::Unwinnable : SolveOutcome::GaveUp;
            return result;
        }
        result.outcome = SolveOutcome::Solved;
        result.isFewest = exhausted;
        result.estimatedSeconds = bestSeconds;
        result.moves = bestPath;
        return result;
    }

private:
    static constexpr int kDiveWeight = 2;

    // True when every position worth expanding was expanded.
    bool Pass(const Position& start, float seconds, int weight, bool diving, int workLimit, bool stopAtFirstWin) {
        nodes.clear();
        table.Clear();
        open = {};
        guideWeight = weight;
        isDiving = diving;
        Estimate e = Evaluate(m, start, counts);
        if (!e.isDead && Fits(0, seconds, e, start.boat)) Add(Node{start, HashOf(m, start), -1, {}, 0, seconds}, e);
        while (!open.empty()) {
            if (stopAtFirstWin && bestMoves != INT_MAX) return false;
            Open top = open.top();
            open.pop();
            if (IsStale(top.index)) continue;
            if (nodes[static_cast<std::size_t>(top.index)].moves + top.lowerBound >= bestMoves) continue;
            if (!Expand(top.index, workLimit)) return false;
        }
        return true;
    }

    // False when the work limit was reached.
    bool Expand(int index, int workLimit) {
        const Position from = nodes[static_cast<std::size_t>(index)].position;
        const int moves = nodes[static_cast<std::size_t>(index)].moves + 1;
        const float seconds = nodes[static_cast<std::size_t>(index)].seconds;
        for (auto [a, b] : Drags(m, from)) {
            if (++tries > workLimit) return false;
            Position next = from;
            int boardings = 0;
            Result r = Play(m, next, a, b, boardings);
            if (r == Result::Lost || r == Result::Unplayable) continue;
            float after = seconds + DragSecondsBetween(m, a, b) + static_cast<float>(boardings) * kSolverBoardingSeconds;
            SolverMove move{m.refs[static_cast<std::size_t>(a)], m.refs[static_cast<std::size_t>(b)]};
            if (r == Result::Won) {
                RecordWin(index, move, moves, after);
                continue;
            }
            Estimate e = Evaluate(m, next, counts);
            if (e.isDead || !Fits(moves, after, e, next.boat)) continue;
            std::uint64_t hash = HashOf(m, next);
            if (IsDominated(next, hash, moves, after)) continue;
            Add(Node{next, hash, index, move, moves, after}, e);
        }
        return true;
    }

    // Whether a position can still lead to a win that beats the best so far within the budgets.
    bool Fits(int moves, float seconds, const Estimate& e, int boat) const {
        if (moves + e.lowerBound >= bestMoves || moves + e.lowerBound > m.moveLimit) return false;
        if (m.secondsLimit <= 0.0f) return true;
        int boatsLeft = static_cast<int>(m.boats.size()) - boat;
        float least = seconds + static_cast<float>(e.lowerBound) * kSolverDragSeconds +
                      static_cast<float>(boatsLeft) * kSolverBoardingSeconds;
        return least <= m.secondsLimit;
    }

    void RecordWin(int parent, SolverMove move, int moves, float seconds) {
        if (moves > m.moveLimit) return;
        if (m.secondsLimit > 0.0f && seconds > m.secondsLimit) return;
        if (moves > bestMoves || (moves == bestMoves && seconds >= bestSeconds)) return;
        bestMoves = moves;
        bestSeconds = seconds;
        bestPath = {move};
        for (int at = parent; at >= 0 && nodes[static_cast<std::size_t>(at)].parent >= 0;
             at = nodes[static_cast<std::size_t>(at)].parent) {
            bestPath.push_back(nodes[static_cast<std::size_t>(at)].move);
        }
        std::reverse(bestPath.begin(), bestPath.end());
    }

    bool IsDominated(const Position& p, std::uint64_t hash, int moves, float seconds) {
        const PositionTable::Slot& slot = table.Find(m, nodes, p, hash);
        if (slot.index < 0) return false;
        const Node& known = nodes[static_cast<std::size_t>(slot.index)];
        return known.moves <= moves && known.seconds <= seconds + 1e-4f;
    }

    bool IsStale(int index) {
        const Node& node = nodes[static_cast<std::size_t>(index)];
        return table.Find(m, nodes, node.position, node.hash).index != index;
    }

    void Add(Node node, const Estimate& e) {
        nodes.push_back(std::move(node));
        int index = static_cast<int>(nodes.size()) - 1;
        const Node& added = nodes.back();
        table.Fill(table.Find(m, nodes, added.position, added.hash), added.hash, index);
        int guide = isDiving ? e.diveGuide : e.guide;
        open.push({added.moves + guideWeight * guide, guide, e.lowerBound, index});
    }

    const Model& m;
    SolverLimits limit;
    std::vector<Node> nodes;
    PositionTable table;
    std::vector<LineCounts> counts;  // scratch for Evaluate
    std::priority_queue<Open> open;
    int guideWeight = 1;
    bool isDiving = false;
    int tries = 0;
    int bestMoves = INT_MAX;
    float bestSeconds = 0.0f;
    std::vector<SolverMove> bestPath;
};

}  // namespace

BoardPoint SolverCellPoint(const LevelData& level, CellRef cell) {
    return {LineX(level, cell.line), CellZ(level, cell.cell)};
}

BoardPoint SolverSpawnerPoint(const LevelData& level, std::size_t spawnerIndex) {
    return SpawnerPoints(level).at(spawnerIndex);
}

float SolverDragSeconds(float units) {
    return kSolverDragSeconds + std::max(0.0f, units - kSolverDragReachUnits) / kSolverDragReachUnits;
}

// The move that spends the last of a budget fails the level one second later unless it has
// been won by then, and no boat sails that soon after its line closes: the last move of the
// budget cannot be the winning one.
int SolverMoveLimit(int moveCount) { return moveCount > 0 ? moveCount : INT_MAX; }

SolveResult SolveLevel(const LevelData& level, const SolverLimits& limits) {
    Model m;
    if (level.boatColors.empty()) {
        SolveResult won;
        won.outcome = SolveOutcome::Solved;
        won.isFewest = true;
        return won;
    }
    if (!BuildModel(level, m)) {
        SolveResult tooLarge;
        tooLarge.outcome = SolveOutcome::TooLarge;
        return tooLarge;
    }
    Search search(m, limits);
    return search.Run(StartPosition(level, m));
}

std::string SolverMoveText(const SolverMove& move) {
    return std::to_string(move.from.line) + " " + std::to_string(move.from.cell) + " -> " +
           std::to_string(move.to.line) + " " + std::to_string(move.to.cell);
}

}  // namespace quayside
