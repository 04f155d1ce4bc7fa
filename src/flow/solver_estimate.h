#pragma once
// The solver's estimate of a position: a lower bound on the moves still needed (admissible, so a
// search that prunes by it misses no shorter win), a guide to order the search by, and whether
// the position is dead. Reads the position through the board's rules model.
#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "board/rules/board_rules.h"

namespace quayside {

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
    std::array<std::uint16_t, kRulesMaxLinkedCubes + 1> pieceColours{};  // per leader id: a bit per colour it has here
    unsigned pieces = 0;                                                  // a bit per leader id with a cube here
};

// How far the estimate looks: the boats after the active one the guide plans lines for, and
// whether to work out the counting bound over the next boats (it costs the most; a pass that
// looks for wins rather than proves them goes without).
struct EstimateDepth {
    int guideBoats = 3;
    bool countingBound = false;
    // Whether the guide weighs what a spawner's row makes wait: a cube deep in the row comes
    // only after the ones before it.
    bool spawnerRows = true;
    // The largest bound the caller can use: a search that cuts off every position whose bound
    // reaches it needs no more. The counting bound stops there, which spares most of its work
    // on the positions cut off; the bound is then `enough` (still a bound, as the true one is
    // at least that).
    int enough = INT_MAX;
};

Estimate Evaluate(const BoardRules& rules, const BoardState& s, int shortestLine, const EstimateDepth& depth,
                  std::vector<LineCounts>& counts);

}  // namespace quayside
