/*
 * Finds the connected pieces of a set of cells by a flood fill over side-by-side neighbours.
 */
#include "board/linked_pieces.h"

#include <algorithm>
#include <cstdlib>

namespace quayside {

// The steps along both axes must add up to 1: (2, 3) and (3, 3) give 1, (2, 3) and (3, 4) give 2.
bool AreSideBySide(LinkedCell a, LinkedCell b) {
    return std::abs(a.first - b.first) + std::abs(a.second - b.second) == 1;
}

std::vector<std::vector<std::size_t>> SplitIntoPieces(const std::vector<LinkedCell>& cells) {
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> pieceOf(cells.size(), kNone);
    std::vector<std::vector<std::size_t>> pieces;
    for (std::size_t start = 0; start < cells.size(); ++start) {
        if (pieceOf[start] != kNone) continue;
        std::size_t id = pieces.size();
        pieces.emplace_back();
        std::vector<std::size_t> pending{start};
        pieceOf[start] = id;
        while (!pending.empty()) {
            std::size_t at = pending.back();
            pending.pop_back();
            pieces.back().push_back(at);
            for (std::size_t other = 0; other < cells.size(); ++other) {
                if (pieceOf[other] == kNone && AreSideBySide(cells[at], cells[other])) {
                    // Marked when queued, not when visited, so a cell reached from two neighbours
                    // enters pending once.
                    pieceOf[other] = id;
                    pending.push_back(other);
                }
            }
        }
        // The stack visits cells out of order; sorting puts the earliest-listed one in front.
        std::sort(pieces.back().begin(), pieces.back().end());
    }
    return pieces;
}

}  // namespace quayside
