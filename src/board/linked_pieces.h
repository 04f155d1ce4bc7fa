#pragma once
// How a linked group comes apart when some of its cubes leave the board (they close into a
// bridge): the cubes that remain stay one piece while they still join up side by side, and a
// cube left alone is a single cube again. The game, the level checker and the solver all use
// this one rule. Plain functions on board indices; no engine needed.
#include <cstddef>
#include <utility>
#include <vector>

namespace quayside {

// A cell as (line index, cell index).
using LinkedCell = std::pair<int, int>;

// Side by side: the same line with cell indices one apart, or neighbouring lines at the same
// cell index. Diagonal neighbours are not.
bool AreSideBySide(LinkedCell a, LinkedCell b);

// The pieces that the cubes on `cells` make, joined through side-by-side neighbours. `cells`
// lists the group's remaining cubes in the group's own order. Each piece holds indices into
// `cells` in ascending order, so its first is its leader (the earliest-listed cube in it);
// pieces come in the order of their leaders. A piece of one is a single cube; a piece of two
// or more stays a group.
std::vector<std::vector<std::size_t>> SplitIntoPieces(const std::vector<LinkedCell>& cells);

}  // namespace quayside
