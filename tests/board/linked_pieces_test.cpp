// The rule by which a linked group comes apart: the game and the solver both follow it.
#include "board/linked_pieces.h"

#include <gtest/gtest.h>

namespace {
using quayside::LinkedCell;
using quayside::SplitIntoPieces;
using Pieces = std::vector<std::vector<std::size_t>>;

TEST(LinkedPieces, RemainingCubesSplitBySideBySideNeighbours) {
    struct Case {
        const char* what;
        std::vector<LinkedCell> cells;
        Pieces pieces;
    };
    const Case cases[] = {
        {"a pair along a line", {{0, 0}, {0, 1}}, {{0, 1}}},
        {"a pair across neighbouring lines", {{0, 2}, {1, 2}}, {{0, 1}}},
        {"diagonal cubes are apart", {{0, 0}, {1, 1}}, {{0}, {1}}},
        {"two cells apart in a line", {{3, 0}, {3, 2}}, {{0}, {1}}},
        // The ends of a Z whose middle left: a pair and a single, each led by its earliest cube.
        {"a Z without its middle", {{2, 1}, {0, 0}, {2, 0}}, {{0, 2}, {1}}},
        {"joined through a later cube", {{0, 0}, {2, 0}, {1, 0}}, {{0, 1, 2}}},
        {"nothing left", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitIntoPieces(c.cells), c.pieces) << c.what;
}

}  // namespace
