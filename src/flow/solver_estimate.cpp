#include "flow/solver_estimate.h"

#include <algorithm>
#include <climits>

namespace quayside {
namespace {

void CountLines(const BoardRules& rules, const BoardState& s, std::vector<LineCounts>& counts) {
    counts.assign(static_cast<std::size_t>(rules.lineCount()), LineCounts{});
    for (int line = 0; line < rules.lineCount(); ++line) {
        LineCounts& c = counts[static_cast<std::size_t>(line)];
        c.cells = static_cast<int>(rules.LineCells(line).size());
        for (int cell : rules.LineCells(line)) {
            std::uint8_t v = s.cells[static_cast<std::size_t>(cell)];
            if (!v) {
                ++c.free;
                continue;
            }
            auto colour = static_cast<std::size_t>(CubeColour(v));
            ++c.cubesOf[colour];
            int id = LinkId(v);
            int leader = id ? s.leader[static_cast<std::size_t>(id)] : 0;
            if (leader) {
                c.pieceColours[static_cast<std::size_t>(leader)] =
                    static_cast<std::uint16_t>(c.pieceColours[static_cast<std::size_t>(leader)] | (1u << colour));
                c.pieces |= 1u << leader;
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
    int wrongSingles = 0;
    unsigned wrongPieces = 0;  // a bit per leader id of a group with a cube of another colour here
};

LineNeed NeedOf(const LineCounts& c, Colors colour) {
    auto k = static_cast<std::size_t>(colour);
    int wrong = c.cells - c.free - c.cubesOf[k];
    LineNeed need;
    need.guide = c.free + 2 * wrong;
    need.fills = c.free + wrong;
    need.wrongSingles = c.singles - c.singlesOf[k];
    need.drags = need.wrongSingles;
    for (unsigned pieces = c.pieces; pieces != 0; pieces &= pieces - 1) {
        auto piece = static_cast<std::size_t>(__builtin_ctz(pieces));
        if (c.pieceColours[piece] & ~(1u << k)) {
            ++need.drags;
            need.wrongPieces |= 1u << piece;
        }
    }
    return need;
}

// The most one move does towards filling a line: a single cube is taken out of the line or
// brought in, and the spawner on the cell it leaves may let one more cube fly in; a group of k
// is one unit to take out, brings in up to k and may free up to k spawners' cubes.
int MostProgressPerMove(const BoardRules& rules, const BoardState& s, bool anyWaiting) {
    std::array<int, kRulesMaxLinkedCubes + 1> linked{};
    for (int id = 1; id <= rules.linkedCubeCount(); ++id) ++linked[s.leader[static_cast<std::size_t>(id)]];
    linked[0] = 0;
    int largest = *std::max_element(linked.begin(), linked.end());
    int single = anyWaiting ? 2 : 1;
    int group = largest >= 2 ? 1 + largest * (anyWaiting ? 2 : 1) : 0;
    return std::max(single, group);
}

// How many times the spawners' cells must be left before `count` cubes of the colour have been
// let go: a spawner lets its cubes go in order, one each time its cell is left, so the cubes
// deep in a row cost the ones before them. Each next cube taken from the spawner whose next one
// costs the fewest (the costs only grow along a row).
int LeavingsToRelease(const BoardRules& rules, const BoardState& s, Colors colour, int count) {
    std::array<std::size_t, kRulesMaxSpawners> at{};
    std::array<std::size_t, kRulesMaxSpawners> spent{};
    for (int sp = 0; sp < rules.spawnerCount(); ++sp) at[static_cast<std::size_t>(sp)] = s.released[static_cast<std::size_t>(sp)];
    int total = 0;
    for (int k = 0; k < count; ++k) {
        int best = -1;
        std::size_t bestCost = 0;
        std::size_t bestAt = 0;
        for (int sp = 0; sp < rules.spawnerCount(); ++sp) {
            const auto& cubes = rules.SpawnerCubes(sp);
            std::size_t i = at[static_cast<std::size_t>(sp)];
            while (i < cubes.size() && cubes[i] != colour) ++i;
            if (i >= cubes.size()) continue;
            std::size_t cost = i + 1 - spent[static_cast<std::size_t>(sp)] - s.released[static_cast<std::size_t>(sp)];
            if (best < 0 || cost < bestCost) {
                best = sp;
                bestCost = cost;
                bestAt = i;
            }
        }
        if (best < 0) return total + (count - k);
        total += static_cast<int>(bestCost);
        spent[static_cast<std::size_t>(best)] += bestCost;
        at[static_cast<std::size_t>(best)] = bestAt + 1;
    }
    return total;
}

// How many boats the counting bound below assigns lines to.
constexpr int kBoundBoats = 6;

// A bound over the next boats together. Each boat takes a line. A line's first use needs every
// wrong single cube and group in it dragged out (one drag each) and every cell not yet
// holding the boat's colour filled; a line used again after it boarded needs all its cells
// filled. A fill is a cube's last drag or a spawner's release (at most the cubes of that colour
// still waiting), and a drag is the last drag of one cube, except that the cubes of a group
// share drags (at most its size less one). So
//   moves >= outs  and  moves >= fills by drags - shared.
// The smallest over every way of giving lines to the boats bounds the moves still needed.
class CountingBound {
public:
    CountingBound(const BoardRules& rules, const BoardState& s, const std::vector<LineCounts>& counts,
                  const std::array<int, kColorCount>& waiting)
        : _rules(rules), _s(s), _counts(counts), _waiting(waiting) {
        int boatsLeft = static_cast<int>(rules.boats().size()) - s.boat;
        _boats = std::min(kBoundBoats, boatsLeft);
        for (int b = 0; b < _boats; ++b) {
            Colors colour = rules.boats()[static_cast<std::size_t>(s.boat + b)];
            if (std::find(_colours.begin(), _colours.begin() + _colourCount, colour) == _colours.begin() + _colourCount) {
                _colours[static_cast<std::size_t>(_colourCount++)] = colour;
            }
        }
        for (int id = 1; id <= rules.linkedCubeCount(); ++id) {
            int leader = s.leader[static_cast<std::size_t>(id)];
            if (!leader) continue;
            if (leader != id) ++_shared;
            int group = 0;
            while (group < _groupCount && _groupLeader[static_cast<std::size_t>(group)] != leader) ++group;
            if (group == _groupCount) _groupLeader[static_cast<std::size_t>(_groupCount++)] = leader;
            int cell = s.where[static_cast<std::size_t>(id)];
            _linked[static_cast<std::size_t>(_linkedCount++)] = {group, rules.LineOf(cell), CubeColour(s.cells[static_cast<std::size_t>(cell)])};
        }
        for (int k = 0; k < _linkedCount; ++k) {
            LinkedCube& cube = _linked[static_cast<std::size_t>(k)];
            for (int i = 0; i < _colourCount; ++i) {
                if (_colours[static_cast<std::size_t>(i)] == cube.colour) cube.boatColour = i;
            }
        }
        _lineColour.fill(Colors::None);
        // Beyond what the bits below hold, any waiting cube may fill any cell.
        _anywhere = rules.lineCount() > kMaxLines;
        for (int line = 0; line < rules.lineCount() && !_anywhere; ++line) _anywhere = rules.LineCells(line).size() > 16;
        if (_anywhere) return;
        // Spawners whose reaches share a cell are counted as one, so that a cell is one
        // cell to fill whichever spawner's cube it takes.
        const int spawners = std::min(rules.spawnerCount(), kRulesMaxSpawners);
        Reach reach{};
        std::array<int, kRulesMaxSpawners> group{};
        for (int sp = 0; sp < spawners; ++sp) {
            auto at = static_cast<std::size_t>(sp);
            const double farthest = ReachOf(sp);
            for (int cell = 0; cell < rules.cellCount(); ++cell) {
                if (rules.SpawnerDistance(sp, cell) >= farthest + kRulesTieUnits) continue;
                int line = rules.LineOf(cell);
                const auto& cells = rules.LineCells(line);
                auto index = static_cast<unsigned>(std::find(cells.begin(), cells.end(), cell) - cells.begin());
                reach[at][static_cast<std::size_t>(line)] = static_cast<std::uint16_t>(reach[at][static_cast<std::size_t>(line)] | (1u << index));
            }
            group[at] = sp;
            for (int other = 0; other < sp; ++other) {
                bool shares = false;
                for (int line = 0; line < rules.lineCount(); ++line) {
                    shares = shares || (reach[at][static_cast<std::size_t>(line)] & reach[static_cast<std::size_t>(other)][static_cast<std::size_t>(line)]);
                }
                if (!shares) continue;
                _shares = true;
                int from = group[static_cast<std::size_t>(other)];
                int to = group[at];
                for (int k = 0; k <= sp; ++k) {
                    if (group[static_cast<std::size_t>(k)] == from) group[static_cast<std::size_t>(k)] = to;
                }
            }
        }
        std::array<int, kRulesMaxSpawners> slotOf{};
        slotOf.fill(-1);
        for (int sp = 0; sp < spawners; ++sp) {
            auto at = static_cast<std::size_t>(sp);
            auto& slot = slotOf[static_cast<std::size_t>(group[at])];
            if (slot < 0) slot = _spawners++;
            auto into = static_cast<std::size_t>(slot);
            for (int line = 0; line < rules.lineCount(); ++line) {
                _reach[into][static_cast<std::size_t>(line)] = static_cast<std::uint16_t>(_reach[into][static_cast<std::size_t>(line)] | reach[at][static_cast<std::size_t>(line)]);
            }
            const auto& cubes = rules.SpawnerCubes(sp);
            for (std::size_t k = s.released[at]; k < cubes.size(); ++k) ++_waitingAt[into][static_cast<std::size_t>(cubes[k])];
        }
        for (int sp = 0; sp < _spawners; ++sp) {
            for (std::size_t c = 0; c < kColorCount; ++c) _together.left[c] += _waitingAt[static_cast<std::size_t>(sp)][c];
        }
        _apart.left = _together.left;
        if (_shares) {
            _spawnersApart = spawners;
            _reachApart = reach;
            for (int sp = 0; sp < spawners; ++sp) {
                const auto& cubes = rules.SpawnerCubes(sp);
                for (std::size_t k = s.released[static_cast<std::size_t>(sp)]; k < cubes.size(); ++k) {
                    ++_waitingApart[static_cast<std::size_t>(sp)][static_cast<std::size_t>(cubes[k])];
                }
            }
        }
        for (int line = 0; line < rules.lineCount(); ++line) {
            int here = 0;
            for (int sp = 0; sp < _spawners; ++sp) here += __builtin_popcount(_reach[static_cast<std::size_t>(sp)][static_cast<std::size_t>(line)]);
            _mostWithinReach = std::max(_mostWithinReach, here);
        }
    }

    // The bound, or `enough` once every way of giving out lines costs at least that.
    int Moves(int enough) {
        if (_boats <= 0) return 0;
        _best = enough;
        _settled = false;
        Assign(0, 0u, 0u, 0, INT_MAX);
        if (!_settled) return 0;
        return std::max(0, _best);
    }

private:
    // Two ways to count, the larger holding. The drags that take single cubes out are drags
    // of their own, and a fill of a colour that no cube taken out has, nor a group nor a
    // spawner, is a drag of its own too (a cube taken out fills at most one cell of its own
    // colour on the way); or, for groups, the fills by drags less what groups share.
    //
    // A group's cubes fill for the group's drags: one drag that is counted among the outs
    // already, or one more. A cube in place (in a line given to its colour) fills nothing
    // else: it boards where it stands.
    //
    // `apart`: the spawners' cubes counted spawner by spawner (see ReleasedApart).
    int Cost(int outs, unsigned pieces, bool apart = false) const {
        int fills = 0;
        std::array<int, kBoundBoats> left{};  // per boat colour: fills no spawner makes, less the cubes taken out
        for (int i = 0; i < _colourCount; ++i) {
            auto c = static_cast<std::size_t>(_colours[static_cast<std::size_t>(i)]);
            int l = std::max(0, _fills[c] - (apart ? ReleasedApart(c) : Released(c)));
            fills += l;
            left[static_cast<std::size_t>(i)] = l - _outsOf[c];
        }
        if (_groupCount == 0) {
            int own = 0;
            for (int i = 0; i < _colourCount; ++i) own += std::max(0, left[static_cast<std::size_t>(i)]);
            return std::max({outs, fills - _shared, outs + own});
        }
        // What each group's cubes not in place can fill, by boat colour; the groups dragged out
        // fill for free.
        // (Only the groups' rows are cleared: this runs for every way of giving out lines.)
        std::array<std::array<int, kBoundBoats>, kRulesMaxLinkedCubes> can;
        for (int g = 0; g < _groupCount; ++g) can[static_cast<std::size_t>(g)].fill(0);
        for (int k = 0; k < _linkedCount; ++k) {
            const LinkedCube& cube = _linked[static_cast<std::size_t>(k)];
            if (cube.boatColour < 0 || _lineColour[static_cast<std::size_t>(cube.line)] == cube.colour) continue;
            ++can[static_cast<std::size_t>(cube.group)][static_cast<std::size_t>(cube.boatColour)];
        }
        std::array<int, kRulesMaxLinkedCubes> others;  // the groups not dragged out
        int otherCount = 0;
        for (int g = 0; g < _groupCount; ++g) {
            bool out = (pieces >> _groupLeader[static_cast<std::size_t>(g)]) & 1u;
            // Past a few groups, every one fills for free: fewer ways to weigh.
            if (out || _groupCount > kWeighedGroups) {
                for (int i = 0; i < _colourCount; ++i) left[static_cast<std::size_t>(i)] -= can[static_cast<std::size_t>(g)][static_cast<std::size_t>(i)];
            } else {
                others[static_cast<std::size_t>(otherCount++)] = g;
            }
        }
        int ownFills = INT_MAX;
        for (unsigned used = 0; used < (1u << otherCount); ++used) {
            int cost = __builtin_popcount(used);
            for (int i = 0; i < _colourCount; ++i) {
                int l = left[static_cast<std::size_t>(i)];
                for (int j = 0; j < otherCount; ++j) {
                    if ((used >> j) & 1u) l -= can[static_cast<std::size_t>(others[static_cast<std::size_t>(j)])][static_cast<std::size_t>(i)];
                }
                cost += std::max(0, l);
            }
            ownFills = std::min(ownFills, cost);
        }
        return std::max({outs, fills - _shared, outs + ownFills});
    }

    // How far from the spawner its released cubes may land (see BoardRules::SpawnerDistance),
    // now and later. A cube is let go when a piece leaves the spawner's cell and lands on the
    // nearest free cell: the spawner's cell itself or one as near, unless a group's cube takes
    // the cell as the group leaves it. For that the group must stand with one cube (a) on the
    // cell and move by as much as takes another (b) there, both placings on the board; the
    // cells the move leaves are free then, so the cube lands no farther than the nearest of
    // them. Groups keep their shape or split into parts of it, never grow, so their shapes now
    // bound every later move.
    double ReachOf(int sp) const {
        const int spawnerCell = _rules.SpawnerCell(sp);
        double reach = _rules.SpawnerDistance(sp, spawnerCell);
        const CellRef at = _rules.Ref(spawnerCell);
        const int linked = _rules.linkedCubeCount();
        // The cell of the group's cube m when cube `on` stands on the spawner's cell.
        auto placed = [&](int on, int m) {
            const CellRef from = _rules.Ref(_s.where[static_cast<std::size_t>(on)]);
            const CellRef to = _rules.Ref(_s.where[static_cast<std::size_t>(m)]);
            return _rules.CellNumber({at.line + to.line - from.line, at.cell + to.cell - from.cell});
        };
        for (int a = 1; a <= linked; ++a) {
            const int leader = _s.leader[static_cast<std::size_t>(a)];
            if (!leader) continue;
            auto member = [&](int m) { return _s.leader[static_cast<std::size_t>(m)] == leader; };
            bool fits = true;
            for (int m = 1; m <= linked && fits; ++m) fits = !member(m) || placed(a, m) >= 0;
            if (!fits) continue;
            for (int b = 1; b <= linked; ++b) {
                if (b == a || !member(b)) continue;
                bool moves = true;
                for (int m = 1; m <= linked && moves; ++m) moves = !member(m) || placed(b, m) >= 0;
                if (!moves) continue;
                // The cells left: placed with a on the cell, and not again with b on it.
                double nearest = -1.0;
                for (int m = 1; m <= linked; ++m) {
                    if (!member(m)) continue;
                    const int cell = placed(a, m);
                    bool again = false;
                    for (int n = 1; n <= linked && !again; ++n) again = member(n) && placed(b, n) == cell;
                    if (again) continue;
                    const double d = _rules.SpawnerDistance(sp, cell);
                    if (nearest < 0.0 || d < nearest) nearest = d;
                }
                reach = std::max(reach, nearest);
            }
        }
        return reach;
    }

    // The fills of the colour that spawners' cubes can make without a drag: a released cube
    // that boards where it landed. A spawner's cube lands only within its reach (see ReachOf),
    // so it fills without a drag only a cell there that needs filling. In a line's first use
    // that is one not holding the boat's colour now (one holding it needs no fill; if its cube
    // leaves and a released one takes its place, the cell is filled no more than before), and
    // each cell takes one boarding cube; spawners that share a cell count as one (see the
    // constructor), giving no more cubes of the colour than they hold. A line used again, which
    // one is not known, counts at most its fills (the shortest used line's: should it be
    // longer, its cells to fill grow as much as its cubes from spawners can) and no more than
    // the cells within reach in any one line; all uses again no more than the cubes left.
    // Each line given out adds at most its fills to the count, so the fills less the count
    // never shrink as lines are given out.
    int Released(std::size_t c) const {
        if (_anywhere) return _waiting[c];
        return _together.first[c] + std::min({_againFills[c], _together.left[c], _againReach[c]});
    }

    // The same, each spawner on its own even where reaches share a cell: its cubes fill no more
    // cells than its reach holds to fill, nor more than it holds. As sure a bound once every
    // boat has a line, but a shared cell then counts once per spawner, so it may grow faster
    // than the fills as lines are given out: only for the assignment's final cost.
    int ReleasedApart(std::size_t c) const {
        return _apart.first[c] + std::min({_againFills[c], _apart.left[c], _againReach[c]});
    }

    // `pieces`: the groups already counted among the outs; one drag takes a group out of every
    // line it stands in.
    void Assign(int boat, unsigned used, unsigned pieces, int outs, int shortestUsed) {
        int cost = Cost(outs, pieces);
        // The costs only grow, and every partial way goes on to a whole one (a later boat can
        // always take a line again).
        if (cost >= _best) {
            _settled = true;
            return;
        }
        if (boat == _boats) {
            if (_shares) cost = std::max(cost, Cost(outs, pieces, true));
            _best = std::min(_best, cost);
            _settled = true;
            return;
        }
        Colors colour = _rules.boats()[static_cast<std::size_t>(_s.boat + boat)];
        auto k = static_cast<std::size_t>(colour);
        for (int line = 0; line < _rules.lineCount(); ++line) {
            if ((used >> line) & 1u) continue;
            const LineCounts& c = _counts[static_cast<std::size_t>(line)];
            LineNeed need = NeedOf(c, colour);
            _fills[k] += need.fills;
            for (std::size_t d = 1; d < kColorCount; ++d) {
                if (d != k) _outsOf[d] += c.singlesOf[d];
            }
            _lineColour[static_cast<std::size_t>(line)] = colour;
            AddSlots(line, colour, 1);
            unsigned newPieces = need.wrongPieces & ~pieces;
            Assign(boat + 1, used | (1u << line), pieces | newPieces,
                   outs + need.wrongSingles + __builtin_popcount(newPieces), std::min(shortestUsed, c.cells));
            _lineColour[static_cast<std::size_t>(line)] = Colors::None;
            AddSlots(line, colour, -1);
            for (std::size_t d = 1; d < kColorCount; ++d) {
                if (d != k) _outsOf[d] -= c.singlesOf[d];
            }
            _fills[k] -= need.fills;
        }
        // Again a line an earlier boat took: the shortest is the cheapest to fill.
        if (boat > 0 && shortestUsed != INT_MAX) {
            _fills[k] += shortestUsed;
            _againFills[k] += shortestUsed;
            const int reach = std::min(shortestUsed, _mostWithinReach);
            _againReach[k] += reach;
            Assign(boat + 1, used, pieces, outs, shortestUsed);
            _againReach[k] -= reach;
            _againFills[k] -= shortestUsed;
            _fills[k] -= shortestUsed;
        }
    }

    const BoardRules& _rules;
    const BoardState& _s;
    const std::vector<LineCounts>& _counts;
    const std::array<int, kColorCount>& _waiting;
    std::array<int, kColorCount> _fills{};
    std::array<int, kColorCount> _outsOf{};      // single cubes taken out, by colour
    // The linked cubes: their group, line and colour.
    struct LinkedCube {
        int group = 0;
        int line = 0;
        Colors colour = Colors::None;
        int boatColour = -1;  // its colour's place among the boats' colours, -1 when none
    };
    static constexpr int kWeighedGroups = 4;
    std::array<LinkedCube, kRulesMaxLinkedCubes> _linked{};
    int _linkedCount = 0;
    std::array<int, kRulesMaxLinkedCubes> _groupLeader{};  // per group
    int _groupCount = 0;
    std::array<Colors, 32> _lineColour{};  // per line: the colour of the boat it is given to first

    static constexpr int kMaxLines = 32;
    // The cells of the line within each spawner's reach that need filling for the colour,
    // counted in (or, with -1, out again) as the line is given to a boat of the colour.
    void AddSlots(int line, Colors colour, int sign) {
        AddSlotsTo(_reach, _spawners, _waitingAt, line, colour, sign, _together);
        if (_shares) AddSlotsTo(_reachApart, _spawnersApart, _waitingApart, line, colour, sign, _apart);
    }
    using Reach = std::array<std::array<std::uint16_t, kMaxLines>, kRulesMaxSpawners>;  // per line: a bit per cell
    using PerSpawner = std::array<std::array<int, kColorCount>, kRulesMaxSpawners>;
    // Per spawner and colour, the cells to fill within reach; per colour, the cubes that can
    // fill them (kept as the cells change: this runs for every way of giving out lines) and
    // the cubes left over.
    struct Slots {
        PerSpawner cells{};
        std::array<int, kColorCount> first{};
        std::array<int, kColorCount> left{};
    };
    void AddSlotsTo(const Reach& reach, int spawners, const PerSpawner& waiting, int line, Colors colour, int sign,
                    Slots& slots) const {
        auto k = static_cast<std::size_t>(colour);
        const auto& cells = _rules.LineCells(line);
        for (int sp = 0; sp < spawners; ++sp) {
            auto at = static_cast<std::size_t>(sp);
            int added = 0;
            for (unsigned bits = reach[at][static_cast<std::size_t>(line)]; bits != 0; bits &= bits - 1) {
                std::uint8_t v = _s.cells[static_cast<std::size_t>(cells[static_cast<std::size_t>(__builtin_ctz(bits))])];
                if (!v || CubeColour(v) != colour) added += sign;
            }
            if (added == 0) continue;
            int before = std::min(waiting[at][k], slots.cells[at][k]);
            slots.cells[at][k] += added;
            int after = std::min(waiting[at][k], slots.cells[at][k]);
            slots.first[k] += after - before;
            slots.left[k] -= after - before;
        }
    }
    // Spawners' cubes, those that share a cell as one: what each holds and where it can fill.
    bool _anywhere = false;
    int _spawners = 0;
    Reach _reach{};
    // Each spawner on its own, when some share a cell.
    bool _shares = false;
    int _spawnersApart = 0;
    Reach _reachApart{};
    PerSpawner _waitingApart{};
    Slots _apart;
    PerSpawner _waitingAt{};
    Slots _together;
    std::array<int, kColorCount> _againFills{};         // fills of lines used again
    std::array<int, kColorCount> _againReach{};         // of those, the most a spawner's cube can reach
    int _mostWithinReach = 0;                           // cells within reach in any one line
    int _boats = 0;
    std::array<Colors, kBoundBoats> _colours{};  // of those boats, each once
    int _colourCount = 0;
    int _shared = 0;
    int _best = INT_MAX;
    bool _settled = false;  // some way of giving out lines was costed, whole or cut short
};

}  // namespace

// The lower bound: a line can only close for the active boat once every cube of another
// colour in it has been dragged out, one drag per single cube or group, and every cell not
// holding the boat's colour has been filled; a move does at most so much of that. The counting
// bound above looks at the next boats together (it costs the most to work out, so the passes
// that look for wins rather than prove them go without); the larger of the two holds. The guide adds
// what filling each line takes for the active boat and the next few, each on its own line.
// A colour whose boats need more cubes than the board and spawners hold makes the position dead.
namespace {

// What the board and the spawners hold, colour by colour.
struct CubeSupply {
    std::array<int, kColorCount> waiting{};  // in the spawners
    std::array<int, kColorCount> onBoard{};
    std::array<int, kColorCount> available{};  // both
    bool anyWaiting = false;
};

CubeSupply SupplyOf(const BoardRules& rules, const BoardState& state) {
    CubeSupply supply;
    supply.waiting = rules.WaitingByColour(state);
    for (int w : supply.waiting) supply.anyWaiting = supply.anyWaiting || w > 0;
    for (int i = 0; i < rules.cellCount(); ++i) {
        if (std::uint8_t v = state.cells[static_cast<std::size_t>(i)]) ++supply.onBoard[static_cast<std::size_t>(CubeColour(v))];
    }
    for (std::size_t c = 0; c < kColorCount; ++c) supply.available[c] = supply.waiting[c] + supply.onBoard[c];
    return supply;
}

bool OutOfCubes(const BoardRules& rules, const BoardState& state, int shortestLine, const CubeSupply& supply) {
    const auto& boats = rules.boats();
    std::array<int, kColorCount> needed{};
    for (std::size_t b = state.boat; b < boats.size(); ++b) needed[static_cast<std::size_t>(boats[b])] += shortestLine;
    for (std::size_t c = 0; c < kColorCount; ++c) {
        if (needed[c] > supply.available[c]) return true;
    }
    return false;
}

// Each boat from the active one to lastBoat takes the free line cheapest to fill for it; adds
// their costs to the guide and sets the active boat's fewest moves. False when the active boat
// has no line left (the position is dead).
bool PlanBoats(const BoardRules& rules, const BoardState& state, int shortestLine, const EstimateDepth& depth,
               const std::vector<LineCounts>& counts, const CubeSupply& supply, std::size_t lastBoat,
               Estimate& estimate) {
    const auto& boats = rules.boats();
    int progress = MostProgressPerMove(rules, state, supply.anyWaiting);
    std::uint64_t usedLines = 0;
    for (std::size_t b = state.boat; b < lastBoat; ++b) {
        Colors colour = boats[b];
        const auto ofColour = static_cast<std::size_t>(colour);
        int bestLine = -1;
        int bestGuide = INT_MAX;
        int fewestMoves = INT_MAX;
        for (int line = 0; line < rules.lineCount(); ++line) {
            const LineCounts& lineCounts = counts[static_cast<std::size_t>(line)];
            if ((usedLines >> line) & 1u) continue;
            if (supply.available[ofColour] < lineCounts.cells) continue;
            LineNeed need = NeedOf(lineCounts, colour);
            int atLeast = std::max(need.drags, (need.drags + need.fills + progress - 1) / progress);
            if (b == state.boat) fewestMoves = std::min(fewestMoves, atLeast);
            // Fills the board's own cubes cannot make come from the spawners, each costing the
            // leavings of its spawner's cell it takes beyond its own.
            int guide = need.guide;
            int fromSpawners = need.fills - (supply.onBoard[ofColour] - lineCounts.cubesOf[ofColour]);
            if (depth.spawnerRows && fromSpawners > 0) {
                guide += std::max(0, LeavingsToRelease(rules, state, colour, fromSpawners) - fromSpawners);
            }
            if (guide < bestGuide) {
                bestGuide = guide;
                bestLine = line;
            }
        }
        if (bestLine < 0) {
            // Every line is spoken for by an earlier boat: it will be free again by then.
            if (b == state.boat) return false;
            estimate.guide += shortestLine;
            continue;
        }
        if (b == state.boat) estimate.lowerBound = std::max(1, fewestMoves);
        estimate.guide += bestGuide;
        if (bestLine < 64) usedLines |= std::uint64_t{1} << bestLine;
    }
    return true;
}

}  // namespace

Estimate Evaluate(const BoardRules& rules, const BoardState& state, int shortestLine, const EstimateDepth& depth,
                  std::vector<LineCounts>& counts) {
    Estimate estimate;
    const auto& boats = rules.boats();
    CubeSupply supply = SupplyOf(rules, state);
    if (OutOfCubes(rules, state, shortestLine, supply)) {
        estimate.isDead = true;
        return estimate;
    }
    CountLines(rules, state, counts);
    std::size_t lastBoat = std::min(boats.size(), state.boat + 1 + static_cast<std::size_t>(depth.guideBoats));
    if (!PlanBoats(rules, state, shortestLine, depth, counts, supply, lastBoat, estimate)) {
        estimate.isDead = true;
        return estimate;
    }
    estimate.guide += static_cast<int>(boats.size() - lastBoat) * shortestLine;
    if (depth.countingBound && rules.lineCount() <= 32 && estimate.lowerBound < depth.enough) {
        estimate.lowerBound = std::max(estimate.lowerBound, CountingBound(rules, state, counts, supply.waiting).Moves(depth.enough));
    }
    // Lines planned for later boats count cubes that the active boat may need as well, so a
    // line closing can raise their part of the guide; for the first pass, which dives for a
    // win, each boat still to sail weighs more, so that closing a line always reads as progress.
    int boatsLeft = static_cast<int>(boats.size()) - state.boat;
    estimate.diveGuide = estimate.guide + boatsLeft * 2 * shortestLine;
    return estimate;
}

}  // namespace quayside
