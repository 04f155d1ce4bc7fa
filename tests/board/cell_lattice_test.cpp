// The nearest-cell search on the board's lattice against a scan of every cell: the same cell and
// the same tie mark, whatever the board, its placement in the world, the point and the cells
// taken.
#include "board/cell_lattice.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {
using namespace quayside;

struct Board {
    std::vector<Vec3> cells;  // in the parent's space
    std::vector<bool> taken;
    Mat4 parentToWorld{1.0f};
};

double Distance(const Board& board, const Vec3& from, int i) {
    return static_cast<double>(
        glm::distance(from, Vec3(board.parentToWorld * Vec4(board.cells[static_cast<std::size_t>(i)], 1.0f))));
}

NearestCellPick FullScan(const Board& board, const Vec3& from) {
    NearestCellPick pick;
    for (int i = 0; i < static_cast<int>(board.cells.size()); ++i) {
        if (!board.taken[static_cast<std::size_t>(i)]) pick.Offer(i, Distance(board, from, i));
    }
    return pick;
}

// The search, counting the cells it measured.
NearestCellPick Search(const CellLattice& lattice, const Board& board, const Vec3& from, int* measured = nullptr) {
    int count = 0;
    NearestCellPick pick = lattice.Nearest(
        board.parentToWorld, from, [&](int i) { return !board.taken[static_cast<std::size_t>(i)]; },
        [&](int i) {
            ++count;
            return Distance(board, from, i);
        });
    if (measured) *measured = count;
    return pick;
}

// Lines of cells as the level builder lays them: a step apart, centred on the parent, holes
// where a layout has no cell.
Board Lines(int lines, int cells, float step, std::mt19937& random, double holes) {
    Board board;
    std::bernoulli_distribution hole(holes);
    for (int line = 0; line < lines; ++line) {
        for (int cell = 0; cell < cells; ++cell) {
            if (hole(random)) continue;
            board.cells.push_back({(line - 0.5f * (lines - 1)) * step, 0.0f, (0.5f * (cells - 1) - cell) * step});
        }
    }
    board.taken.assign(board.cells.size(), false);
    return board;
}

TEST(CellLattice, OnlyCellsOnOneLatticeMakeOne) {
    std::mt19937 random(7);
    struct Case {
        const char* what;
        std::vector<Vec3> cells;
        bool valid;
    };
    Board regular = Lines(5, 4, 1.0f, random, 0.2);
    const std::vector<Case> cases = {
        {"a board of lines with holes", regular.cells, true},
        {"no cells", {}, false},
        {"one cell", {{3.5f, 0.0f, -2.0f}}, true},
        {"a cell off the lattice", {{0, 0, 0}, {1, 0, 0}, {2.2f, 0, 0}}, false},
        {"two cells on one place", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}, false},
        {"cells at different heights still stand on it", {{0, 0, 0}, {1, 0.5f, 1}}, true},
    };
    for (const Case& c : cases) {
        CellLattice lattice;
        lattice.Build(c.cells, 1.0f);
        EXPECT_EQ(lattice.valid(), c.valid) << c.what;
        // With or without a lattice, the answer is the scan's.
        Board board{c.cells, std::vector<bool>(c.cells.size(), false), Mat4(1.0f)};
        for (Vec3 from : {Vec3(0.0f), Vec3(1.5f, 0.7f, -0.5f), Vec3(40.0f, 0.0f, 3.0f)}) {
            NearestCellPick scan = FullScan(board, from), searched = Search(lattice, board, from);
            EXPECT_EQ(searched.best(), scan.best()) << c.what;
            EXPECT_EQ(searched.tied(), scan.tied()) << c.what;
        }
    }
}

TEST(CellLattice, TheSearchPicksAsTheFullScanOnRandomBoards) {
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> side(1, 24);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int compared = 0, ties = 0;
    for (int round = 0; round < 300; ++round) {
        int lines = side(random), cells = side(random);
        float step = round % 3 == 0 ? 1.0f : 0.5f + 1.5f * unit(random);
        Board board = Lines(lines, cells, step, random, round % 4 == 0 ? 0.0 : 0.3 * unit(random));
        // Placed in the world: moved, turned about the vertical, scaled; now and then turned
        // about another axis or stretched along one, which the search's bound must allow for.
        Mat4 place = glm::translate(Mat4(1.0f), Vec3(20.0f * unit(random) - 10.0f, 3.0f * unit(random),
                                                     20.0f * unit(random) - 10.0f));
        place = glm::rotate(place, round % 5 == 0 ? 0.0f : 6.2832f * unit(random), Vec3(0, 1, 0));
        if (round % 7 == 0) place = glm::rotate(place, 0.5f * unit(random), Vec3(1, 0, 0));
        float scale = 0.3f + 2.0f * unit(random);
        Vec3 stretch = round % 6 == 0 ? Vec3(scale, scale * (0.5f + unit(random)), scale * (0.8f + 0.4f * unit(random)))
                                      : Vec3(scale);
        board.parentToWorld = glm::scale(place, stretch);
        CellLattice lattice;
        lattice.Build(board.cells, step);
        ASSERT_EQ(lattice.valid(), !board.cells.empty());
        std::bernoulli_distribution take(unit(random));
        for (int query = 0; query < 30; ++query) {
            for (std::size_t i = 0; i < board.taken.size(); ++i) board.taken[i] = take(random);
            // The point in the parent's space: anywhere about the board and beyond it, on a
            // cell, or on the half steps between cells where distances tie.
            Vec3 local(step * (static_cast<float>(lines) * (2.0f * unit(random) - 1.0f)), 0.5f + unit(random),
                       step * (static_cast<float>(cells) * (2.0f * unit(random) - 1.0f)));
            if (query % 3 == 1) {
                local.x = std::round(local.x / (0.5f * step)) * 0.5f * step;
                local.z = std::round(local.z / (0.5f * step)) * 0.5f * step;
                if (query % 2 == 0) local.y = 0.0f;
            }
            if (query == 29 && !board.cells.empty()) local = board.cells[0];
            Vec3 from = Vec3(board.parentToWorld * Vec4(local, 1.0f));
            NearestCellPick scan = FullScan(board, from), searched = Search(lattice, board, from);
            ASSERT_EQ(searched.best(), scan.best()) << "round " << round << " query " << query;
            ASSERT_EQ(searched.tied(), scan.tied()) << "round " << round << " query " << query;
            ++compared;
            if (scan.tied()) ++ties;
        }
    }
    EXPECT_GT(ties, 100) << "the cases must include ties, of " << compared;
}

TEST(CellLattice, ACubeOverABigBoardMeasuresOnlyTheCellsAboutIt) {
    std::mt19937 random(3);
    Board board = Lines(24, 24, 1.0f, random, 0.0);
    for (std::size_t i = 0; i < board.taken.size(); ++i) board.taken[i] = i % 5 != 0;
    CellLattice lattice;
    lattice.Build(board.cells, 1.0f);
    int measured = 0;
    Vec3 from(0.3f, 1.2f, -0.4f);
    NearestCellPick searched = Search(lattice, board, from, &measured);
    EXPECT_EQ(searched.best(), FullScan(board, from).best());
    EXPECT_LT(measured, 30);
}

}  // namespace
