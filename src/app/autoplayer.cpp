#include "app/autoplayer.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "board/cube_controller.h"
#include "board/drag_cube.h"
#include "board/grid_manager.h"
#include "board/grid_single.h"
#include "board/multiple_box.h"
#include "board/spawner.h"
#include "flow/level_holder.h"
#include "flow/level_manager.h"
#include "flow/level_solver.h"
#include "harbour/boat.h"
#include "harbour/boat_controller.h"
#include "platform/core/game_object.h"
#include "platform/engine/engine.h"
#include "platform/ui/event_system.h"
#include "ui/canvas_manager.h"
#include "ui/hud_panels.h"

namespace quayside {
namespace {

constexpr double kSettleSeconds = 0.3;  // the board must stay still this long before a plan
constexpr float kAtRest = 0.02f;        // a cube this close to its anchor stands still
constexpr double kTapPause = 0.5;       // between taps on a popup, as a person reads it
constexpr double kReadPause = 0.05;     // between readings of the board while it settles
// Positions a frame's slice of the search tries: a few milliseconds on the development machine.
constexpr int kSearchSlice = 4000;
// The searches tried in turn until one finds a win. Each guide finds a first win soonest on
// some boards and runs into dead ends on others, so short tries of several come first: one
// planning every boat to come and weighing the spawners' rows, one looking three boats ahead
// without the rows, one looking only two ahead (on crowded boards with spawners of one cube
// the others' plans for later boats lead them into hundreds of thousands of positions, where
// it finds a win within a few thousand); then longer ones, and last the checker's own search.
constexpr SolverLimits kSearches[] = {
    {10000, true, kRulesMaxBoats, true},
    {10000, true, 3, false},
    {30000, true, 2, true},
    {200000, true, 3, true},
    {1000000, true, 3, false},
    {800000, false},
};

ScriptCommand Drag(CellRef from, CellRef to) {
    ScriptCommand c;
    c.kind = ScriptCommand::Kind::Drag;
    c.fromLine = from.line;
    c.fromCell = from.cell;
    c.toLine = to.line;
    c.toCell = to.cell;
    return c;
}

bool CubeAtRest(const CubeController& cube) {
    if (cube.searchForGrids || !cube.myGrid) return false;
    return glm::distance(cube.gameObject().position(), cube.myGrid->refCube->position()) < kAtRest;
}

using CellIndex = std::map<const GridSingle*, CellRef>;

// The cells and the cubes resting in them; false while a cube is not at rest or not to be taken.
bool ReadCells(const GridManager& grid, LevelData& level, CellIndex& cellOf) {
    int rows = 0;
    for (const auto& line : grid.lineGrids) rows = std::max(rows, static_cast<int>(line.size()));
    level.lines.assign(grid.lineGrids.size(), std::vector<CellLayout>(static_cast<std::size_t>(rows)));
    for (std::size_t l = 0; l < grid.lineGrids.size(); ++l) {
        for (std::size_t c = 0; c < grid.lineGrids[l].size(); ++c) {
            GridSingle* cell = grid.lineGrids[l][c].Get();
            if (!cell) return false;
            CellLayout& layout = level.lines[l][c];
            layout.exists = true;
            cellOf[cell] = {static_cast<int>(l), static_cast<int>(c)};
            if (CubeController* cube = cell->myCube.Get()) {
                if (!CubeAtRest(*cube) || (cube->dragCube && cube->dragCube->cantClickGrid)) return false;
                layout.cube = cube->cubeColor;
            }
        }
    }
    return true;
}

// The linked groups by their cells, leader first; false while one of their cubes is between cells.
bool ReadGroups(engine::Engine& engine, CellIndex& cellOf, LevelData& level) {
    for (MultipleBox* box : engine.scene().FindObjectsOfType<MultipleBox>()) {
        GroupLayout group;
        for (auto& cube : box->cubes) {
            if (!cube || !cube->myGrid || !cellOf.count(cube->myGrid.Get())) return false;
            group.cubes.push_back(cellOf[cube->myGrid.Get()]);
        }
        // The leader leads: it is the cube the finger presses.
        if (box->leaderCube && box->leaderCube->myGrid) {
            CellRef leader = cellOf[box->leaderCube->myGrid.Get()];
            std::erase(group.cubes, leader);
            group.cubes.insert(group.cubes.begin(), leader);
        }
        if (group.cubes.size() >= 2) level.groups.push_back(group);
    }
    return true;
}

void ReadSpawners(const CellIndex& cellOf, LevelData& level) {
    for (const auto& [cell, at] : cellOf) {
        Spawner* spawner = cell->spawner.Get();
        if (!spawner || spawner->cubeList.empty()) continue;
        SpawnerLayout planned;
        planned.cell = at;
        for (auto& cube : spawner->cubeList) {
            if (cube) planned.cubes.push_back(cube->cubeColor);
        }
        level.spawners.push_back(planned);
    }
}

}  // namespace

std::optional<LevelData> Autoplayer::ReadBoard(engine::Engine& engine) {
    GridManager* grid = GridManager::Instance.Get();
    LevelManager* levels = LevelManager::Instance.Get();
    Boat* boat = BoatController::ActiveBoat.Get();
    if (!grid || !levels || !levels->_currentLevel || !boat || boat->boatFull) return std::nullopt;
    const LevelHolder& holder = *levels->_currentLevel;

    LevelData level;
    level.file = "board";
    level.type = holder.type;
    CellIndex cellOf;
    if (!ReadCells(*grid, level, cellOf)) return std::nullopt;
    // Cubes on the way to a cell (released by a spawner, or still settling) mean: not yet.
    for (CubeController* cube : engine.scene().FindObjectsOfType<CubeController>()) {
        if (!cube->cantSearchForGrids && !CubeAtRest(*cube)) return std::nullopt;
    }
    if (!ReadGroups(engine, cellOf, level)) return std::nullopt;
    ReadSpawners(cellOf, level);
    for (auto& waiting : BoatController::Instance->spawnedBoats) {
        if (waiting) level.boatColors.push_back(waiting->color);
    }
    if (holder.moveCount > 0) level.moveCount = std::max(0, LevelManager::MoveCount);
    if (holder.levelTimeBySeconds > 0.0f) {
        if (auto* timer = dynamic_cast<TimerPanel*>(CanvasManager::GetPanel(PanelType::TimerPanel))) {
            level.levelTimeBySeconds = std::max(0.0f, timer->timeRemaining) + kSolverStartSeconds;
        }
    }
    return level;
}

void Autoplayer::Record(engine::Engine& engine, bool won) {
    AutoplayRow row;
    row.cataloguePosition = LevelManager::LevelCount() - (won ? 1 : 0);
    row.levelNumber = LevelManager::PermenantLevelCount() - (won ? 1 : 0);
    row.won = won;
    row.moves = _moves;
    row.seconds = engine.clock().time - _levelStart;
    _rows.push_back(row);
}

void Autoplayer::Step(engine::Engine& engine) {
    if (finished()) return;
    LevelManager* levels = LevelManager::Instance.Get();
    if (!levels || !levels->_currentLevel) return;
    double now = engine.clock().time;
    if (levels->_currentLevel.Get() != _level) {
        _level = levels->_currentLevel.Get();
        _levelStart = now;
        _moves = 0;
        _outcomeSeen = false;
        _gesture.reset();
        _plan.reset();
        _search.reset();
    }
    if (_gesture) {
        if (auto error = _gesture->Step(engine); error || _gesture->finished()) {
            if (error) std::fprintf(stderr, "autoplay: %s\n", error->c_str());
            _gesture.reset();
            _quietSince = -1.0;
        }
        return;
    }
    if (LevelManager::IsLevelCompleted || LevelManager::IsLevelFailed) {
        if (!_outcomeSeen) {
            _outcomeSeen = true;
            Record(engine, LevelManager::IsLevelCompleted);
            if (finished()) return;
        }
        // A notice (a feature unlocked) may cover the button: close it first.
        if (now < _nextTap) return;
        _nextTap = now + kTapPause;
        const std::vector<const char*> buttons = LevelManager::IsLevelCompleted
                                                     ? std::vector<const char*>{"FeatureUnlockedClose", "NextLevelButton"}
                                                     : std::vector<const char*>{"TryAgainButton"};
        for (const char* button : buttons) {
            if (engine::FindInterfaceElement(button) && engine::TapElement(engine, button)) return;
        }
        return;
    }
    Plan(engine);
}

void Autoplayer::Plan(engine::Engine& engine) {
    // Nothing moves on the board without a finger, so a search under way goes on without
    // reading it again.
    if (_search) {
        Search();
        return;
    }
    double now = engine.clock().time;
    // Reading the board searches the scene: a few times a second is enough to see it settle.
    if (now < _nextRead) return;
    _nextRead = now + kReadPause;
    std::optional<LevelData> board = ReadBoard(engine);
    // The loading cover, a popup or a moving board: wait until everything has been still a while.
    if (!board || engine::EventSystem::IsPointerOverUI(engine::Vec2(engine.input().screenWidth() * 0.5f,
                                                                    engine.input().screenHeight() * 0.5f))) {
        _quietSince = -1.0;
        return;
    }
    if (_quietSince < 0.0) _quietSince = now;
    if (now - _quietSince < kSettleSeconds) return;

    if (_plan && _plan->next < _plan->moves.size() && IsExpected(*board)) {
        PlayNext();
        return;
    }
    _plan.reset();
    _searchedBoard = *board;
    _searchIndex = 0;
    _search.emplace(*board, kSearches[0]);
    Search();
}

void Autoplayer::Search() {
    if (!_search->Advance(kSearchSlice)) return;
    SolveResult result = _search->result();
    _search.reset();
    if (result.outcome != SolveOutcome::Solved && ++_searchIndex < std::size(kSearches)) {
        _search.emplace(*_searchedBoard, kSearches[_searchIndex]);
        return;
    }
    if (result.outcome != SolveOutcome::Solved || result.moves.empty()) return;  // nothing to do: the level plays out
    auto rules = BoardRules::FromLevel(*_searchedBoard);
    if (!rules) return;
    BoardState start = rules->Start();
    _plan = Course{*rules, start, std::move(result.moves), 0};
    PlayNext();
}

void Autoplayer::PlayNext() {
    const SolverMove& move = _plan->moves[_plan->next++];
    const BoardRules& rules = _plan->rules;
    int boardings = 0;
    rules.Drop(_plan->expected, rules.CellNumber(move.from), rules.CellNumber(move.to));
    rules.Settle(_plan->expected, boardings);
    _gesture.emplace(std::vector<ScriptCommand>{Drag(move.from, move.to)});
    ++_moves;
    _quietSince = -1.0;
}

bool Autoplayer::IsExpected(const LevelData& board) const {
    const BoardRules& rules = _plan->rules;
    const BoardState& expected = _plan->expected;
    if (board.boatColors.size() + expected.boat != rules.boats().size()) return false;
    if (board.lineCount() != rules.lineCount()) return false;
    for (int cell = 0; cell < rules.cellCount(); ++cell) {
        CellRef ref = rules.Ref(cell);
        if (ref.line >= board.lineCount() || ref.cell >= board.rowCount() || !board.at(ref).exists) return false;
        std::uint8_t v = expected.cells[static_cast<std::size_t>(cell)];
        if (board.at(ref).cube != (v ? CubeColour(v) : Colors::None)) return false;
    }
    // The groups as the scene holds them: each cube's piece, leader first.
    std::size_t pieces = 0;
    for (int id = 1; id <= rules.linkedCubeCount(); ++id) pieces += expected.leader[static_cast<std::size_t>(id)] == id;
    if (pieces != board.groups.size()) return false;
    for (const GroupLayout& group : board.groups) {
        Piece piece = rules.PieceOf(expected, rules.CellNumber(group.cubes.front()));
        if (piece.count != static_cast<int>(group.cubes.size())) return false;
        for (const CellRef& cube : group.cubes) {
            int at = rules.CellNumber(cube);
            if (std::find(piece.cells.begin(), piece.cells.begin() + piece.count, at) == piece.cells.begin() + piece.count) return false;
        }
    }
    std::size_t waiting = 0;
    for (const SpawnerLayout& spawner : board.spawners) waiting += spawner.cubes.size();
    std::size_t expectedWaiting = 0;
    for (int w : rules.WaitingByColour(expected)) expectedWaiting += static_cast<std::size_t>(w);
    return waiting == expectedWaiting;
}

std::string Autoplayer::Table() const {
    std::string text = "position  level  result  moves  seconds\n";
    char line[96];
    for (const AutoplayRow& row : _rows) {
        std::snprintf(line, sizeof line, "%8d  %5d  %-6s  %5d  %7.1f\n", row.cataloguePosition, row.levelNumber,
                      row.won ? "won" : "lost", row.moves, row.seconds);
        text += line;
    }
    return text;
}

}  // namespace quayside
