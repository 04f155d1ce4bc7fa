/*
 * Plays the game's rules on plain data: a level becomes fixed tables once, and a position is a
 * BoardState that the const methods change in place. Start gives the first position, Drop moves a
 * piece and lets spawners refill the cells it left, and Settle then boards complete lines; Drop
 * itself does not look for lines. A cell's byte is 0 when empty, else a colour with a link id, and
 * the where and leader tables, indexed by that id, must agree with the bytes. After an Unsure
 * result the state may be half changed and is not one to play on.
 */
#include "board/rules/board_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "board/linked_pieces.h"
#include "flow/board_geometry.h"

namespace quayside {
namespace {

constexpr double kTieUnits = kRulesTieUnits;

// The colour takes the low four bits and the link id the high four: colour 3 with id 2 gives 3 |
// 32 = 35. Both must stay below 16 to fit the byte, and id 0 marks a single cube.
std::uint8_t Content(Colors colour, int id) { return static_cast<std::uint8_t>(static_cast<int>(colour) | (id << 4)); }

}  // namespace

bool LineCompletes(std::span<const Colors> cubes, std::optional<Colors> boat) {
    if (cubes.empty() || cubes.front() == Colors::None) return false;
    Colors colour = cubes.front();
    if (boat && *boat != colour) return false;
    return std::all_of(cubes.begin(), cubes.end(), [colour](Colors c) { return c == colour; });
}

bool AreNeighbours(CellRef a, CellRef b) { return AreSideBySide({a.line, a.cell}, {b.line, b.cell}); }

// The split itself is the game's one rule (board/linked_pieces); this maps the cubes that stay
// onto it and its pieces back onto the group's own indices.
std::vector<std::vector<int>> GroupsAfterLeaving(const std::vector<CellRef>& cubes, const std::vector<bool>& leaves) {
    std::vector<LinkedCell> staying;
    std::vector<int> indexOf;
    for (std::size_t k = 0; k < cubes.size(); ++k) {
        if (leaves[k]) continue;
        staying.emplace_back(cubes[k].line, cubes[k].cell);
        // With cube 1 of four leaving, indexOf is {0, 2, 3}, so a piece {1, 2} among those staying
        // goes back as {2, 3}.
        indexOf.push_back(static_cast<int>(k));
    }
    std::vector<std::vector<int>> pieces;
    for (const auto& piece : SplitIntoPieces(staying)) {
        std::vector<int>& members = pieces.emplace_back();
        for (std::size_t at : piece) members.push_back(indexOf[at]);
    }
    return pieces;
}

// Numbers the existing cells line by line, and gives none when the level passes a size limit or
// names a cell or cube that is not there. The limits matter later: the plays write into arrays of
// those fixed sizes without checking again.
std::optional<BoardRules> BoardRules::FromLevel(const LevelData& level) {
    BoardRules r;
    r._cellAt.assign(level.lines.size(), {});
    for (int line = 0; line < level.lineCount(); ++line) {
        const auto& cells = level.lines[static_cast<std::size_t>(line)];
        r._cellAt[static_cast<std::size_t>(line)].assign(cells.size(), kNoCell);
        std::vector<int> numbers;
        for (int cell = 0; cell < static_cast<int>(cells.size()); ++cell) {
            const CellLayout& layout = cells[static_cast<std::size_t>(cell)];
            if (!layout.exists) continue;
            if (r._cellCount >= kRulesMaxCells) return std::nullopt;
            // Holes take no number: a first line of cell, hole, cell gets 0, kNoCell, 1, and the
            // next line goes on from 2.
            r._cellAt[static_cast<std::size_t>(line)][static_cast<std::size_t>(cell)] = r._cellCount;
            numbers.push_back(r._cellCount++);
            r._refs.push_back({line, cell});
            r._points.push_back({LineX(level, line), CellZ(level, cell)});
            r._startContent.push_back(layout.cube == Colors::None ? 0 : Content(layout.cube, 0));
        }
        // A line without cells is left out of _lines, so a line number there can be lower than the
        // level's own; _refs keeps the level's indices, and neighbour and offset steps go by
        // those.
        if (numbers.empty()) continue;
        for (std::size_t k = 0; k < numbers.size(); ++k) r._lineOf.push_back(static_cast<int>(r._lines.size()));
        r._lines.push_back(std::move(numbers));
    }
    if (r._cellCount == 0 || level.spawners.size() > kRulesMaxSpawners) return std::nullopt;
    if (level.boatColors.size() > kRulesMaxBoats) return std::nullopt;

    r._spawnerAt.assign(static_cast<std::size_t>(r._cellCount), -1);
    for (const SpawnerRow& row : SpawnerRows(level)) r._spawnerPoints.push_back({row.x, row.z});
    for (std::size_t s = 0; s < level.spawners.size(); ++s) {
        const SpawnerLayout& spawner = level.spawners[s];
        int at = r.CellNumber(spawner.cell);
        if (at < 0 || spawner.cubes.size() > kRulesMaxSpawnerCubes) return std::nullopt;
        r._spawnerAt[static_cast<std::size_t>(at)] = static_cast<int>(s);
        r._spawnerCells.push_back(at);
        r._spawnerCubes.push_back(spawner.cubes);
    }
    for (std::size_t sp = 0; sp < r._spawnerCubes.size(); ++sp) {
        BoardPoint from = r._spawnerPoints[sp];
        auto distance = [&](int cell) {
            BoardPoint c = r._points[static_cast<std::size_t>(cell)];
            return std::hypot(static_cast<double>(c.x) - from.x, static_cast<double>(c.z) - from.z);
        };
        std::vector<double>& distances = r._spawnerDistances.emplace_back();
        for (int cell = 0; cell < r._cellCount; ++cell) distances.push_back(distance(cell));
    }
    for (std::size_t g = 0; g < level.groups.size(); ++g) {
        for (CellRef home : level.groups[g].cubes) {
            int at = r.CellNumber(home);
            if (at < 0 || level.at(home).cube == Colors::None) return std::nullopt;
            if (r._linkedCount >= kRulesMaxLinkedCubes) return std::nullopt;
            ++r._linkedCount;
            // A cube's link id is its place in this list plus one. Cubes of one group stand next
            // to each other in it, which Start needs to tell where a group begins.
            r._linkedHomes.push_back(home);
            r._linkedGroup.push_back(static_cast<int>(g));
        }
    }
    r._boats = level.boatColors;
    return r;
}

int BoardRules::CellNumber(CellRef ref) const {
    if (ref.line < 0 || ref.line >= static_cast<int>(_cellAt.size())) return kNoCell;
    const auto& column = _cellAt[static_cast<std::size_t>(ref.line)];
    if (ref.cell < 0 || ref.cell >= static_cast<int>(column.size())) return kNoCell;
    return column[static_cast<std::size_t>(ref.cell)];
}

BoardState BoardRules::Start() const {
    BoardState s;
    std::copy(_startContent.begin(), _startContent.end(), s.cells.begin());
    int groupLeader = 0;
    for (int id = 1; id <= _linkedCount; ++id) {
        std::size_t k = static_cast<std::size_t>(id - 1);
        // A change of group number starts a new leader: groups 0, 0, 1, 1, 1 give ids 1 to 5 the
        // leaders 1, 1, 3, 3, 3. A leader is thus the lowest id in its group.
        if (k == 0 || _linkedGroup[k] != _linkedGroup[k - 1]) groupLeader = id;
        int at = CellNumber(_linkedHomes[k]);
        auto& content = s.cells[static_cast<std::size_t>(at)];
        content = Content(CubeColour(content), id);
        s.where[static_cast<std::size_t>(id)] = static_cast<std::uint8_t>(at);
        s.leader[static_cast<std::size_t>(id)] = static_cast<std::uint8_t>(groupLeader);
    }
    // A group of one is a single cube: the level format allows none, but the rule is the same.
    for (int id = 1; id <= _linkedCount; ++id) {
        int members = 0;
        for (int other = 1; other <= _linkedCount; ++other) members += s.leader[static_cast<std::size_t>(other)] == s.leader[static_cast<std::size_t>(id)];
        if (members < 2) {
            auto& content = s.cells[s.where[static_cast<std::size_t>(id)]];
            content = Content(CubeColour(content), 0);
            s.leader[static_cast<std::size_t>(id)] = 0;
            s.where[static_cast<std::size_t>(id)] = 0;
        }
    }
    return s;
}

bool BoardRules::IsFull(const BoardState& s) const {
    for (int i = 0; i < _cellCount; ++i) {
        if (s.cells[static_cast<std::size_t>(i)] == 0) return false;
    }
    return true;
}

bool BoardRules::IsLineComplete(const BoardState& s, int line, Colors colour) const {
    std::array<Colors, kRulesMaxCells> cubes{};
    std::size_t count = 0;
    for (int cell : LineCells(line)) {
        std::uint8_t v = s.cells[static_cast<std::size_t>(cell)];
        // Most lines fail on their first cells: no need to look further.
        if (v == 0 || CubeColour(v) != colour) return false;
        cubes[count++] = CubeColour(v);
    }
    return LineCompletes(std::span<const Colors>(cubes.data(), count), colour);
}

int BoardRules::FirstCompleteLine(const BoardState& s, Colors colour) const {
    for (int line = 0; line < lineCount(); ++line) {
        if (IsLineComplete(s, line, colour)) return line;
    }
    return kNoCell;
}

void NearestCellPick::Offer(int cell, double d) {
    if (_best == kNoCell) _first = d;
    // With a margin of T, offers of 5 and then 5 + T/2 keep the first cell and set tied; a later 5
    // - 2T is clearly nearer, replaces it and clears tied. Within the margin the smaller distance
    // is kept though the cell stays, so later offers are measured from the nearest one seen.
    if (_best == kNoCell || d < _distance - kTieUnits) {
        _best = cell;
        _distance = d;
        _tied = false;
    } else if (d < _distance + kTieUnits) {
        _tied = true;
        _distance = std::min(_distance, d);
    }
}

// Tests the first offer, not the best. The best distance can only go down from there, so when this
// holds the best cell lies within reach too.
bool NearestCellPick::SettledWithin(double reach) const { return _best != kNoCell && _first < reach - kTieUnits; }

// Gives kNoCell on a full board. On a tie the cell met first stands, and tied tells the caller
// that the choice was too close to rely on.
int BoardRules::NearestFreeCell(const BoardState& s, BoardPoint from, bool* tied) const {
    NearestCellPick pick;
    for (int i = 0; i < _cellCount; ++i) {
        if (s.cells[static_cast<std::size_t>(i)]) continue;
        BoardPoint c = _points[static_cast<std::size_t>(i)];
        pick.Offer(i, std::hypot(static_cast<double>(c.x) - from.x, static_cast<double>(c.z) - from.z));
    }
    if (tied) *tied = pick.tied();
    return pick.best();
}

// Takes any cell of a piece, not just the leader's. Cells come in id order, and since the leader
// has the lowest id its cell is at index 0. PieceTargets fills its result in the same order, so
// index k means the same cube in both.
Piece BoardRules::PieceOf(const BoardState& s, int cell) const {
    Piece piece;
    int id = LinkId(s.cells[static_cast<std::size_t>(cell)]);
    int leader = id > 0 ? s.leader[static_cast<std::size_t>(id)] : 0;
    if (leader == 0) {
        piece.cells[0] = cell;
        piece.count = 1;
        return piece;
    }
    for (int other = 1; other <= _linkedCount; ++other) {
        if (s.leader[static_cast<std::size_t>(other)] == leader) piece.cells[static_cast<std::size_t>(piece.count++)] = s.where[static_cast<std::size_t>(other)];
    }
    return piece;
}

// A single cube counts as its own leader, and so does an empty cell, whose id is 0.
bool BoardRules::IsLeader(const BoardState& s, int cell) const {
    int id = LinkId(s.cells[static_cast<std::size_t>(cell)]);
    return id == 0 || s.leader[static_cast<std::size_t>(id)] == 0 || s.leader[static_cast<std::size_t>(id)] == id;
}

// Shifts each cell of the piece by the step between the two references: from (1, 2) to (2, 2), a
// member at (1, 3) goes to (2, 3). One target off the board, on a hole or held by another cube
// refuses the entire move and leaves targets partly filled.
bool BoardRules::PieceTargets(const BoardState& s, int from, int to, Piece& targets) const {
    Piece piece = PieceOf(s, from);
    CellRef a = Ref(from);
    CellRef b = Ref(to);
    targets.count = piece.count;
    for (int k = 0; k < piece.count; ++k) {
        CellRef at = Ref(piece.cells[static_cast<std::size_t>(k)]);
        int target = CellNumber({at.line + b.line - a.line, at.cell + b.cell - a.cell});
        if (target < 0) return false;
        // The piece's own cells are free while it is carried.
        std::uint8_t v = s.cells[static_cast<std::size_t>(target)];
        bool own = std::find(piece.cells.begin(), piece.cells.begin() + piece.count, target) != piece.cells.begin() + piece.count;
        if (v != 0 && !own) return false;
        targets.cells[static_cast<std::size_t>(k)] = target;
    }
    return true;
}

// None means no release: for a negative index, as on a cell without a spawner, and for a spawner
// whose cubes have run out.
Colors BoardRules::NextRelease(const BoardState& s, int spawner) const {
    if (spawner < 0) return Colors::None;
    const auto& cubes = _spawnerCubes[static_cast<std::size_t>(spawner)];
    std::size_t released = s.released[static_cast<std::size_t>(spawner)];
    return released < cubes.size() ? cubes[released] : Colors::None;
}

std::array<int, kColorCount> BoardRules::WaitingByColour(const BoardState& s) const {
    std::array<int, kColorCount> waiting{};
    for (std::size_t sp = 0; sp < _spawnerCubes.size(); ++sp) {
        const auto& cubes = _spawnerCubes[sp];
        for (std::size_t k = s.released[sp]; k < cubes.size(); ++k) ++waiting[static_cast<std::size_t>(cubes[k])];
    }
    return waiting;
}

// Home leaves the state as it was. The cell in from may be any of the piece's; all members take
// the same step.
DropOutcome BoardRules::Drop(BoardState& s, int from, int to) const {
    if (from == to || s.cells[static_cast<std::size_t>(from)] == 0) return DropOutcome::Home;
    Piece piece = PieceOf(s, from);
    if (piece.count == 1 && s.cells[static_cast<std::size_t>(to)] != 0) return DropOutcome::Unsure;
    Piece targets;
    if (!PieceTargets(s, from, to, targets)) return DropOutcome::Home;
    std::array<std::uint8_t, kRulesMaxLinkedCubes> contents{};
    // The old cells are all emptied before a new one is filled. A pair on cells 0 and 1 moving to
    // 1 and 2 overlaps itself, and clearing one by one would wipe the cube just put on cell 1.
    for (int k = 0; k < piece.count; ++k) {
        auto& cell = s.cells[static_cast<std::size_t>(piece.cells[static_cast<std::size_t>(k)])];
        contents[static_cast<std::size_t>(k)] = cell;
        cell = 0;
    }
    std::array<int, kRulesMaxLinkedCubes> left{};
    int leftCount = 0;
    for (int k = 0; k < piece.count; ++k) {
        int target = targets.cells[static_cast<std::size_t>(k)];
        std::uint8_t v = contents[static_cast<std::size_t>(k)];
        s.cells[static_cast<std::size_t>(target)] = v;
        if (int id = LinkId(v)) s.where[static_cast<std::size_t>(id)] = static_cast<std::uint8_t>(target);
        int old = piece.cells[static_cast<std::size_t>(k)];
        // A spawner releases when its cell's cube moves off, even if another member of the piece
        // takes the cell. A negative entry, for no spawner, is passed over by ReleaseAll.
        if (old != target) left[static_cast<std::size_t>(leftCount++)] = SpawnerOn(old);
    }
    return ReleaseAll(s, left, leftCount) ? DropOutcome::Played : DropOutcome::Unsure;
}

// Two released cubes that pick the same cell leave the second stranded beside the board, and
// a tie in distance may go either way: neither is a play the model vouches for.
bool BoardRules::ReleaseAll(BoardState& s, const std::array<int, kRulesMaxLinkedCubes>& spawners, int count) const {
    // Landings are gathered first and written at the end, so each released cube chooses from the
    // board as the drop left it. On false the released counts have already moved on and no landing
    // is written.
    std::array<std::pair<int, Colors>, kRulesMaxLinkedCubes> landings;
    int landed = 0;
    for (int k = 0; k < count; ++k) {
        int spawner = spawners[static_cast<std::size_t>(k)];
        Colors next = NextRelease(s, spawner);
        if (next == Colors::None) continue;
        ++s.released[static_cast<std::size_t>(spawner)];
        bool tied = false;
        int landing = NearestFreeCell(s, _spawnerPoints[static_cast<std::size_t>(spawner)], &tied);
        if (landing < 0 || tied) return false;
        for (int j = 0; j < landed; ++j) {
            if (landings[static_cast<std::size_t>(j)].first == landing) return false;
        }
        landings[static_cast<std::size_t>(landed++)] = {landing, next};
    }
    for (int j = 0; j < landed; ++j) {
        s.cells[static_cast<std::size_t>(landings[static_cast<std::size_t>(j)].first)] = Content(landings[static_cast<std::size_t>(j)].second, 0);
    }
    return true;
}

// The cubes of a boarding line leave their groups as they close; what stays of each group
// splits into the pieces that still hang together.
void BoardRules::SplitGroups(BoardState& s, const std::vector<int>& leaving) const {
    std::array<bool, kRulesMaxLinkedCubes + 1> gone{};
    bool any = false;
    for (int cell : leaving) {
        if (int id = LinkId(s.cells[static_cast<std::size_t>(cell)]); id && s.leader[static_cast<std::size_t>(id)]) {
            gone[static_cast<std::size_t>(id)] = true;
            any = true;
        }
    }
    if (!any) return;
    std::array<bool, kRulesMaxLinkedCubes + 1> done{};
    for (int leader = 1; leader <= _linkedCount; ++leader) {
        if (s.leader[static_cast<std::size_t>(leader)] != leader || done[static_cast<std::size_t>(leader)]) continue;
        std::vector<int> ids;
        std::vector<CellRef> cubes;
        std::vector<bool> leaves;
        bool touched = false;
        for (int id = 1; id <= _linkedCount; ++id) {
            if (s.leader[static_cast<std::size_t>(id)] != leader) continue;
            ids.push_back(id);
            cubes.push_back(Ref(s.where[static_cast<std::size_t>(id)]));
            leaves.push_back(gone[static_cast<std::size_t>(id)]);
            touched = touched || gone[static_cast<std::size_t>(id)];
        }
        if (!touched) continue;
        // The group is dissolved first, its cubes all singles, and then pieces of two or more get
        // their ids back; leaving and lone cubes need no case of their own.
        for (int id : ids) {
            s.leader[static_cast<std::size_t>(id)] = 0;
            auto& v = s.cells[s.where[static_cast<std::size_t>(id)]];
            v = Content(CubeColour(v), 0);
        }
        for (const auto& piece : GroupsAfterLeaving(cubes, leaves)) {
            if (piece.size() < 2) continue;
            int newLeader = ids[static_cast<std::size_t>(piece.front())];
            done[static_cast<std::size_t>(newLeader)] = true;
            for (int k : piece) {
                int id = ids[static_cast<std::size_t>(k)];
                s.leader[static_cast<std::size_t>(id)] = static_cast<std::uint8_t>(newLeader);
                auto& v = s.cells[s.where[static_cast<std::size_t>(id)]];
                v = Content(CubeColour(v), id);
            }
        }
        // A single cube keeps no cell in the table, so equal boards stay equal positions.
        for (int id : ids) {
            if (s.leader[static_cast<std::size_t>(id)] == 0) s.where[static_cast<std::size_t>(id)] = 0;
        }
    }
}

// The line's cubes leave their groups as they close, then its cells free up one by one in
// line order, each spawner on them letting go of its next cube. Each such cube lands before
// the next cell frees. After the last boat the level is won.
PlayOutcome BoardRules::BoardLine(BoardState& s, int line) const {
    Colors colour = _boats[s.boat];
    bool lastBoat = s.boat + 1u == _boats.size();
    const auto& cells = LineCells(line);
    // Has to come before the cells are emptied: it reads the link ids from their bytes.
    SplitGroups(s, cells);
    for (int cell : cells) {
        s.cells[static_cast<std::size_t>(cell)] = 0;
        int spawner = SpawnerOn(cell);
        Colors next = NextRelease(s, spawner);
        if (next == Colors::None) continue;
        ++s.released[static_cast<std::size_t>(spawner)];
        bool tied = false;
        // At least the cell just freed is open, so a landing is found. It may be an earlier cell
        // of this same line; the loop does not return there, so that cube stays.
        int landing = NearestFreeCell(s, _spawnerPoints[static_cast<std::size_t>(spawner)], &tied);
        if (tied) return PlayOutcome::Unsure;
        s.cells[static_cast<std::size_t>(landing)] = Content(next, 0);
        // The scene skips its full-board check while a boat boards, but whether the next boat
        // is in before the line's last cell frees is a matter of timing: not a play to vouch for.
        if (!lastBoat && IsFull(s) && FirstCompleteLine(s, colour) < 0) return PlayOutcome::Unsure;
    }
    ++s.boat;
    return PlayOutcome::Settled;
}

// Runs on while a line suits the boat in turn, since a cube released by one boarding can complete
// another line. The count in boardings is added to, not reset, and includes a boarding that ends
// Unsure. Each settled boarding moves on to the next boat, which ends the loop; with no boats
// left, or none to begin with, the answer is Won.
PlayOutcome BoardRules::Settle(BoardState& s, int& boardings) const {
    while (s.boat < _boats.size()) {
        int line = FirstCompleteLine(s, _boats[s.boat]);
        if (line < 0) return IsFull(s) ? PlayOutcome::Lost : PlayOutcome::Settled;
        ++boardings;
        if (PlayOutcome r = BoardLine(s, line); r != PlayOutcome::Settled) return r;
    }
    return PlayOutcome::Won;
}

}  // namespace quayside
