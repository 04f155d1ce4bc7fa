#include "flow/level_solver.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <queue>
#include <utility>

#include "flow/board_geometry.h"
#include "flow/solver_estimate.h"

namespace quayside {
namespace {

// ---- Positions, packed ----

// A position kept by the search, in as few bits as the level needs: each cell's content as a
// code among those the level can show (free, the colours its cubes come in, each linked cube),
// then the groups' leaders, the spawners' counts and the boat. `where` follows from the cells.
// The search keeps millions of these, so their size is what bounds it.
class Packer {
public:
    explicit Packer(const BoardRules& rules)
        : _cells(rules.cellCount()), _linked(rules.linkedCubeCount()), _spawners(rules.spawnerCount()) {
        _code.fill(-1);
        auto add = [&](std::uint8_t v) {
            if (_code[v] >= 0) return;
            _code[v] = static_cast<std::int16_t>(_values.size());
            _values.push_back(v);
        };
        add(0);
        // Cubes keep their colour and a linked cube its id, or none once single again; the
        // spawners' cubes land single.
        const BoardState start = rules.Start();
        for (int i = 0; i < _cells; ++i) {
            std::uint8_t v = start.cells[static_cast<std::size_t>(i)];
            add(v);
            add(static_cast<std::uint8_t>(v & 0xF));
        }
        for (int sp = 0; sp < _spawners; ++sp) {
            for (Colors c : rules.SpawnerCubes(sp)) add(static_cast<std::uint8_t>(c));
        }
        _cellBits = BitsFor(_values.size() - 1);
        _leaderBits = BitsFor(static_cast<std::size_t>(_linked));
        for (int sp = 0; sp < _spawners; ++sp) _spawnerBits.push_back(BitsFor(rules.SpawnerCubes(sp).size()));
        _boatBits = BitsFor(rules.boats().size());
        int bits = _cells * _cellBits + _linked * _leaderBits + _boatBits;
        for (int b : _spawnerBits) bits += b;
        _size = static_cast<std::size_t>((bits + 7) / 8);
    }
    std::size_t size() const { return _size; }

    void Pack(const BoardState& s, std::uint8_t* out) const {
        Writer w{out};
        for (int i = 0; i < _cells; ++i) w.Put(static_cast<unsigned>(_code[s.cells[static_cast<std::size_t>(i)]]), _cellBits);
        for (int id = 1; id <= _linked; ++id) w.Put(s.leader[static_cast<std::size_t>(id)], _leaderBits);
        for (int sp = 0; sp < _spawners; ++sp) w.Put(s.released[static_cast<std::size_t>(sp)], _spawnerBits[static_cast<std::size_t>(sp)]);
        w.Put(s.boat, _boatBits);
        w.Flush();
    }
    BoardState Unpack(const std::uint8_t* in) const {
        BoardState s;
        Reader r{in};
        for (int i = 0; i < _cells; ++i) s.cells[static_cast<std::size_t>(i)] = _values[r.Get(_cellBits)];
        for (int id = 1; id <= _linked; ++id) s.leader[static_cast<std::size_t>(id)] = static_cast<std::uint8_t>(r.Get(_leaderBits));
        for (int sp = 0; sp < _spawners; ++sp) s.released[static_cast<std::size_t>(sp)] = static_cast<std::uint8_t>(r.Get(_spawnerBits[static_cast<std::size_t>(sp)]));
        s.boat = static_cast<std::uint8_t>(r.Get(_boatBits));
        for (int i = 0; i < _cells; ++i) {
            if (int id = LinkId(s.cells[static_cast<std::size_t>(i)])) s.where[static_cast<std::size_t>(id)] = static_cast<std::uint8_t>(i);
        }
        return s;
    }
    std::uint64_t Hash(const std::uint8_t* key) const {
        std::uint64_t h = 1469598103934665603ull;  // FNV-1a
        for (std::size_t i = 0; i < size(); ++i) {
            h ^= key[i];
            h *= 1099511628211ull;
        }
        // FNV's low bits are weak, and the table indexes by them.
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return h;
    }

private:
    static int BitsFor(std::size_t largest) {
        int bits = 0;
        while ((std::size_t{1} << bits) <= largest) ++bits;
        return bits;
    }
    struct Writer {
        std::uint8_t* out;
        std::uint32_t pending = 0;
        int count = 0;
        void Put(unsigned value, int bits) {
            pending |= value << count;
            count += bits;
            while (count >= 8) {
                *out++ = static_cast<std::uint8_t>(pending);
                pending >>= 8;
                count -= 8;
            }
        }
        void Flush() {
            if (count > 0) *out = static_cast<std::uint8_t>(pending);
        }
    };
    struct Reader {
        const std::uint8_t* in;
        std::uint32_t pending = 0;
        int count = 0;
        unsigned Get(int bits) {
            while (count < bits) {
                pending |= static_cast<std::uint32_t>(*in++) << count;
                count += 8;
            }
            unsigned value = pending & ((1u << bits) - 1u);
            pending >>= bits;
            count -= bits;
            return value;
        }
    };

    int _cells;
    int _linked;
    int _spawners;
    std::array<std::int16_t, 256> _code{};  // per content byte: its code, -1 when the level cannot show it
    std::vector<std::uint8_t> _values;      // per code: the content byte
    int _cellBits = 0;
    int _leaderBits = 0;
    std::vector<int> _spawnerBits;
    int _boatBits = 0;
    std::size_t _size = 0;
};

// A position reached, with what its estimate said: every position is estimated once a pass, and
// before the proof one the bound cut off stays in the table, so reaching it again costs a
// look-up, not an estimate. The proof cuts off nearly everything it reaches and lets those go.
struct Node {
    int parent = -1;
    float seconds = 0.0f;
    std::uint16_t moves = 0;
    std::uint8_t from = 0;
    std::uint8_t to = 0;
    std::uint16_t order = 0;      // the guide the pass orders by
    std::uint8_t lowerBound = 0;  // the estimate's, at most 255 (less is still a bound)
    bool isDead = false;          // the estimate's
    bool isCut = false;           // cut off by the bound or the budgets: never searched on
    // The move that reached it let no spawner go and boarded no line; and it moved a single cube.
    bool isQuiet = false;
    bool wasSingle = false;
    bool wasExpanded = false;  // the proof's: a part of its moves was made (see Expand)
};

// The nodes and their packed positions, in chunks, so the store grows without copying what it
// holds or keeping room it may never use.
class PositionStore {
public:
    explicit PositionStore(std::size_t keySize) : _keySize(keySize) {}

    int size() const { return _size; }
    Node& node(int index) { return _nodes[Chunk(index)][Offset(index)]; }
    const Node& node(int index) const { return _nodes[Chunk(index)][Offset(index)]; }
    std::uint8_t* key(int index) { return _keys[Chunk(index)].get() + Offset(index) * _keySize; }
    const std::uint8_t* key(int index) const { return _keys[Chunk(index)].get() + Offset(index) * _keySize; }

    // Room for one more at the end; Drop takes it back.
    int Append() {
        if (Chunk(_size) == _nodes.size()) {
            _nodes.push_back(std::make_unique<Node[]>(kChunk));
            _keys.push_back(std::make_unique<std::uint8_t[]>(kChunk * _keySize));
        }
        return _size++;
    }
    void DropLast() { --_size; }
    void Clear() {
        _nodes.clear();
        _keys.clear();
        _size = 0;
    }

private:
    static constexpr std::size_t kChunk = 4096;
    static std::size_t Chunk(int index) { return static_cast<std::size_t>(index) / kChunk; }
    static std::size_t Offset(int index) { return static_cast<std::size_t>(index) % kChunk; }

    std::size_t _keySize;
    int _size = 0;
    std::vector<std::unique_ptr<Node[]>> _nodes;
    std::vector<std::unique_ptr<std::uint8_t[]>> _keys;
};

// Positions seen, each pointing at the node that reached it best: open addressing on the
// position's hash, the positions themselves kept in the store. A slot keeps its hash's low half,
// so growing the table moves slots without hashing positions again (no long pause in a frame).
class PositionTable {
public:
    struct Slot {
        std::uint32_t hash = 0;
        int index = -1;  // -1: empty
    };

    // The slot of the position: the one holding it, or the empty one where it would go.
    Slot& Find(const PositionStore& store, std::size_t keySize, const std::uint8_t* key, std::uint64_t hash) {
        // Up to three quarters full: probes stay short, and the table is a good part of the memory.
        if (_slots.empty() || (_used + 1) * 4 > _slots.size() * 3) Grow();
        std::size_t mask = _slots.size() - 1;
        auto low = static_cast<std::uint32_t>(hash);
        for (std::size_t i = low & mask;; i = (i + 1) & mask) {
            Slot& slot = _slots[i];
            if (slot.index < 0) return slot;
            if (slot.hash == low && std::equal(key, key + keySize, store.key(slot.index))) return slot;
        }
    }
    void Fill(Slot& slot, std::uint64_t hash, int index) {
        if (slot.index < 0) ++_used;
        slot = {static_cast<std::uint32_t>(hash), index};
    }
    void Clear() {
        _slots = {};
        _used = 0;
    }

private:
    void Grow() {
        std::vector<Slot> old = std::move(_slots);
        _slots.assign(std::max<std::size_t>(1024, old.size() * 2), Slot{});
        std::size_t mask = _slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.index < 0) continue;
            std::size_t i = slot.hash & mask;
            while (_slots[i].index >= 0) i = (i + 1) & mask;
            _slots[i] = slot;
        }
    }

    std::vector<Slot> _slots;
    std::size_t _used = 0;
};

// An entry of the open list: its order in one word (the priority, then a tie-break), then the
// newest first.
struct Open {
    std::uint32_t order = 0;
    int index = 0;
    static Open Of(int priority, int tie, int index) {
        auto clamp = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 0xFFFF)); };
        return {clamp(priority) << 16 | clamp(tie), index};
    }
    int priority() const { return static_cast<int>(order >> 16); }
    // The queue pops its greatest: the lowest order, then the newest.
    bool operator<(const Open& o) const {
        if (order != o.order) return order > o.order;
        return index < o.index;
    }
};

}  // namespace

// A first pass follows the guide, leaning towards closing lines, and stops at its first win; a
// second follows the plain guide for shorter wins; a third, A* on the moves with the lower
// bound, spends the rest of the work on the proof. Any pass running out of positions before its
// work does has searched everything: the win it holds is the shortest, or there is none.
constexpr int kLookingPositions = 800000;

struct LevelSearch::Impl {
    Impl(const LevelData& level, const SolverLimits& limits) : limit(limits), rulesHolder(BoardRules::FromLevel(level)) {
        if (level.boatColors.empty()) {
            result.outcome = SolveOutcome::Solved;
            result.isFewest = true;
            done = true;
            return;
        }
        if (!rulesHolder) {
            result.outcome = SolveOutcome::TooLarge;
            done = true;
            return;
        }
        rules = &*rulesHolder;
        packer.emplace(*rules);
        store.emplace(packer->size());
        shortestLine = INT_MAX;
        for (int line = 0; line < rules->lineCount(); ++line) {
            shortestLine = std::min(shortestLine, static_cast<int>(rules->LineCells(line).size()));
        }
        moveLimit = SolverMoveLimit(level.moveCount);
        secondsLimit = level.levelTimeBySeconds;
        Begin();
    }

    void Begin() {
        start = rules->Start();
        int boardings = 0;
        PlayOutcome r = rules->Settle(start, boardings);
        startSeconds = kSolverStartSeconds + static_cast<float>(boardings) * kSolverBoardingSeconds;
        if (r == PlayOutcome::Won) {
            bool inTime = secondsLimit <= 0.0f || startSeconds <= secondsLimit;
            result.outcome = inTime ? SolveOutcome::Solved : SolveOutcome::Unwinnable;
            result.estimatedSeconds = startSeconds;
            result.isFewest = inTime;
            done = true;
            return;
        }
        if (r != PlayOutcome::Settled) {
            result.outcome = SolveOutcome::Unwinnable;
            done = true;
            return;
        }
        StartPass(Pass::Dive);
    }

    // The passes in turn, each with its share of the work: the dive for a first win, a second
    // dive with the other guide when the first finds none (each guide runs into dead ends on
    // some boards that the other gets through), the guided pass for shorter wins, A* for the
    // proof.
    enum class Pass { Dive, OtherDive, Guided, Proof };

    // For a first win only, the guide plans lines as far ahead as the caller asks. Otherwise it
    // looks three boats ahead, which leads the passes to shorter wins; the proof needs the full
    // bound.
    // A position reached in `moves` is cut off once its bound reaches what is left of the
    // best win or of the move budget, so the proof's bound need not go beyond that.
    // A part of the proof's expansion (see Expand) keeps only the positions whose whole bound
    // stays under `partAt`, and for the rest needs no more than that.
    EstimateDepth Depth(int moves, int partAt = INT_MAX) const {
        if (limit.firstWinOnly) return {limit.guideBoats, false, spawnerRows};
        const int cutAt = std::min({bestMoves, moveLimit == INT_MAX ? INT_MAX : moveLimit + 1, partAt});
        return {3, pass == Pass::Proof, spawnerRows, cutAt == INT_MAX ? INT_MAX : std::max(0, cutAt - moves)};
    }

    // A first win only: the dive has all the work. Otherwise the dive has a quarter; without a
    // win by then the other dive goes on to three quarters; of what is left after the first win,
    // the guided pass takes a third and the proof the rest.
    int WorkLimit() const { return passEnd; }

    void StartPass(Pass next) {
        // Each pass starts afresh; what the last one kept is let go, not kept for reuse.
        store->Clear();
        table.Clear();
        open = {};
        stoppedShort = false;
        pass = next;
        // The passes before the proof share at most kLookingPositions; a larger limit goes to
        // the proof, which is what it is for.
        const int all = std::min(limit.maxPositions, kLookingPositions);
        if (limit.firstWinOnly || pass == Pass::Proof) {
            passEnd = limit.maxPositions;
        } else if (pass == Pass::Dive) {
            passEnd = all / 4;
        } else if (pass == Pass::OtherDive) {
            passEnd = all / 4 * 3;
        } else {
            passEnd = tries + (all - tries) / 3;
        }
        // The guided pass and the proof keep the guide of the dive that won.
        if (pass == Pass::Dive) spawnerRows = limit.weighSpawnerRows;
        if (pass == Pass::OtherDive) spawnerRows = !limit.weighSpawnerRows;
        // Without a win yet, the guided pass keeps leaning towards closing lines.
        isDiving = pass == Pass::Dive || pass == Pass::OtherDive || (pass == Pass::Guided && bestMoves == INT_MAX);
        Node node;
        node.seconds = startSeconds;
        SetEstimate(Evaluate(*rules, start, shortestLine, Depth(0), counts), node);
        if (!node.isDead && Fits(0, startSeconds, node.lowerBound, start.boat)) Keep(Reserve(start, node), node);
    }

    // Advances by about `work` positions; true once finished.
    bool Advance(int work) {
        int stopAt = tries + std::max(1, work);
        while (!done && tries < stopAt) {
            if (limit.firstWinOnly && bestMoves != INT_MAX) {
                Finish(false);
                break;
            }
            if (open.empty() && !stoppedShort) {
                // Searched everything this pass holds: a proof either way.
                Finish(true);
                break;
            }
            int workLimit = WorkLimit();
            if (pass == Pass::Proof && limit.maxKept > 0 && store->size() >= limit.maxKept) {
                Finish(false);
                break;
            }
            if (tries >= workLimit) {
                if (pass == Pass::Proof) {
                    Finish(false);
                    break;
                }
                bool won = bestMoves != INT_MAX;
                StartPass(pass == Pass::Dive && !won ? Pass::OtherDive : pass == Pass::Guided || !won ? Pass::Proof : Pass::Guided);
                continue;
            }
            if ((pass == Pass::Dive || pass == Pass::OtherDive) && bestMoves != INT_MAX) {
                StartPass(Pass::Guided);
                continue;
            }
            Open top = open.top();
            open.pop();
            // A* pops in order of the bound: nothing left can beat the best.
            if (pass == Pass::Proof && top.priority() >= bestMoves) {
                open = {};
                continue;
            }
            if (IsStale(top.index)) continue;
            Expand(top.index, workLimit, top.priority());
        }
        return done;
    }

    void Finish(bool exhausted) {
        done = true;
        result.positions = std::min(tries, limit.maxPositions);
        result.expanded = expanded;
        result.deadEnds = deadEnds;
        if (bestMoves == INT_MAX) {
            result.outcome = exhausted ? SolveOutcome::Unwinnable : SolveOutcome::GaveUp;
        } else {
            result.outcome = SolveOutcome::Solved;
            result.isFewest = exhausted;
            result.estimatedSeconds = bestSeconds;
            result.moves = bestPath;
        }
        store->Clear();
        table.Clear();
        open = {};
    }

    // The proof expands a position in parts (partial expansion): it keeps the moves whose bound
    // on the whole sequence is no more than the position's priority, and puts the position back
    // at the least bound of the rest, to make the others when A* gets there. The positions kept
    // are then about those A* searches on, rather than every one it reaches (some fifty each
    // on the large boards); the moves are made again at each part, but the parts before the last
    // are of positions that are far fewer. A move left for later needs its bound worked out only
    // far enough to show that it goes past the part, which halves the time of the estimates.
    void Expand(int index, int workLimit, int priority) {
        const BoardState from = packer->Unpack(store->key(index));
        const Node parent = store->node(index);
        const bool inParts = pass == Pass::Proof;
        int later = INT_MAX;  // the least bound of the moves left for a later part
        const int moves = parent.moves + 1;
        const int cellCount = rules->cellCount();
        // Once a win is in hand, the search for shorter ones leaves out moves that only reorder
        // or lengthen sequences it tries anyway: see IsReorder. The dives for a first win keep
        // every move, so the automatic player's plans and the first wins stay as they were.
        const bool reduces = (pass == Pass::Guided || pass == Pass::Proof) && !limit.firstWinOnly && limit.reduceOrders &&
                             parent.parent >= 0 && parent.isQuiet;
        bool leadsOn = false;
        for (int a = 0; a < cellCount; ++a) {
            std::uint8_t v = from.cells[static_cast<std::size_t>(a)];
            if (!v || !rules->IsLeader(from, a)) continue;
            bool single = LinkId(v) == 0 || from.leader[static_cast<std::size_t>(LinkId(v))] == 0;
            for (int b = 0; b < cellCount; ++b) {
                if (b == a || (single && from.cells[static_cast<std::size_t>(b)])) continue;
                if (reduces && (IsReorder(from, parent, a, b, single) || RefillsWithTheSame(from, parent, a, b, single))) continue;
                if (tries >= workLimit) {
                    // Moves left untried: an empty list of positions is then no proof. (The
                    // dives for a first win keep what they did.)
                    stoppedShort = !limit.firstWinOnly;
                    return;
                }
                ++tries;
                BoardState next = from;
                if (rules->Drop(next, a, b) != DropOutcome::Played) continue;
                bool lets = !std::equal(from.released.begin(), from.released.begin() + rules->spawnerCount(), next.released.begin());
                // The same piece again, straight after a quiet move of it (rule one below).
                if (reduces && a == parent.to && !lets) continue;
                int boardings = 0;
                PlayOutcome r = rules->Settle(next, boardings);
                if (r == PlayOutcome::Lost || r == PlayOutcome::Unsure) continue;
                float after = parent.seconds + DragSecondsBetween(a, b) + static_cast<float>(boardings) * kSolverBoardingSeconds;
                if (r == PlayOutcome::Won) {
                    leadsOn = true;
                    RecordWin(index, a, b, moves, after);
                    continue;
                }
                Node node;
                node.parent = index;
                node.moves = static_cast<std::uint16_t>(moves);
                node.seconds = after;
                node.from = static_cast<std::uint8_t>(a);
                node.to = static_cast<std::uint8_t>(b);
                node.isQuiet = !lets && boardings == 0;
                node.wasSingle = single;
                // A position reached as well before needs nothing more: most are. One reached
                // before at all keeps its estimate.
                int added = Reserve(next, node);
                if (added < 0) {
                    if (!store->node(reservedSlot->index).isCut) leadsOn = true;
                    continue;
                }
                // A known position's estimate serves: one whose counting bound stopped short
                // (see EstimateDepth::enough) was cut off or left for a later part, and the proof
                // keeps none of those (past the 255 a node holds, working it out again would give
                // the same).
                if (reservedSlot->index >= 0) {
                    CopyEstimate(store->node(reservedSlot->index), node);
                } else {
                    SetEstimate(Evaluate(*rules, next, shortestLine, Depth(moves, inParts ? priority + 1 : INT_MAX), counts), node);
                }
                if (node.isDead || !Fits(moves, after, node.lowerBound, next.boat)) {
                    node.isCut = true;
                    // The proof cuts off nearly all it reaches; keeping those would take most of
                    // its memory, for a look-up instead of an estimate when one is reached again.
                    if (pass == Pass::Proof) {
                        store->DropLast();
                        continue;
                    }
                    Keep(added, node);
                    continue;
                }
                leadsOn = true;
                if (inParts && moves + node.lowerBound > priority) {
                    later = std::min(later, moves + node.lowerBound);
                    store->DropLast();
                    continue;
                }
                Keep(added, node);
            }
        }
        // Counted once, at the first part, which tries every move.
        if (!parent.wasExpanded) {
            store->node(index).wasExpanded = true;
            ++expanded;
            if (!leadsOn) ++deadEnds;
        }
        if (later != INT_MAX) {
            open.push(Open::Of(later, parent.lowerBound * 64 + std::min<int>(63, parent.order), index));
        }
    }

    // Three rules leave out moves after a quiet one (it let no spawner go and boarded no line),
    // each because another sequence the proof tries as well reaches the same position in no
    // more moves and no more time. The proof stays exact even though the table keeps only the
    // first way to each position: each move left out at a position is stood in for by moves
    // from its parent, reached by fewer moves (rules one and three), or by the same moves but from a
    // later cell (rule two), so following stand-ins always ends, at a move that is tried. A
    // stand-in that passes through a position the bound cuts off is cut off itself, rightly:
    // the bound holds there too.
    //
    // Rule one: the piece just moved quietly from p to q is not moved again from q to r when
    // that lets no spawner go either. Moving it from p to r at once leaves the same board (or,
    // when r is p, the board before both), one move sooner and no slower (a drag's time grows
    // no faster than its length, and the straight way is no longer).
    //
    // Rule two (IsReorder): after a quiet move X of a single cube from p to q, a move Y of
    // another single cube from c to d is left out when c comes before p in the board's order,
    // d is not p, Y lets no spawner go, and Y played first would board no line. Then Y first
    // and X after are both quiet plays leaving the same board in the same moves and time, and
    // that order is the one the proof tries.
    bool IsReorder(const BoardState& s, const Node& last, int c, int d, bool single) const {
        if (!single || !last.wasSingle || c >= last.from || d == last.from) return false;
        if (rules->NextRelease(s, rules->SpawnerOn(c)) != Colors::None) return false;
        // Y played before X: only d's line gains a cube, so only it could close.
        Colors boat = rules->boats()[s.boat];
        std::uint8_t moved = s.cells[static_cast<std::size_t>(c)];
        if (CubeColour(moved) != boat) return true;
        for (int cell : rules->LineCells(rules->LineOf(d))) {
            std::uint8_t content = cell == c || cell == last.to ? std::uint8_t{0}
                                   : cell == d                 ? moved
                                   : cell == last.from         ? s.cells[last.to]
                                                               : s.cells[static_cast<std::size_t>(cell)];
            if (content == 0 || CubeColour(content) != boat) return true;
        }
        return false;
    }

    // Rule three: after a quiet move of a single cube from p to q, a single cube of the same
    // colour is not moved from c into p. Moving it from c to q at once leaves the same board,
    // spawners and all (the cells free when anything lands are the same), one move sooner and
    // no slower.
    bool RefillsWithTheSame(const BoardState& s, const Node& last, int c, int d, bool single) const {
        return single && last.wasSingle && d == last.from &&
               CubeColour(s.cells[static_cast<std::size_t>(c)]) == CubeColour(s.cells[last.to]);
    }

    float DragSecondsBetween(int from, int to) const {
        BoardPoint a = rules->Point(from);
        BoardPoint b = rules->Point(to);
        return SolverDragSeconds(std::hypot(a.x - b.x, a.z - b.z));
    }

    // Whether a position can still lead to a win that beats the best so far within the budgets.
    bool Fits(int moves, float seconds, int lowerBound, int boat) const {
        if (moves + lowerBound >= bestMoves || moves + lowerBound > moveLimit) return false;
        if (secondsLimit <= 0.0f) return true;
        int boatsLeft = static_cast<int>(rules->boats().size()) - boat;
        float least = seconds + static_cast<float>(lowerBound) * kSolverDragSeconds +
                      static_cast<float>(boatsLeft) * kSolverBoardingSeconds;
        return least <= secondsLimit;
    }

    void RecordWin(int parent, int a, int b, int moves, float seconds) {
        if (moves > moveLimit) return;
        if (secondsLimit > 0.0f && seconds > secondsLimit) return;
        if (moves > bestMoves || (moves == bestMoves && seconds >= bestSeconds)) return;
        bestMoves = moves;
        bestSeconds = seconds;
        bestPath = {SolverMove{rules->Ref(a), rules->Ref(b)}};
        for (int at = parent; at >= 0 && store->node(at).parent >= 0; at = store->node(at).parent) {
            const Node& node = store->node(at);
            bestPath.push_back({rules->Ref(node.from), rules->Ref(node.to)});
        }
        std::reverse(bestPath.begin(), bestPath.end());
    }

    // Whether a reached the same position at least as well as b: in no more moves and, under a
    // time budget, in no more time. (Without one, time only breaks ties between equal wins.)
    bool Dominates(const Node& a, const Node& b) const {
        return a.moves <= b.moves && (secondsLimit <= 0.0f || a.seconds <= b.seconds + 1e-4f);
    }

    // A node is stale once the table holds another for its position that does as well.
    bool IsStale(int index) {
        const std::uint8_t* key = store->key(index);
        int known = table.Find(*store, packer->size(), key, packer->Hash(key)).index;
        return known != index && known >= 0 && Dominates(store->node(known), store->node(index));
    }

    // What the pass keeps of an estimate: the bound, and the guide it orders by.
    void SetEstimate(const Estimate& estimate, Node& node) const {
        node.isDead = estimate.isDead;
        node.lowerBound = static_cast<std::uint8_t>(std::clamp(estimate.lowerBound, 0, 255));
        int guide = estimate.guide;
        if (pass == Pass::Dive || pass == Pass::OtherDive || (pass == Pass::Guided && isDiving)) guide = estimate.diveGuide;
        node.order = static_cast<std::uint16_t>(std::clamp(guide, 0, 0xFFFF));
    }
    static void CopyEstimate(const Node& known, Node& node) {
        node.isDead = known.isDead;
        node.lowerBound = known.lowerBound;
        node.order = known.order;
    }

    // Room for the position at the end of the store, unless the table holds it reached as well
    // (-1). The room is the last until Keep or DropLast.
    int Reserve(const BoardState& s, const Node& node) {
        int index = store->Append();
        std::uint8_t* key = store->key(index);
        packer->Pack(s, key);
        reservedHash = packer->Hash(key);
        reservedSlot = &table.Find(*store, packer->size(), key, reservedHash);
        if (reservedSlot->index >= 0 && Dominates(store->node(reservedSlot->index), node)) {
            store->DropLast();
            return -1;
        }
        return index;
    }

    // Stores the node reserved last; searches on from it unless it is cut off.
    void Keep(int index, const Node& node) {
        store->node(index) = node;
        // Neither better nor worse (fewer moves but more time, under a time budget): both are
        // searched, the table keeping the one it had.
        PositionTable::Slot& slot = *reservedSlot;
        if (slot.index < 0 || Dominates(node, store->node(slot.index))) table.Fill(slot, reservedHash, index);
        if (node.isCut) return;
        if (pass == Pass::Proof) {
            // A*: by the bound on the whole sequence, deeper first among equals.
            open.push(Open::Of(node.moves + node.lowerBound, node.lowerBound * 64 + std::min<int>(63, node.order), index));
        } else {
            open.push(Open::Of(node.moves + node.order, node.order, index));
        }
    }

    SolverLimits limit;
    std::optional<BoardRules> rulesHolder;
    const BoardRules* rules = nullptr;
    std::optional<Packer> packer;
    int shortestLine = 0;
    int moveLimit = INT_MAX;
    float secondsLimit = 0.0f;  // 0: none
    BoardState start;
    float startSeconds = 0.0f;
    Pass pass = Pass::Dive;
    int passEnd = 0;
    bool spawnerRows = true;  // the guide of the pass under way

    std::optional<PositionStore> store;
    PositionTable table;
    PositionTable::Slot* reservedSlot = nullptr;  // between Reserve and Keep
    std::uint64_t reservedHash = 0;
    std::vector<LineCounts> counts;  // scratch for Evaluate
    std::priority_queue<Open> open;
    bool isDiving = true;
    bool stoppedShort = false;  // the last expansion ran out of work before its last move
    int tries = 0;
    int expanded = 0;
    int deadEnds = 0;
    int bestMoves = INT_MAX;
    float bestSeconds = 0.0f;
    std::vector<SolverMove> bestPath;

    bool done = false;
    SolveResult result;
};

LevelSearch::LevelSearch(const LevelData& level, const SolverLimits& limits)
    : _impl(std::make_unique<Impl>(level, limits)) {}
LevelSearch::~LevelSearch() = default;
LevelSearch::LevelSearch(LevelSearch&&) noexcept = default;
LevelSearch& LevelSearch::operator=(LevelSearch&&) noexcept = default;
bool LevelSearch::Advance(int work) { return _impl->Advance(work); }
bool LevelSearch::finished() const { return _impl->done; }
const SolveResult& LevelSearch::result() const { return _impl->result; }

BoardPoint SolverCellPoint(const LevelData& level, CellRef cell) {
    return {LineX(level, cell.line), CellZ(level, cell.cell)};
}

BoardPoint SolverSpawnerPoint(const LevelData& level, std::size_t spawnerIndex) {
    SpawnerRow row = SpawnerRows(level).at(spawnerIndex);
    return {row.x, row.z};
}

float SolverDragSeconds(float units) {
    return kSolverDragSeconds + std::max(0.0f, units - kSolverDragReachUnits) / kSolverDragReachUnits;
}

int SolverMoveLimit(int moveCount) { return moveCount > 0 ? moveCount : INT_MAX; }

SolveResult SolveLevel(const LevelData& level, const SolverLimits& limits) {
    LevelSearch search(level, limits);
    while (!search.Advance(INT_MAX / 2)) {
    }
    return search.result();
}

std::string SolverMoveText(const SolverMove& move) {
    return std::to_string(move.from.line) + " " + std::to_string(move.from.cell) + " -> " +
           std::to_string(move.to.line) + " " + std::to_string(move.to.cell);
}

}  // namespace quayside
