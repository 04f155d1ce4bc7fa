// The board's rules without the scene: boards drawn in the level-file notation, a play, and the
// board it leaves, drawn the same way.
#include "board/rules/board_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/level_fixture.h"

namespace {
using namespace quayside;
using testing_support::MakeLevel;

struct Layout {
    std::vector<std::string> rows;
    std::vector<Colors> boats = {Colors::HAKI};
    std::vector<std::vector<CellRef>> groups = {};
    std::vector<SpawnerLayout> spawners = {};
};

LevelData LevelOf(const Layout& layout) {
    LevelData level = MakeLevel(layout.rows, layout.boats);
    for (const auto& cubes : layout.groups) level.groups.push_back({cubes});
    level.spawners = layout.spawners;
    return level;
}

BoardRules RulesOf(const Layout& layout) {
    auto rules = BoardRules::FromLevel(LevelOf(layout));
    EXPECT_TRUE(rules);
    return *rules;
}

// Rows as the level file writes them, joined by " / "; a linked cube carries its group's
// leader after a '#'.
std::string Drawn(const BoardRules& rules, const BoardState& s) {
    int rows = 0;
    for (int cell = 0; cell < rules.cellCount(); ++cell) rows = std::max(rows, rules.Ref(cell).cell + 1);
    std::string text;
    for (int row = 0; row < rows; ++row) {
        if (row > 0) text += " / ";
        for (int line = 0; line < rules.lineCount(); ++line) {
            if (line > 0) text += ' ';
            int cell = rules.CellNumber({line, row});
            if (cell < 0) {
                text += '-';
                continue;
            }
            std::uint8_t v = s.cells[static_cast<std::size_t>(cell)];
            if (v == 0) {
                text += '.';
                continue;
            }
            text += std::string(ColorName(CubeColour(v)));
            if (int id = LinkId(v)) text += "#" + std::to_string(s.leader[static_cast<std::size_t>(id)]);
        }
    }
    return text;
}

int Cell(const BoardRules& rules, int line, int cell) { return rules.CellNumber({line, cell}); }

TEST(BoardRules, ALineIsCompleteWhenEveryCellHoldsTheColour) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        Colors colour;
        int line;  // the first complete line, or kNoCell
    };
    const std::vector<Case> cases = {
        {"one full red line", {"RED BLUE", "RED ."}, Colors::RED, 0},
        {"a free cell keeps it open", {"RED RED", ". RED"}, Colors::RED, 1},
        {"one cube of another colour", {"RED RED", "BLUE RED"}, Colors::RED, 1},
        {"the smallest x first", {"RED RED", "RED RED"}, Colors::RED, 0},
        {"not for another colour", {"RED", "RED"}, Colors::BLUE, kNoCell},
        {"a short line completes on its own cells", {"RED BLUE", "RED -"}, Colors::BLUE, 1},
    };
    for (const Case& c : cases) {
        BoardRules rules = RulesOf({c.rows});
        EXPECT_EQ(rules.FirstCompleteLine(rules.Start(), c.colour), c.line) << c.what;
    }
}

// The game's own check, on a line's colours as the scene holds them.
TEST(BoardRules, LineCompletesForTheBoatAtTheQuay) {
    using C = Colors;
    struct Case {
        const char* what;
        std::vector<Colors> cubes;
        std::optional<Colors> boat;
        bool completes;
    };
    const std::vector<Case> cases = {
        {"all of the boat's colour", {C::RED, C::RED}, C::RED, true},
        {"another boat's colour", {C::RED, C::RED}, C::BLUE, false},
        {"no boat: any one colour", {C::BLUE, C::BLUE}, std::nullopt, true},
        {"a free cell", {C::RED, C::None}, C::RED, false},
        {"a free first cell", {C::None, C::RED}, std::nullopt, false},
        {"two colours", {C::RED, C::BLUE}, std::nullopt, false},
        {"a line of one cell", {C::RED}, C::RED, true},
        {"no cells", {}, std::nullopt, false},
    };
    for (const Case& c : cases) EXPECT_EQ(LineCompletes(c.cubes, c.boat), c.completes) << c.what;
}

TEST(BoardRules, AReleasedCubeTakesTheNearestFreeCellFromWhereItWaits) {
    struct Case {
        const char* what;
        Layout layout;
        CellRef from, to;  // the drag that empties the spawner's cell
        const char* after;
    };
    const std::vector<Case> cases = {
        // Its row waits beside line 0, row 1: the cell it leaves is the nearest.
        {"back onto the cell it serves",
         {{"BLUE . .", "RED . ."}, {Colors::HAKI}, {}, {{{0, 1}, {Colors::GREEN, Colors::RED}}}},
         {0, 1}, {2, 0}, "BLUE . RED / GREEN . ."},
        // The pair moves down one: its second cube takes the cell the spawner serves.
        {"its own cell taken, the nearest other",
         {{"RED . .", "BLUE . .", ". . ."}, {Colors::HAKI}, {{{0, 0}, {0, 1}}}, {{{0, 1}, {Colors::GREEN}}}},
         {0, 0}, {0, 1}, "GREEN . . / RED#1 . . / BLUE#1 . ."},
        {"the row empties",
         {{"BLUE RED", ". ."}, {Colors::HAKI}, {}, {{{0, 0}, {}}}},
         {0, 0}, {1, 1}, ". RED / . BLUE"},
    };
    for (const Case& c : cases) {
        BoardRules rules = RulesOf(c.layout);
        BoardState s = rules.Start();
        EXPECT_EQ(rules.Drop(s, rules.CellNumber(c.from), rules.CellNumber(c.to)), DropOutcome::Played) << c.what;
        EXPECT_EQ(Drawn(rules, s), c.after) << c.what;
    }
}

// The solver's bound counts on it: with no group on the board, every cube a spawner lets go
// lands in one of its landing lines, whatever the drag that let it go.
// The landing pick the game's falling cubes and the solver share: the nearest offered, the
// first offered keeping what is within a rounding error of it (and marked tied).
TEST(BoardRules, TheNearestCellPickKeepsTheFirstWithinARoundingError) {
    struct Case {
        const char* what;
        std::vector<double> distances;  // offered as cells 0, 1, ...
        int best;
        bool tied;
    };
    const std::vector<Case> cases = {
        {"none offered", {}, kNoCell, false},
        {"the nearest wins wherever it comes", {2.0, 0.5, 1.0}, 1, false},
        {"an exact tie keeps the first", {1.0, 1.0}, 0, true},
        {"a later one nearer by a rounding error does not take it", {1.0, 0.9995}, 0, true},
        {"a later one clearly nearer does, and is no tie", {1.0, 0.99, 3.0}, 1, false},
    };
    for (const Case& c : cases) {
        NearestCellPick pick;
        for (std::size_t i = 0; i < c.distances.size(); ++i) pick.Offer(static_cast<int>(i), c.distances[i]);
        EXPECT_EQ(pick.best(), c.best) << c.what;
        EXPECT_EQ(pick.tied(), c.tied) << c.what;
    }
    // A pick over only the cells nearer than a reach stands for all when its first cell was
    // nearer than the reach by more than a rounding error (a search that asks only near cells).
    NearestCellPick none;
    EXPECT_FALSE(none.SettledWithin(10.0));
    NearestCellPick pick;
    pick.Offer(0, 1.0);
    pick.Offer(1, 0.5);
    EXPECT_FALSE(pick.SettledWithin(1.0005));  // a cell left out at the reach might tie the first
    EXPECT_TRUE(pick.SettledWithin(1.0015));
}

// With no group carried, a cube is let go only once the spawner's own cell is free, so it lands
// there or on a cell no farther from the spawner (the counting bound's reach rests on this).
TEST(BoardRules, ASpawnersCubesLandNoFartherThanItsOwnCell) {
    const std::vector<Layout> layouts = {
        {{"BLUE . .", "RED . .", ". GREEN ."}, {Colors::HAKI}, {}, {{{0, 1}, {Colors::GREEN, Colors::RED, Colors::BLUE}}}},
        {{"BLUE . RED", ". RED .", "GREEN . BLUE"}, {Colors::HAKI}, {},
         {{{2, 0}, {Colors::GREEN, Colors::RED}}, {{1, 1}, {Colors::BLUE, Colors::BLUE}}}},
    };
    int landings = 0;
    for (const Layout& layout : layouts) {
        BoardRules rules = RulesOf(layout);
        BoardState start = rules.Start();
        for (int from = 0; from < rules.cellCount(); ++from) {
            for (int to = 0; to < rules.cellCount(); ++to) {
                if (rules.IsFree(start, from) || !rules.IsFree(start, to)) continue;
                BoardState s = start;
                if (rules.Drop(s, from, to) != DropOutcome::Played) continue;
                for (int cell = 0; cell < rules.cellCount(); ++cell) {
                    // Taken now but not before, or the cell left: the released cube is there.
                    if (cell == to || (!rules.IsFree(start, cell) && cell != from) || rules.IsFree(s, cell)) continue;
                    int spawner = rules.SpawnerOn(from);
                    ASSERT_GE(spawner, 0);
                    EXPECT_LT(rules.SpawnerDistance(spawner, cell),
                              rules.SpawnerDistance(spawner, rules.SpawnerCell(spawner)) + kRulesTieUnits)
                        << "from " << from << " to " << to << " landed on " << cell;
                    ++landings;
                }
            }
        }
    }
    EXPECT_GE(landings, 10);
}

TEST(BoardRules, ASpawnerReleasesInOrderAndStopsWhenEmpty) {
    BoardRules rules = RulesOf({{"RED .", ". ."}, {Colors::HAKI}, {}, {{{0, 0}, {Colors::BLUE, Colors::GREEN}}}});
    BoardState s = rules.Start();
    int spawner = rules.SpawnerOn(Cell(rules, 0, 0));
    ASSERT_EQ(spawner, 0);
    EXPECT_EQ(rules.NextRelease(s, spawner), Colors::BLUE);
    EXPECT_EQ(rules.WaitingByColour(s)[static_cast<std::size_t>(Colors::GREEN)], 1);
    ASSERT_EQ(rules.Drop(s, Cell(rules, 0, 0), Cell(rules, 1, 1)), DropOutcome::Played);
    EXPECT_EQ(rules.NextRelease(s, spawner), Colors::GREEN);
    ASSERT_EQ(rules.Drop(s, Cell(rules, 0, 0), Cell(rules, 1, 0)), DropOutcome::Played);
    EXPECT_EQ(rules.NextRelease(s, spawner), Colors::None);
    EXPECT_EQ(Drawn(rules, s), "GREEN BLUE / . RED");
    EXPECT_EQ(rules.SpawnerOn(Cell(rules, 1, 0)), -1);
}

TEST(BoardRules, WhereACubeOrAGroupMayLand) {
    struct Case {
        const char* what;
        Layout layout;
        CellRef from, to;
        DropOutcome outcome;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"a single cube onto a free cell", {{"RED ."}}, {0, 0}, {1, 0}, DropOutcome::Played, ". RED"},
        {"let go over its own cell: nothing spent", {{"RED ."}}, {0, 0}, {0, 0}, DropOutcome::Home, "RED ."},
        {"over a taken cell the scene would pick another", {{"RED BLUE ."}}, {0, 0}, {1, 0}, DropOutcome::Unsure,
         "RED BLUE ."},
        {"a pair keeps its shape",
         {{"RED . .", "BLUE . ."}, {Colors::HAKI}, {{{0, 0}, {0, 1}}}},
         {0, 0}, {2, 0}, DropOutcome::Played, ". . RED#1 / . . BLUE#1"},
        {"a pair moved by its second cube",
         {{"RED . .", "BLUE . ."}, {Colors::HAKI}, {{{0, 0}, {0, 1}}}},
         {0, 1}, {1, 1}, DropOutcome::Played, ". RED#1 . / . BLUE#1 ."},
        {"a pair may slide onto its own cells",
         {{"RED .", "BLUE .", ". ."}, {Colors::HAKI}, {{{0, 0}, {0, 1}}}},
         {0, 0}, {0, 1}, DropOutcome::Played, ". . / RED#1 . / BLUE#1 ."},
        {"a cube of the pair would leave the board: it flies home",
         {{"RED .", "BLUE ."}, {Colors::HAKI}, {{{0, 0}, {0, 1}}}},
         {0, 0}, {1, 1}, DropOutcome::Home, "RED#1 . / BLUE#1 ."},
        {"a cube of the pair would land on a taken cell: it flies home",
         {{"RED . .", "BLUE . GREEN"}, {Colors::HAKI}, {{{0, 0}, {0, 1}}}},
         {0, 0}, {2, 0}, DropOutcome::Home, "RED#1 . . / BLUE#1 . GREEN"},
        {"a short line has no cell for the second cube",
         {{"RED .", "BLUE -"}, {Colors::HAKI}, {{{0, 0}, {0, 1}}}},
         {0, 0}, {1, 0}, DropOutcome::Home, "RED#1 . / BLUE#1 -"},
        // Both released cubes look for a cell before either lands, and both pick the same one.
        {"two released cubes after one cell",
         {{"RED", "BLUE", "."}, {Colors::HAKI}, {{{0, 0}, {0, 1}}}, {{{0, 0}, {Colors::GREEN}}, {{0, 1}, {Colors::GREEN}}}},
         {0, 0}, {0, 1}, DropOutcome::Unsure, nullptr},
    };
    for (const Case& c : cases) {
        BoardRules rules = RulesOf(c.layout);
        BoardState s = rules.Start();
        EXPECT_EQ(rules.Drop(s, rules.CellNumber(c.from), rules.CellNumber(c.to)), c.outcome) << c.what;
        if (c.after) {
            EXPECT_EQ(Drawn(rules, s), c.after) << c.what;
        }
    }
}

TEST(BoardRules, APieceIsItsGroupLeaderFirst) {
    BoardRules rules = RulesOf({{"RED BLUE .", "GREEN . ."}, {Colors::HAKI}, {{{1, 0}, {0, 0}, {0, 1}}}});
    BoardState s = rules.Start();
    Piece piece = rules.PieceOf(s, Cell(rules, 0, 1));
    ASSERT_EQ(piece.count, 3);
    EXPECT_EQ(piece.cells[0], Cell(rules, 1, 0)) << "the first in the level's order leads";
    EXPECT_TRUE(rules.IsLeader(s, Cell(rules, 1, 0)));
    EXPECT_FALSE(rules.IsLeader(s, Cell(rules, 0, 0)));
    EXPECT_EQ(rules.PieceOf(s, Cell(rules, 0, 0)).count, 3);
}

// When a line boards, its cells free up one by one in order, spawners letting go as they do.
TEST(BoardRules, WhatRemainsAfterALineBoards) {
    struct Case {
        const char* what;
        Layout layout;
        PlayOutcome outcome;
        int boardings;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"the last boat wins", {{"RED BLUE", "RED ."}, {Colors::RED}}, PlayOutcome::Won, 1, nullptr},
        {"the next boat takes its line at once",
         {{"RED BLUE", "RED BLUE"}, {Colors::RED, Colors::BLUE, Colors::RED}}, PlayOutcome::Settled, 2, ". . / . ."},
        {"a full line of another colour waits", {{"RED BLUE", "RED ."}, {Colors::BLUE, Colors::RED}},
         PlayOutcome::Settled, 0, "RED BLUE / RED ."},
        {"a full board with no line to close loses", {{"RED BLUE", "BLUE RED"}, {Colors::RED}}, PlayOutcome::Lost, 0,
         nullptr},
        {"spawners refill the freed cells",
         {{"RED .", "RED ."}, {Colors::RED, Colors::BLUE}, {}, {{{0, 0}, {Colors::GREEN}}, {{0, 1}, {Colors::BLUE}}}},
         PlayOutcome::Settled, 1, "GREEN . / BLUE ."},
        // Refilled to a full board before the line's last cell frees: the scene's timing of the
        // boarding and the next boat decides.
        {"a refill that fills the board while the line boards",
         {{"RED BLUE", "RED GREEN"},
          {Colors::RED, Colors::BLUE},
          {},
          {{{0, 0}, {Colors::GREEN}}, {{0, 1}, {Colors::GREEN}}}},
         PlayOutcome::Unsure, 1, nullptr},
    };
    for (const Case& c : cases) {
        BoardRules rules = RulesOf(c.layout);
        BoardState s = rules.Start();
        int boardings = 0;
        EXPECT_EQ(rules.Settle(s, boardings), c.outcome) << c.what;
        EXPECT_EQ(boardings, c.boardings) << c.what;
        if (c.after) {
            EXPECT_EQ(Drawn(rules, s), c.after) << c.what;
        }
    }
}

// A group that loses cubes to a bridge splits into what still hangs together side by side.
TEST(BoardRules, AGroupSplitsWhenSomeOfItsCubesBoard) {
    struct Case {
        const char* what;
        Layout layout;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"the pair's last cube is single again",
         {{"RED BLUE .", "RED . ."}, {Colors::RED, Colors::HAKI}, {{{0, 0}, {1, 0}}}}, ". BLUE . / . . ."},
        {"three in a row lose the middle: two singles",
         {{"BLUE RED BLUE", ". RED ."}, {Colors::RED, Colors::HAKI}, {{{0, 0}, {1, 0}, {2, 0}}}},
         "BLUE . BLUE / . . ."},
        // The first listed cube boards; of the rest, the earliest listed leads.
        {"an L loses an end: the rest stay linked",
         {{"RED BLUE .", "RED BLUE ."}, {Colors::RED, Colors::HAKI}, {{{0, 0}, {1, 0}, {1, 1}}}},
         ". BLUE#2 . / . BLUE#2 ."},
        {"a square loses one line: the other line stays a pair",
         {{"RED BLUE", "RED BLUE"}, {Colors::RED, Colors::HAKI}, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}},
         ". BLUE#2 / . BLUE#2"},
    };
    for (const Case& c : cases) {
        BoardRules rules = RulesOf(c.layout);
        BoardState s = rules.Start();
        int boardings = 0;
        EXPECT_EQ(rules.Settle(s, boardings), PlayOutcome::Settled) << c.what;
        EXPECT_EQ(Drawn(rules, s), c.after) << c.what;
    }
}

TEST(BoardRules, GroupsAfterLeavingFollowTheNeighbours) {
    struct Case {
        const char* what;
        std::vector<CellRef> cubes;
        std::vector<bool> leaves;
        std::vector<std::vector<int>> pieces;
    };
    const std::vector<Case> cases = {
        {"nobody leaves", {{0, 0}, {0, 1}}, {false, false}, {{0, 1}}},
        {"all leave", {{0, 0}, {0, 1}}, {true, true}, {}},
        {"the leader leaves a pair", {{0, 0}, {0, 1}}, {true, false}, {{1}}},
        {"a column of three loses its middle", {{0, 0}, {0, 1}, {0, 2}}, {false, true, false}, {{0}, {2}}},
        // Diagonal cubes do not hang together.
        {"an L loses its corner", {{0, 0}, {1, 0}, {1, 1}}, {false, true, false}, {{0}, {2}}},
        {"listed out of place, led by the earliest", {{2, 0}, {0, 0}, {1, 0}, {3, 0}}, {false, false, false, true},
         {{0, 1, 2}}},
        {"two pieces ordered by their leaders", {{5, 5}, {0, 0}, {5, 4}, {0, 1}, {3, 3}}, {false, false, false, false, true},
         {{0, 2}, {1, 3}}},
    };
    for (const Case& c : cases) EXPECT_EQ(GroupsAfterLeaving(c.cubes, c.leaves), c.pieces) << c.what;
    EXPECT_TRUE(AreNeighbours({2, 3}, {2, 4}));
    EXPECT_TRUE(AreNeighbours({2, 3}, {1, 3}));
    EXPECT_FALSE(AreNeighbours({2, 3}, {3, 4}));
    EXPECT_FALSE(AreNeighbours({2, 3}, {2, 3}));
}

TEST(BoardRules, RefusesLevelsBeyondWhatItHolds) {
    std::vector<std::string> rows(13, "RED . . . . . . . . . . .");  // 156 cells
    EXPECT_FALSE(BoardRules::FromLevel(MakeLevel(rows)));
    rows.resize(12);  // 144
    EXPECT_TRUE(BoardRules::FromLevel(MakeLevel(rows)));
    LevelData stray = MakeLevel({"RED ."});
    stray.groups.push_back({{{0, 0}, {1, 0}}});  // a group cube on a free cell
    EXPECT_FALSE(BoardRules::FromLevel(stray));
}

}  // namespace
