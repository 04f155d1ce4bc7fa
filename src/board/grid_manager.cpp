/*
 * Sorts the board's cells into lines, answers where a cell stands and which cell is near or offset
 * from it, and runs a completed line from detection to removal. BuildLines has to run before the
 * lookups, as they read the lists it fills. CheckIfAnyLineCompleted starts LineCompleteCor for the
 * first line that fits the active boat, or schedules a loss when the board is full. The line is
 * kept in activeCompletedLine until CloseActiveLine takes its cubes down, and the boat's boatFull
 * flag keeps a second line from starting meanwhile.
 */
#include "board/grid_manager.h"

#include <algorithm>
#include <map>

#include "board/cube_controller.h"
#include "board/grid_single.h"
#include "board/rules/board_rules.h"
#include "feedback/pop_sound_player.h"
#include "flow/board_geometry.h"
#include "flow/level_manager.h"
#include "harbour/boat.h"
#include "harbour/boat_controller.h"
#include "harbour/queue_manager.h"
#include "platform/core/game_object.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

namespace quayside {

int GridManager::CompletedBridgeCount() { return Engine::Current().prefs().GetInt("CompletedBridgeCount", 0); }

void GridManager::SetCompletedBridgeCount(int value) {
    Engine::Current().prefs().SetInt("CompletedBridgeCount", value);
}

void GridManager::BuildLines() {
    std::vector<GridSingle*> cells = gameObject().GetComponentsInChildren<GridSingle>();
    // Keyed by the exact float x: cells one float step apart stand in different lines.
    std::map<float, std::vector<GridSingle*>> byX;
    for (GridSingle* cell : cells) byX[cell->gameObject().position().x].push_back(cell);
    lineGrids.clear();
    _places.clear();
    // The map runs in rising x, so line indices grow with x. Within a line the greatest z comes
    // first: cells at z 0, 2 and 1 get indices 2, 0 and 1.
    for (auto& [x, line] : byX) {
        std::sort(line.begin(), line.end(), [](GridSingle* a, GridSingle* b) {
            return b->gameObject().position().z < a->gameObject().position().z;
        });
        for (std::size_t i = 0; i < line.size(); ++i) {
            // The line is appended only after this loop, so lineGrids.size() is still the index it
            // is about to get.
            _places.emplace(line[i], std::pair<int, int>(static_cast<int>(lineGrids.size()), static_cast<int>(i)));
        }
        lineGrids.emplace_back(line.begin(), line.end());
    }
    myGrids.emplace(cells.begin(), cells.end());
    // The lattice when all cells stand on one parent (the board); else the search scans them all.
    _latticeParent = cells.empty() ? nullptr : cells.front()->gameObject().parent();
    std::vector<Vec3> places;
    places.reserve(cells.size());
    for (GridSingle* cell : cells) {
        // One cell under another parent is enough to give up the lattice, since local positions
        // compare only within one parent. Once null, the parent stays null and Build gets an empty
        // list.
        if (cell->gameObject().parent() != _latticeParent) _latticeParent = nullptr;
        places.push_back(cell->gameObject().localPosition);
    }
    _lattice.Build(_latticeParent ? places : std::vector<Vec3>{}, kCellSpacing);
}

std::optional<std::pair<int, int>> GridManager::Find(const GridSingle* cell) const {
    if (!cell) return std::nullopt;
    if (auto at = _places.find(cell); at != _places.end()) {
        // The remembered place is only a shortcut: it counts if it is within bounds and the line
        // still holds this very cell there.
        auto [line, index] = at->second;
        if (static_cast<std::size_t>(line) < lineGrids.size() &&
            static_cast<std::size_t>(index) < lineGrids[static_cast<std::size_t>(line)].size() &&
            lineGrids[static_cast<std::size_t>(line)][static_cast<std::size_t>(index)].Get() == cell) {
            return at->second;
        }
    }
    // Not where BuildLines put it (or not on this board): the lines say.
    for (std::size_t line = 0; line < lineGrids.size(); ++line) {
        const auto& cells = lineGrids[line];
        auto it = std::find(cells.begin(), cells.end(), cell);
        if (it != cells.end()) return std::pair<int, int>(static_cast<int>(line), static_cast<int>(it - cells.begin()));
    }
    return std::nullopt;
}

GridSingle* GridManager::GetGridAtOffset(const GridSingle* startGrid, int xIndexOffset, int zIndexOffset) const {
    auto at = Find(startGrid);
    if (!at) return nullptr;
    // Added as long long so that a large offset can't overflow int. The negative test has to come
    // before the casts to size_t, which would turn -1 into a huge index.
    long long targetLine = static_cast<long long>(at->first) + xIndexOffset;
    long long targetCell = static_cast<long long>(at->second) + zIndexOffset;
    if (targetLine < 0 || targetCell < 0) return nullptr;
    if (targetLine >= static_cast<long long>(lineGrids.size())) return nullptr;
    const auto& target = lineGrids[static_cast<std::size_t>(targetLine)];
    if (targetCell >= static_cast<long long>(target.size())) return nullptr;
    return target[static_cast<std::size_t>(targetCell)].Get();
}

std::optional<std::pair<int, int>> GridManager::CellIndex(const GridSingle* cell) const { return Find(cell); }

GridSingle* GridManager::FindGridWithOffset(const GridSingle* startGrid, const Vec3& offset) const {
    if (!startGrid || !myGrids) return nullptr;
    Vec3 target = startGrid->gameObject().position() + offset;
    for (const auto& cell : *myGrids) {
        // The offset is in world units, and the 0.1 tolerance absorbs float error; the first match
        // in myGrids order wins.
        if (cell && glm::distance(cell->gameObject().position(), target) < 0.1f) return cell.Get();
    }
    return nullptr;
}

GridSingle* GridManager::GetClosestGrid(const CubeController* cube,
                                        const std::vector<CubeController*>& neighbourCubes) const {
    if (!myGrids || myGrids->empty()) return nullptr;
    Vec3 from = cube->gameObject().position();
    GridSingle* best = nullptr;
    float bestDistance = 0.0f;
    for (const auto& ref : *myGrids) {
        GridSingle* cell = ref.Get();
        if (!cell) continue;
        CubeController* holder = cell->myCube.Get();
        // A cell held by the cube itself or by one of neighbourCubes still counts as available;
        // any other holder rules it out.
        if (holder && holder != cube &&
            std::find(neighbourCubes.begin(), neighbourCubes.end(), holder) == neighbourCubes.end()) {
            continue;
        }
        Vec3 d = cell->gameObject().position() - from;
        // The squared distance gives the same order without a root. On a tie the earlier cell
        // stays, because the comparison is strict.
        float distance = glm::dot(d, d);
        if (!best || distance < bestDistance) {
            best = cell;
            bestDistance = distance;
        }
    }
    return best;
}

bool GridManager::IsCompletable(const std::vector<Ref<GridSingle>>& line) const {
    std::vector<Colors> cubes;
    cubes.reserve(line.size());
    // An empty cell goes in as None, so the list keeps one entry per cell. Without an active boat
    // the rule gets no boat colour at all.
    for (const auto& cell : line) cubes.push_back(cell->myCube ? cell->myCube->cubeColor : Colors::None);
    std::optional<Colors> boat;
    if (Boat* active = BoatController::ActiveBoat.Get()) boat = active->color;
    return LineCompletes(cubes, boat);
}

void GridManager::CheckIfAnyLineCompleted() {
    // Behind a fail popup (or after the win) nothing on the board changes the outcome; a
    // play-on checks again.
    if (LevelManager::IsLevelCompleted || LevelManager::IsLevelFailed) return;
    for (const auto& line : lineGrids) {
        if (!IsCompletable(line)) continue;
        // The routine takes its own copy of the line, which stays valid if lineGrids is rebuilt
        // during its waits. Only one line is started per call, the one with the lowest x.
        StartRoutine(LineCompleteCor(line));
        return;
    }
    if (!myGrids) return;
    // While a line boards, its bridge comes down cell by cell and spawners refill the cells:
    // the board may look full for a moment, but the next boat's check decides.
    if (Boat* boat = BoatController::ActiveBoat.Get(); boat && boat->boatFull) return;
    for (const auto& cell : *myGrids) {
        // A single empty cell keeps the level going.
        if (!cell->myCube) return;
    }
    // The attempt number is captured now and compared a second later, so a loss scheduled in one
    // attempt can't end the next.
    int attempt = LevelManager::Attempt();
    Tweens::DelayedCall(1.0f, [attempt] {
        if (attempt == LevelManager::Attempt()) LevelManager::Instance->LevelFailed(FailType::NORMAL);
    });
}

Routine GridManager::LineCompleteCor(std::vector<Ref<GridSingle>> completedLine) {
    Boat* boat = BoatController::ActiveBoat.Get();
    if (!boat || boat->boatFull) co_return;
    // Set before the first wait, so that a check made while this line boards neither starts
    // another line nor counts a full board as lost.
    boat->boatFull = true;
    activeCompletedLine = completedLine;
    std::vector<Vec3> cubePoints;
    for (const auto& cell : completedLine) {
        // Points are taken before the hops below start, while the cubes are at rest.
        cubePoints.push_back(cell->myCube->gameObject().position() + Vec3(0.0f, 0.7f, 0.0f));
        cell->myCube->CloseCube();
    }
    std::vector<Vec3> path;
    // The way in begins beyond the line's first cell, the one with the greatest z. A first cube at
    // (2, 0, 3) gives the point (2, 0.7, 3) and an entry at (1.98, 1.83, 4.85).
    path.push_back(cubePoints.front() + Vec3(-0.02f, 1.13f, 1.85f));
    path.insert(path.end(), cubePoints.begin(), cubePoints.end());
    StartRoutine(SendCharsToSeats(path));
    if (PopSoundPlayer::Instance) PopSoundPlayer::Instance->PlayPopSound1(static_cast<int>(completedLine.size()), 0.04f);
    for (const auto& cell : completedLine) {
        // Checked after each wait: the level may have been rebuilt meanwhile.
        if (cell && cell->myCube) cell->myCube->CompleteAnim();
        co_await WaitForSeconds(0.05f);
    }
}

Routine GridManager::SendCharsToSeats(std::vector<Vec3> points) {
    for (int i = 0; i < 6; ++i) {
        // Each of the six passes extends a fresh copy with its own seat; appending to points
        // itself would lead later ones through earlier seats.
        std::vector<Vec3> path = points;
        GameObject* seat = BoatController::Instance->GetSeatPoint();
        path.push_back(seat->position());
        // Read again on each pass, as the active boat may have changed or gone during the wait.
        Colors color = BoatController::ActiveBoat ? BoatController::ActiveBoat->color : Colors::None;
        QueueManager::Instance->MoveQueueForward(path, seat, color);
        co_await WaitForSeconds(0.1f);
    }
}

void GridManager::CloseActiveLine() { StartRoutine(CloseActiveCor()); }

Routine GridManager::CloseActiveCor() {
    // Copied because a newly completed line may overwrite the member during the waits. In a line
    // of four the last cube starts to shrink about 0.39 s after the first.
    std::vector<Ref<GridSingle>> line = activeCompletedLine;
    for (const auto& cell : line) {
        if (cell && cell->myCube) cell->myCube->DestroyCube();
        co_await WaitForSeconds(0.13f);
    }
}

}  // namespace quayside
