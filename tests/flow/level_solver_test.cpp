// The level solver: searches on small boards whose answers are known, the budgets, and
// agreement with the real game: its moves, dragged through the headless game, win.
#include "flow/level_solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "board/spawner.h"
#include "flow/level_difficulty.h"
#include "flow/level_file.h"
#include "harbour/boat.h"
#include "harbour/boat_controller.h"
#include "platform/core/game_object.h"
#include "support/board_fixture.h"
#include "support/level_fixture.h"
#include "support/sanitized.h"

namespace {
using namespace quayside;
using testing_support::BoardTest;
using testing_support::MakeLevel;

LevelData WithSpawner(LevelData level, CellRef cell, std::vector<Colors> cubes) {
    level.spawners.push_back({cell, std::move(cubes)});
    return level;
}

LevelData WithGroup(LevelData level, std::vector<CellRef> cubes) {
    level.groups.push_back({std::move(cubes)});
    return level;
}

std::string Moves(const SolveResult& result) {
    std::string text;
    for (const SolverMove& move : result.moves) text += (text.empty() ? "" : ", ") + SolverMoveText(move);
    return text;
}

// Levels whose shortest wins are known by hand.
TEST(LevelSolver, FindsTheShortestWin) {
    struct Case {
        const char* what;
        LevelData level;
        const char* moves;
    };
    const std::vector<Case> cases = {
        {"one drag fills the blue line",
         MakeLevel({"BLUE .    RED", ".    BLUE RED"}, {Colors::BLUE}), "0 0 -> 1 0"},
        // Taking the blue cube off the spawner's cell lets the red one waiting there fly in.
        {"a spawner's release completes the line",
         WithSpawner(MakeLevel({"RED  .", "BLUE GREEN"}, {Colors::RED}), {0, 1}, {Colors::RED}), "0 1 -> 1 0"},
        // Moving the red cube out and a blue one in takes two; the linked pair goes over in one.
        {"a linked pair moves as one",
         WithGroup(MakeLevel({"BLUE .   .", "BLUE RED .", "RED  .   BLUE"}, {Colors::BLUE}), {{0, 0}, {0, 1}}),
         "0 0 -> 2 0"},
        {"the next boat takes the line that waits for it",
         MakeLevel({"RED  BLUE BLUE", ".    BLUE RED"}, {Colors::RED, Colors::BLUE}), "2 1 -> 0 1"},
    };
    for (const Case& c : cases) {
        SolveResult result = SolveLevel(c.level);
        EXPECT_EQ(result.outcome, SolveOutcome::Solved) << c.what;
        EXPECT_TRUE(result.isFewest) << c.what;
        EXPECT_EQ(Moves(result), c.moves) << c.what;
    }
}

// The fewest moves by plain breadth-first search on the rules model, no bound and no guide:
// what the search's proofs must agree with. -1 when nothing wins within `depth` moves.
int FewestByBreadthFirst(const LevelData& level, int depth) {
    auto rules = BoardRules::FromLevel(level);
    BoardState start = rules->Start();
    int boardings = 0;
    PlayOutcome first = rules->Settle(start, boardings);
    if (first == PlayOutcome::Won) return 0;
    if (first != PlayOutcome::Settled) return -1;
    auto keyOf = [](const BoardState& s) {
        return std::string(s.cells.begin(), s.cells.end()) + std::string(s.leader.begin(), s.leader.end()) +
               std::string(s.released.begin(), s.released.end()) + static_cast<char>(s.boat);
    };
    std::set<std::string> seen{keyOf(start)};
    std::vector<BoardState> frontier{start};
    for (int moves = 1; moves <= depth; ++moves) {
        std::vector<BoardState> next;
        for (const BoardState& s : frontier) {
            for (int from = 0; from < rules->cellCount(); ++from) {
                if (rules->IsFree(s, from) || !rules->IsLeader(s, from)) continue;
                for (int to = 0; to < rules->cellCount(); ++to) {
                    BoardState t = s;
                    if (rules->Drop(t, from, to) != DropOutcome::Played) continue;
                    PlayOutcome r = rules->Settle(t, boardings);
                    if (r == PlayOutcome::Won) return moves;
                    if (r == PlayOutcome::Settled && seen.insert(keyOf(t)).second) next.push_back(t);
                }
            }
        }
        frontier = std::move(next);
    }
    return -1;
}

// Small boards drawn at random: wherever the search claims the fewest moves, a search that
// tries everything finds no shorter win, so the bound it prunes by never overestimates.
TEST(LevelSolver, ItsProofsAgreeWithASearchOfEverything) {
    const std::vector<Colors> palette = {Colors::RED, Colors::BLUE, Colors::GREEN, Colors::None};
    testing_support::BoardDice random{7};
    int compared = 0;
    int provenHeld = 0;
    // Fewer under the sanitizers, whose solver is some twenty times slower.
    const int rounds = testing_support::kSanitized ? 40 : 240;
    for (int round = 0; round < rounds; ++round) {
        // A third boat on every other board: the bound over several boats, a line used twice.
        std::vector<Colors> boats = {Colors::RED, Colors::BLUE};
        if (round % 2 == 1) boats.push_back(palette[random(3)]);
        LevelData level = boats.size() == 2 ? MakeLevel({". . .", ". . .", ". . ."}, boats)
                                            : MakeLevel({". . . .", ". . . .", ". . . ."}, boats);
        for (auto& line : level.lines) {
            for (auto& cell : line) cell.cube = palette[random(4)];
        }
        if (round % 3 == 1) level.spawners.push_back({{0, 1}, {Colors::RED, Colors::BLUE}});
        // A group within a line, or across two.
        std::vector<CellRef> group = round % 6 == 2 ? std::vector<CellRef>{{1, 0}, {1, 1}} : std::vector<CellRef>{{0, 2}, {1, 2}};
        if (round % 3 == 2 && level.at(group[0]).cube != Colors::None && level.at(group[1]).cube != Colors::None) {
            level.groups.push_back({group});
        }
        // Far more positions than these boards hold, yet a bound on the boards with no win.
        SolveResult result = SolveLevel(level, SolverLimits{200000});
        const int depth = boats.size() == 2 ? 5 : 4;
        int fewest = FewestByBreadthFirst(level, depth);
        SCOPED_TRACE("round " + std::to_string(round) + ": " + Moves(result));
        if (fewest >= 0) {
            ASSERT_EQ(result.outcome, SolveOutcome::Solved);
            EXPECT_TRUE(result.isFewest);
            EXPECT_EQ(static_cast<int>(result.moves.size()), fewest);
            ++compared;
        } else if (result.outcome == SolveOutcome::Solved) {
            EXPECT_GT(static_cast<int>(result.moves.size()), depth);
        }
        // Held to few positions, the passes that look for wins leave the proof most of the work,
        // and it searches in parts (see Expand): whatever it claims must hold as well.
        for (int positions : {200, 600, 2000}) {
            SolveResult held = SolveLevel(level, SolverLimits{positions});
            SCOPED_TRACE(std::to_string(positions) + " positions: " + Moves(held));
            if (held.outcome == SolveOutcome::Unwinnable) {
                EXPECT_LT(fewest, 0);
            }
            if (held.outcome != SolveOutcome::Solved || !held.isFewest) continue;
            if (fewest >= 0) {
                EXPECT_EQ(static_cast<int>(held.moves.size()), fewest);
            } else {
                EXPECT_GT(static_cast<int>(held.moves.size()), depth);
            }
            ++provenHeld;
        }
    }
    EXPECT_GE(compared, rounds / 10) << "too few winnable boards to say much";
    EXPECT_GE(provenHeld, rounds / 10) << "too few proofs held to few positions";
}

// The fewest moves do not change when the search leaves out the moves that only reorder or
// lengthen sequences it tries anyway: random boards large enough for the proof to run after the
// passes that look for wins, with spawners, groups, a clock and a move budget among them.
TEST(LevelSolver, LeavingOutReorderedMovesKeepsTheFewest) {
    const std::vector<Colors> palette = {Colors::RED, Colors::BLUE, Colors::GREEN, Colors::None, Colors::None};
    testing_support::BoardDice random{11};
    const int rounds = testing_support::kSanitized ? 8 : 60;
    int proven = 0;
    long triedWith = 0;
    long triedWithout = 0;
    for (int round = 0; round < rounds; ++round) {
        std::vector<Colors> boats = {palette[random(3)], palette[random(3)]};
        if (round % 2 == 0) boats.push_back(palette[random(3)]);
        LevelData level = MakeLevel({". . . .", ". . . .", ". . . .", ". . . ."}, boats);
        // A line's worth of cubes for each of the first two boats, a few others, the rest free,
        // shuffled over the board.
        std::vector<Colors> cubes;
        for (int k = 0; k < 4; ++k) cubes.insert(cubes.end(), {boats[0], boats[1]});
        for (int k = 0; k < 3; ++k) cubes.push_back(palette[random(5)]);
        cubes.resize(16, Colors::None);
        for (std::size_t k = cubes.size() - 1; k > 0; --k) std::swap(cubes[k], cubes[random(static_cast<unsigned>(k + 1))]);
        std::size_t next = 0;
        for (auto& line : level.lines) {
            for (auto& cell : line) cell.cube = cubes[next++];
        }
        if (round % 3 == 1) level.spawners.push_back({{0, 1}, {Colors::RED, Colors::BLUE, Colors::GREEN}});
        if (round % 4 == 2 && level.at({1, 1}).cube != Colors::None && level.at({2, 1}).cube != Colors::None) {
            level.groups.push_back({{{1, 1}, {2, 1}}});
        }
        if (round % 5 == 3) level.levelTimeBySeconds = 40.0f;
        if (round % 5 == 4) level.moveCount = 7;
        SolverLimits with{300000};
        SolverLimits without = with;
        without.reduceOrders = false;
        SolveResult reduced = SolveLevel(level, with);
        SolveResult full = SolveLevel(level, without);
        SCOPED_TRACE("round " + std::to_string(round) + ": " + Moves(reduced) + " / " + Moves(full));
        if (reduced.outcome == SolveOutcome::GaveUp || full.outcome == SolveOutcome::GaveUp) continue;
        if (!(reduced.outcome == SolveOutcome::Solved ? reduced.isFewest : true)) continue;
        if (!(full.outcome == SolveOutcome::Solved ? full.isFewest : true)) continue;
        EXPECT_EQ(reduced.outcome, full.outcome);
        EXPECT_EQ(reduced.moves.size(), full.moves.size());
        if (reduced.outcome == SolveOutcome::Solved) ++proven;
        triedWith += reduced.positions;
        triedWithout += full.positions;
    }
    EXPECT_GE(proven, rounds / 4) << "too few proven boards to say much";
    EXPECT_LT(triedWith, triedWithout) << "the reduced search tried as much";
}

TEST(LevelSolver, ReportsLevelsThatCannotBeWon) {
    struct Case {
        const char* what;
        LevelData level;
    };
    // Two red cubes, but one is tied above a blue one in its line: no line can ever be all red.
    LevelData tied = WithGroup(MakeLevel({"RED RED  .", ".   BLUE ."}, {Colors::RED}), {{1, 0}, {1, 1}});
    // Two drags and a boarding after the start wait come to 11 s by the estimate.
    LevelData slow = MakeLevel({"RED  BLUE .", "BLUE RED  .", "BLUE .    RED"}, {Colors::RED});
    slow.levelTimeBySeconds = 9.5f;
    const std::vector<Case> cases = {
        {"a linked pair that can never close", tied},
        {"too few seconds for the drags and the boarding", slow},
        {"a full board with no line to close", MakeLevel({"RED BLUE", "BLUE RED"}, {Colors::RED})},
    };
    for (const Case& c : cases) {
        SolveResult result = SolveLevel(c.level);
        EXPECT_EQ(result.outcome, SolveOutcome::Unwinnable) << c.what << ": " << Moves(result);
        EXPECT_TRUE(result.moves.empty()) << c.what;
    }
    slow.levelTimeBySeconds = 0.0f;
    EXPECT_EQ(SolveLevel(slow).outcome, SolveOutcome::Solved) << "without the clock it can be won";
}

// A dead end is a position looked into whose every move led nowhere: a board won by its first
// move has none, one that cannot be won ends in nothing else.
TEST(LevelSolver, CountsTheDeadEndsOfItsSearch) {
    SolveResult direct = SolveLevel(MakeLevel({"BLUE .    RED", ".    BLUE RED"}, {Colors::BLUE}));
    ASSERT_EQ(direct.outcome, SolveOutcome::Solved);
    EXPECT_GE(direct.expanded, 1);
    EXPECT_EQ(direct.deadEnds, 0);

    // One free cell, and every cube stands on a spawner whose blue cube flies into the cell
    // it leaves: every move fills the board with no line to close.
    LevelData crowded = MakeLevel({"RED  BLUE", "BLUE ."}, {Colors::RED});
    for (CellRef cell : {CellRef{0, 0}, CellRef{0, 1}, CellRef{1, 0}}) {
        crowded = WithSpawner(crowded, cell, {Colors::BLUE, Colors::RED});
    }
    SolveResult lost = SolveLevel(crowded);
    ASSERT_EQ(lost.outcome, SolveOutcome::Unwinnable);
    EXPECT_EQ(lost.expanded, 1);
    EXPECT_EQ(lost.deadEnds, 1);

    LevelData winnable = MakeLevel({"RED  . RED", "BLUE . BLUE", ".    RED ."}, {Colors::RED});
    SolveResult won = SolveLevel(winnable);
    EXPECT_LE(won.deadEnds, won.expanded);
    EXPECT_FLOAT_EQ(MeasureDifficulty(winnable, won).deadEnds,
                    static_cast<float>(won.deadEnds) / static_cast<float>(std::max(1, won.expanded)));
}

TEST(LevelSolver, RefusesBoardsBeyondWhatItHolds) {
    std::vector<std::string> rows(13, "RED . . . . . . . . . . .");  // 156 cells
    SolveResult result = SolveLevel(MakeLevel(rows, {Colors::RED}));
    EXPECT_EQ(result.outcome, SolveOutcome::TooLarge);
    EXPECT_TRUE(result.moves.empty());
}

TEST(LevelSolver, KeepsToTheMoveBudget) {
    // Two drags at least: both outer red cubes into the middle line.
    LevelData level = MakeLevel({"RED  . RED", "BLUE . BLUE", ".    RED ."}, {Colors::RED});
    SolveResult unlimited = SolveLevel(level);
    ASSERT_EQ(unlimited.outcome, SolveOutcome::Solved);
    ASSERT_TRUE(unlimited.isFewest);
    const int fewest = static_cast<int>(unlimited.moves.size());
    ASSERT_EQ(fewest, 2) << Moves(unlimited);

    struct Case {
        int moveCount;
        SolveOutcome outcome;
    };
    // The last move may be the winning one.
    const std::vector<Case> cases = {
        {fewest - 1, SolveOutcome::Unwinnable},
        {fewest, SolveOutcome::Solved},
        {fewest + 1, SolveOutcome::Solved},
    };
    for (const Case& c : cases) {
        level.moveCount = c.moveCount;
        SolveResult result = SolveLevel(level);
        EXPECT_EQ(result.outcome, c.outcome) << "moveCount " << c.moveCount << ": " << Moves(result);
        if (result.outcome == SolveOutcome::Solved) {
            EXPECT_EQ(static_cast<int>(result.moves.size()), fewest);
        }
    }
}

TEST(LevelSolver, EstimatesPlayTimeFromTheMeasuredTimings) {
    SolveResult result = SolveLevel(MakeLevel({"RED  BLUE .", ".    BLUE RED"}, {Colors::RED, Colors::BLUE}));
    ASSERT_EQ(result.moves.size(), 1u);
    // One short drag and two boardings after the start wait.
    EXPECT_FLOAT_EQ(result.estimatedSeconds, kSolverStartSeconds + kSolverDragSeconds + 2 * kSolverBoardingSeconds);
    EXPECT_FLOAT_EQ(SolverDragSeconds(1.0f), kSolverDragSeconds);
    EXPECT_FLOAT_EQ(SolverDragSeconds(6.0f), kSolverDragSeconds + 0.5f);
}

TEST(LevelSolver, GivesUpAtItsLimitWithoutClaimingTooMuch) {
    LevelData level = MakeLevel({"RED  BLUE GREEN .", "BLUE GREEN RED .", "GREEN RED BLUE ."},
                                {Colors::RED, Colors::BLUE, Colors::GREEN});
    SolveResult small = SolveLevel(level, SolverLimits{5});
    EXPECT_EQ(small.outcome, SolveOutcome::GaveUp);
    EXPECT_FALSE(small.isFewest);
    SolveResult full = SolveLevel(level);
    EXPECT_EQ(full.outcome, SolveOutcome::Solved);
}

// A proof held to a few positions kept stops short, never claiming a fewest it did not show,
// and still returns the win it found.
TEST(LevelSolver, KeepsToItsLimitOfPositionsKept) {
    CatalogueLoad load = LoadCatalogue(DefaultCataloguePath(), kCameraPresetCount);
    ASSERT_TRUE(load.catalogue);
    // The first levels are searched whole before any proof; the eighth is not (nor some later).
    const std::size_t first = testing_support::kSanitized ? 7 : 0;
    const std::size_t end = testing_support::kSanitized ? 8 : 9;
    int cutShort = 0;
    for (std::size_t i = first; i < end && i < load.catalogue->levels.size(); ++i) {
        const LevelData& level = load.catalogue->levels[i];
        SCOPED_TRACE(level.file);
        SolveResult full = SolveLevel(level, SolverLimits{3000000});
        ASSERT_TRUE(full.isFewest);
        SolverLimits limits{3000000};
        limits.maxKept = 50;
        SolveResult held = SolveLevel(level, limits);
        ASSERT_EQ(held.outcome, SolveOutcome::Solved);
        EXPECT_GE(held.moves.size(), full.moves.size());
        if (held.isFewest) {
            EXPECT_EQ(held.moves.size(), full.moves.size());
        }
        cutShort += !held.isFewest;
    }
    EXPECT_GE(cutShort, 1) << "no proof was held back";
}

// Boards stay readable on a phone and get the camera preset of their size; the loop replays the
// second half. That every level can be won with room to spare is `levels check --solve`'s test.
TEST(ShippedLevels, FollowTheCataloguesRules) {
    CatalogueLoad load = LoadCatalogue(DefaultCataloguePath(), kCameraPresetCount);
    ASSERT_TRUE(load.catalogue);
    const Catalogue& catalogue = *load.catalogue;
    EXPECT_GE(catalogue.levels.size(), 30u);
    EXPECT_EQ(catalogue.levelLoopCount, static_cast<int>(catalogue.levels.size()) / 2 + 1);
    for (const LevelData& level : catalogue.levels) {
        SCOPED_TRACE(level.file);
        EXPECT_FALSE(level.name.empty());
        EXPECT_LE(level.lineCount(), 6);
        EXPECT_LE(level.rowCount(), 6);
        int size = std::max(level.lineCount(), level.rowCount());
        EXPECT_EQ(level.type, size >= 6 ? 2 : size == 5 ? 1 : 0);
    }
    EXPECT_EQ(catalogue.levels.front().tutorialIndex, 1) << "the first level teaches the drag";
}

// ---- Agreement with the game ----

class SolverInTheGame : public BoardTest {
protected:
    // Plays the level, drags each move as a finger would once the passengers are there, and
    // waits for the board to settle in between. Returns once the level has ended.
    void Replay(const LevelData& level, const std::vector<SolverMove>& moves) {
        PlayLevel(level, 0.0);
        Seconds(3.5);
        for (const SolverMove& move : moves) {
            ASSERT_NE(CubeOn(move.from.line, move.from.cell), nullptr) << SolverMoveText(move);
            engine::Vec3 from = CubeOn(move.from.line, move.from.cell)->gameObject().position();
            engine::Vec3 to = Cell(move.to.line, move.to.cell)->gameObject().position();
            to.y = from.y;
            // Slow enough for the carried cube, at most 5 units a second, to keep up.
            int steps = std::max(30, static_cast<int>(std::ceil(60.0f * glm::distance(from, to) / 4.0f)));
            Drag(from, to, steps, 0.3);
            WaitForTheBoard();
            if (LevelManager::IsLevelFailed) return;
        }
        for (int i = 0; i < 60 * 30 && !LevelManager::IsLevelCompleted && !LevelManager::IsLevelFailed; ++i) Frames(1);
    }

    // Until no boat has been boarding for 0.4 s: the next boat's check comes 0.15 s after it is in.
    void WaitForTheBoard() {
        int quiet = 0;
        for (int i = 0; i < 60 * 30 && quiet < 24; ++i) {
            Boat* boat = BoatController::ActiveBoat.Get();
            quiet = boat && boat->boatFull ? 0 : quiet + 1;
            Frames(1);
        }
    }

    void ExpectWon(const LevelData& level) {
        SolveResult result = SolveLevel(level);
        ASSERT_EQ(result.outcome, SolveOutcome::Solved) << level.file;
        Replay(level, result.moves);
        EXPECT_TRUE(LevelManager::IsLevelCompleted) << level.file << ": " << Moves(result);
        EXPECT_FALSE(LevelManager::IsLevelFailed) << level.file << ": " << Moves(result);
    }

    static LevelData Shipped(const std::string& file) {
        std::string folder = DefaultCataloguePath();
        folder = folder.substr(0, folder.find_last_of('/') + 1);
        LevelLoad load = LoadLevelFile(folder + file, file, kCameraPresetCount);
        EXPECT_TRUE(load.level) << file;
        return load.level ? *load.level : LevelData{};
    }
};

TEST_F(SolverInTheGame, TheFirstLevelsAreWonWithTheSolversMoves) {
    // The drag, a linked group and a spawner, as the catalogue introduces them.
    for (const char* file : {"001.json", "003.json", "004.json"}) {
        SCOPED_TRACE(file);
        engine.reset();
        engine = std::make_unique<engine::Engine>();
        ExpectWon(Shipped(file));
    }
}

TEST_F(SolverInTheGame, LaterLevelsWithSpawnersGroupsAndBudgetsAreWon) {
    for (const char* file : {"017.json", "026.json"}) {
        SCOPED_TRACE(file);
        engine.reset();
        engine = std::make_unique<engine::Engine>();
        ExpectWon(Shipped(file));
    }
}

// The move-budget failure waits for the boarding the last move started: that move wins.
TEST_F(SolverInTheGame, TheLastMoveOfABudgetCanWin) {
    LevelData level = MakeLevel({"RED  . RED", "BLUE . BLUE", ".    RED ."}, {Colors::RED});
    SolveResult result = SolveLevel(level);
    ASSERT_EQ(result.moves.size(), 2u);
    level.moveCount = 2;
    ExpectWon(level);
    EXPECT_FALSE(LevelManager::IsLevelFailed);
}

// A Z-shaped group whose middle line boards falls apart into two single cubes: the solver plays
// them one by one, as the game lets them move, and wins with them.
TEST_F(SolverInTheGame, AGroupSplitByABridgeIsPlayedAsItsPieces) {
    LevelData level = WithGroup(MakeLevel({"BLUE RED . BLUE", ".    RED BLUE .", ".    .   .    RED"},
                                          {Colors::RED, Colors::BLUE}),
                                {{0, 0}, {1, 0}, {1, 1}, {2, 1}});
    SolveResult result = SolveLevel(level);
    ASSERT_EQ(result.outcome, SolveOutcome::Solved);
    EXPECT_EQ(result.moves.size(), 3u) << Moves(result);
    ExpectWon(level);
}

// A released cube flies to the nearest free cell from where it waits; the model's idea of
// where that is must be the scene's.
TEST_F(SolverInTheGame, TheModelsGeometryIsTheBuiltLevels) {
    LevelData level = MakeLevel({"RED  . . . BLUE", ".    . . . .", "BLUE . . . RED"});
    level = WithSpawner(level, {0, 1}, {Colors::RED, Colors::BLUE});
    level = WithSpawner(level, {1, 1}, {Colors::RED});  // queues behind the first, same side and row
    level = WithSpawner(level, {4, 2}, {Colors::BLUE});
    level = WithSpawner(level, {3, 0}, {Colors::RED});
    PlayLevel(level);
    for (int line = 0; line < level.lineCount(); ++line) {
        for (int cell = 0; cell < level.rowCount(); ++cell) {
            engine::Vec3 world = Cell(line, cell)->gameObject().position();
            BoardPoint model = SolverCellPoint(level, {line, cell});
            EXPECT_FLOAT_EQ(world.x, model.x) << line << " " << cell;
            EXPECT_FLOAT_EQ(world.z, model.z) << line << " " << cell;
        }
    }
    for (std::size_t s = 0; s < level.spawners.size(); ++s) {
        CellRef at = level.spawners[s].cell;
        Spawner* spawner = Cell(at.line, at.cell)->spawner.Get();
        ASSERT_NE(spawner, nullptr);
        engine::Vec3 world = spawner->refCube->position();
        BoardPoint model = SolverSpawnerPoint(level, s);
        EXPECT_NEAR(world.x, model.x, 1e-5f) << "spawner " << s;
        EXPECT_NEAR(world.z, model.z, 1e-5f) << "spawner " << s;
    }
}

// The model never drags a cube that stands just behind a linked cube, because the group's
// connector box takes the press; beside the group the cube's own press works.
// The group's boxes stay over its own cubes: a press on a cube beside it takes that cube.
TEST_F(SolverInTheGame, APressOnACubeBesideAGroupNeverPicksUpTheGroup) {
    struct Case {
        CellRef cube;
        bool picksTheGroup;
    };
    const std::vector<Case> cases = {{{2, 1}, false}, {{3, 2}, false}, {{2, 4}, false}, {{1, 2}, false}};
    for (const Case& c : cases) {
        engine.reset();
        engine = std::make_unique<engine::Engine>();
        LevelData level = MakeLevel({". . . . .", ". . . . .", ". . . . .", ". . . . .", ". . . . ."});
        level.lines[2][2].cube = level.lines[2][3].cube = Colors::BLUE;
        level.lines[static_cast<std::size_t>(c.cube.line)][static_cast<std::size_t>(c.cube.cell)].cube = Colors::RED;
        level = WithGroup(level, {{2, 2}, {2, 3}});
        PlayLevel(level, 3.2);
        engine::Vec3 at = CubeOn(c.cube.line, c.cube.cell)->gameObject().position();
        engine->input().QueuePointer({Kind::Press, ScreenOf(at)});
        Frames(2);
        engine->input().QueuePointer({Kind::Release, ScreenOf(at)});
        Frames(2);
        EXPECT_EQ(engine->prefs().GetInt("StickClicked", 0) != 0, c.picksTheGroup)
            << "cube at " << c.cube.line << " " << c.cube.cell;
    }
}

}  // namespace
