// The solver's estimate against the truth: on small boards drawn at random, every position
// that can be reached is searched, the fewest moves to a win worked out backwards from the
// wins, and the lower bound may never exceed them (nor call a winnable position dead).
#include "flow/solver_estimate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <unordered_map>
#include <vector>

#include "support/level_fixture.h"
#include "support/sanitized.h"

namespace {
using namespace quayside;
using testing_support::MakeLevel;

// Every position reachable from the level's start and the fewest moves from each to a win
// (INT_MAX where none wins), or nothing when there are more than `most`.
struct Reachable {
    std::vector<BoardState> states;
    std::vector<int> fewest;
};

bool SearchEverything(const BoardRules& rules, int most, Reachable& out) {
    BoardState start = rules.Start();
    int boardings = 0;
    if (rules.Settle(start, boardings) != PlayOutcome::Settled) return false;
    auto keyOf = [&rules](const BoardState& s) {
        std::string key(s.cells.begin(), s.cells.begin() + rules.cellCount());
        key.append(s.leader.begin(), s.leader.begin() + rules.linkedCubeCount() + 1);
        key.append(s.released.begin(), s.released.begin() + rules.spawnerCount());
        key.push_back(static_cast<char>(s.boat));
        return key;
    };
    std::unordered_map<std::string, int> index{{keyOf(start), 0}};
    std::vector<BoardState> states{start};
    std::vector<std::vector<int>> cameFrom(1);  // per position: the positions one move before it
    std::vector<bool> winsNext(1, false);
    for (std::size_t at = 0; at < states.size(); ++at) {
        for (int from = 0; from < rules.cellCount(); ++from) {
            if (rules.IsFree(states[at], from) || !rules.IsLeader(states[at], from)) continue;
            for (int to = 0; to < rules.cellCount(); ++to) {
                BoardState next = states[at];
                if (rules.Drop(next, from, to) != DropOutcome::Played) continue;
                PlayOutcome r = rules.Settle(next, boardings);
                if (r == PlayOutcome::Won) winsNext[at] = true;
                if (r != PlayOutcome::Settled) continue;
                auto [it, added] = index.try_emplace(keyOf(next), static_cast<int>(states.size()));
                if (added) {
                    if (static_cast<int>(states.size()) >= most) return false;
                    states.push_back(next);
                    cameFrom.emplace_back();
                    winsNext.push_back(false);
                }
                cameFrom[static_cast<std::size_t>(it->second)].push_back(static_cast<int>(at));
            }
        }
    }
    // Backwards from the positions one move from a win, a layer a move.
    out.fewest.assign(states.size(), INT_MAX);
    std::vector<int> layer;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (winsNext[i]) {
            out.fewest[i] = 1;
            layer.push_back(static_cast<int>(i));
        }
    }
    for (int moves = 2; !layer.empty(); ++moves) {
        std::vector<int> next;
        for (int i : layer) {
            for (int before : cameFrom[static_cast<std::size_t>(i)]) {
                if (out.fewest[static_cast<std::size_t>(before)] != INT_MAX) continue;
                out.fewest[static_cast<std::size_t>(before)] = moves;
                next.push_back(before);
            }
        }
        layer = std::move(next);
    }
    out.states = std::move(states);
    return true;
}

TEST(SolverEstimate, NeverOverestimatesTheMovesLeft) {
    const std::vector<Colors> palette = {Colors::RED, Colors::BLUE, Colors::GREEN, Colors::None};
    testing_support::BoardDice random{11};
    const std::vector<std::vector<std::string>> shapes = {
        {". . .", ". . .", ". . ."},
        {". . . .", ". . . ."},
        {". . .", ". . .", ". . .", ". . ."},
    };
    // Fewer under the sanitizers, whose search is some twenty times slower.
    const int rounds = testing_support::kSanitized ? 30 : 240;  // of each kind
    long compared = 0;
    long tight = 0;
    int boards = 0;
    std::vector<LineCounts> counts;
    // Any colour, then mostly the boats' colours, so that more boards can be won, with
    // clutter and gaps.
    for (int pass = 0; pass < 2 * rounds; ++pass) {
        const bool weighted = pass >= rounds;
        const int round = pass % rounds;
        if (round == 0) random.seed = weighted ? 23 : 11;
        std::vector<Colors> boats = {palette[random(3)], palette[random(3)]};
        if (random(2) == 1) boats.push_back(palette[random(3)]);
        LevelData level = MakeLevel(shapes[random(static_cast<unsigned>(shapes.size()))], boats);
        auto cube = [&]() {
            if (!weighted) return palette[random(4)];
            unsigned pick = random(6);
            return pick == 0 ? Colors::None : pick == 1 ? palette[random(3)] : boats[random(static_cast<unsigned>(boats.size()))];
        };
        for (auto& line : level.lines) {
            for (auto& cell : line) cell.cube = cube();
        }
        // Spawners with a row of cubes, on a taken cell or a free one; a second one on some.
        const int lines = static_cast<int>(level.lines.size());
        const int cells = static_cast<int>(level.lines[0].size());
        for (int k = static_cast<int>(random(3)); k > 0; --k) {
            CellRef at{static_cast<int>(random(static_cast<unsigned>(lines))), static_cast<int>(random(static_cast<unsigned>(cells)))};
            if (std::any_of(level.spawners.begin(), level.spawners.end(), [&](const SpawnerLayout& s) { return s.cell == at; })) continue;
            std::vector<Colors> row;
            for (int n = 1 + static_cast<int>(random(3)); n > 0; --n) row.push_back(weighted && random(2) ? boats[random(static_cast<unsigned>(boats.size()))] : palette[random(3)]);
            level.spawners.push_back({at, row});
        }
        // A linked pair within a line or across two, where both cells hold cubes: on half the
        // boards, as a group carried over a spawner's cell sends its cube further.
        if (random(2) == 0) {
            CellRef a{static_cast<int>(random(static_cast<unsigned>(lines - 1))), static_cast<int>(random(static_cast<unsigned>(cells - 1)))};
            CellRef b = random(2) ? CellRef{a.line + 1, a.cell} : CellRef{a.line, a.cell + 1};
            if (level.at(a).cube != Colors::None && level.at(b).cube != Colors::None) level.groups.push_back({{a, b}});
            // On some, a spawner under the pair, where the pair can keep its cell taken.
            bool free = std::none_of(level.spawners.begin(), level.spawners.end(), [&](const SpawnerLayout& s) { return s.cell == a; });
            if (!level.groups.empty() && !level.spawners.empty() && free && random(2)) level.spawners[0].cell = a;
        }
        auto rules = BoardRules::FromLevel(level);
        ASSERT_TRUE(rules);
        Reachable reachable;
        if (!SearchEverything(*rules, 20000, reachable)) continue;
        ++boards;
        int shortestLine = INT_MAX;
        for (int line = 0; line < rules->lineCount(); ++line) {
            shortestLine = std::min(shortestLine, static_cast<int>(rules->LineCells(line).size()));
        }
        for (std::size_t i = 0; i < reachable.states.size(); ++i) {
            int fewest = reachable.fewest[i];
            if (fewest == INT_MAX) continue;
            for (bool counting : {false, true}) {
                Estimate estimate = Evaluate(*rules, reachable.states[i], shortestLine, EstimateDepth{3, counting, true}, counts);
                ASSERT_FALSE(estimate.isDead) << "pass " << pass << ", position " << i << ": winnable in " << fewest;
                ASSERT_LE(estimate.lowerBound, fewest) << "pass " << pass << ", position " << i << (counting ? ", counting" : "");
                if (counting) {
                    ++compared;
                    tight += estimate.lowerBound == fewest;
                    // Told how much bound is enough, it stops there and no lower.
                    for (int enough : {0, 1, estimate.lowerBound - 1, estimate.lowerBound, estimate.lowerBound + 1}) {
                        if (enough < 0) continue;
                        EstimateDepth depth{3, true, true, enough};
                        int capped = Evaluate(*rules, reachable.states[i], shortestLine, depth, counts).lowerBound;
                        ASSERT_GE(capped, std::min(estimate.lowerBound, enough)) << "pass " << pass << ", position " << i << ", enough " << enough;
                        ASSERT_LE(capped, estimate.lowerBound) << "pass " << pass << ", position " << i << ", enough " << enough;
                    }
                }
            }
        }
    }
    EXPECT_GE(boards, rounds) << "too few boards searched to the end";
    EXPECT_GE(compared, 100L * rounds) << "too few winnable positions to say much";
    RecordProperty("tight", static_cast<int>(tight * 100 / std::max(1L, compared)));
}

}  // namespace
