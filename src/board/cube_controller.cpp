/*
 * Ties a cube to one cell at a time. After start, or once picked up, it searches for the nearest
 * free cell and holds it in possibleGrid; SetGrid then makes that candidate myGrid and registers
 * the cube there. On a pick-up LookForGrids has to run first, because it empties the home cell and
 * switches on the search that Update repeats each frame. If the candidate was taken meanwhile, the
 * cube goes home or waits for another cell. The later methods take down its ropes and shrink it
 * away.
 */
#include "board/cube_controller.h"

#include <cmath>

#include "board/drag_cube.h"
#include "board/grid_manager.h"
#include "board/grid_single.h"
#include "board/multiple_box.h"
#include "board/rope_point.h"
#include "board/cell_lattice.h"
#include "board/rules/board_rules.h"
#include "harbour/color_changer.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/highlight_effect.h"
#include "platform/tween/tween.h"

namespace quayside {

void CubeController::Awake() { boxCollider = GetComponent<BoxCollider>(); }

void CubeController::Start() { StartRoutine(StartCor()); }

Routine CubeController::StartCor() {
    dragCube = GetComponent<DragCube>();
    colorChanger = GetComponent<ColorChanger>();
    // A cube may start before the cells are gathered, and the search below reads myGrids without
    // testing it.
    co_await WaitUntil([] {
        return GridManager::Instance && GridManager::Instance->myGrids && !GridManager::Instance->myGrids->empty();
    });
    CheckForClosestGrid();
    co_await SettleCor();
}

Routine CubeController::SettleCor() {
    co_await WaitUntil([this] { return static_cast<bool>(possibleGrid); });
    SetGrid();
}

void CubeController::Update() {
    if (searchForGrids) CheckForClosestGrid();
}

void CubeController::CheckForClosestGrid() {
    if (cantSearchForGrids) return;
    Vec3 from = gameObject().position();
    // How far the cube stands from each cell is the scene's; which cell that makes its landing
    // is the rule's.
    const auto& cells = *GridManager::Instance->myGrids;
    // A cell is free when it is alive, holds no cube and leaves room for the linked cubes. The
    // cube's own home qualifies while it is carried, since LookForGrids has emptied it.
    auto free = [&](int i) {
        GridSingle* cell = cells[static_cast<std::size_t>(i)].Get();
        return cell && !cell->myCube && CheckForForbiddenGrid(cell);
    };
    NearestCellPick pick;
    const GameObject* board = cells.empty() ? nullptr : (cells.front() ? cells.front()->gameObject().parent() : nullptr);
    if (const CellLattice* lattice = board ? GridManager::Instance->Lattice(board) : nullptr) {
        // On the board's lattice only the cells about the cube are asked, with the same answer.
        Mat4 boardToWorld = board->localToWorldMatrix();
        // The lattice answers with indices into myGrids. BuildLines fills both from one list in
        // one order, and that has to stay so.
        pick = lattice->Nearest(boardToWorld, from, free, [&](int i) {
            const GameObject& place = cells[static_cast<std::size_t>(i)]->gameObject();
            return static_cast<double>(glm::distance(from, Vec3(boardToWorld * Vec4(place.localPosition, 1.0f))));
        });
    } else {
        // The cells share the board as their parent: its matrix is made once, not once a cell.
        const GameObject* parent = nullptr;
        Mat4 parentToWorld(1.0f);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (!free(static_cast<int>(i))) continue;
            const GameObject& place = cells[i]->gameObject();
            if (place.parent() && place.parent() != parent) {
                parent = place.parent();
                parentToWorld = parent->localToWorldMatrix();
            }
            Vec3 at = place.parent() ? Vec3(parentToWorld * Vec4(place.localPosition, 1.0f)) : place.localPosition;
            pick.Offer(static_cast<int>(i), glm::distance(from, at));
        }
    }
    // With no free cell, the earlier candidate and its highlight stay.
    if (pick.best() == kNoCell) return;
    GridSingle* best = cells[static_cast<std::size_t>(pick.best())].Get();
    // The old highlight goes off first: when the same cell wins again, the other order would leave
    // it dark.
    if (possibleGrid) possibleGrid->HighlightGrid(false);
    possibleGrid = best;
    best->HighlightGrid(true);
}

bool CubeController::CheckForForbiddenGrid(const GridSingle* grid) const {
    for (const ConnectorInfo& link : connectors) {
        CubeController* other = link.cube.Get();
        // Only the cubes still in this cube's piece come along.
        if (!other || !multipleBox || other->multipleBox != multipleBox) continue;
        if (!other->fakeRope || !other->fakeRope->activeInHierarchy()) continue;
        GridSingle* target = GridManager::Instance->GetGridAtOffset(grid, static_cast<int>(std::trunc(link.offset.x)),
                                                                    static_cast<int>(std::trunc(link.offset.y)));
        if (target && target->myCube) return false;
    }
    return true;
}

void CubeController::LookForGrids(bool /*anim*/) {
    // myGrid is kept as the way home; only the occupancy is given up, and only if it is this
    // cube's.
    if (myGrid && myGrid->myCube == this) myGrid->myCube = nullptr;
    searchForGrids = true;
    GameObject* object = &gameObject();
    // Two yoyo loops of 0.1 s, up by 0.5 and back, so the hop ends at the height it began.
    Tweens::MoveY(object, object->position().y + 0.5f, 0.1f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::Flash);
}

GridSingle* CubeController::FreeCandidate() const {
    GridSingle* candidate = possibleGrid.Get();
    if (candidate && candidate->myCube && candidate->myCube != this) return nullptr;
    return candidate;
}

void CubeController::SetGrid() {
    if (stickyCubes) return;
    if (possibleGrid && !FreeCandidate()) {
        // Taken by another cube meanwhile (a spawner's release): fly home instead, or, for a
        // cube that has no cell yet, keep looking and settle on the next free one.
        possibleGrid->HighlightGrid(false);
        possibleGrid = nullptr;
        if (!myGrid) {
            StartRoutine(SettleCor());
            return;
        }
    }
    if (!possibleGrid && myGrid && myGrid->myCube && myGrid->myCube != this) {
        // Home was taken too: the nearest free cell, never one that holds a cube.
        CheckForClosestGrid();
        if (!possibleGrid) {
            // SettleCor only waits; this flag makes Update do the searching.
            searchForGrids = true;
            StartRoutine(SettleCor());
            return;
        }
    }
    if (possibleGrid) {
        // Has to come before myGrid is overwritten, or the cell being left would be lost. A drop
        // back home skips it.
        if (myGrid && myGrid != possibleGrid) myGrid->CheckSpawner();
        myGrid = possibleGrid;
        possibleGrid->RegisterCube(this);
        possibleGrid->HighlightGrid(false);
        possibleGrid = nullptr;
    } else if (myGrid) {
        myGrid->RegisterCube(this);
    }
    searchForGrids = false;
}

// Takes the given cell as it is, with no test of its occupancy or of stickyCubes, so the caller
// must pass a non-null cell that it has already chosen for this cube.
void CubeController::SetGridForMultiple(GridSingle* grid) {
    if (myGrid && myGrid != grid) myGrid->CheckSpawner();
    myGrid = grid;
    grid->RegisterCube(this);
    if (possibleGrid) possibleGrid->HighlightGrid(false);
    possibleGrid = nullptr;
    searchForGrids = false;
}

void CubeController::ReadyForMultipleMove(MultipleBox* group) {
    multipleBox = group;
    if (!boxCollider) boxCollider = GetComponent<BoxCollider>();
    // With its own collider off, the cube is no longer hit as a single one; the active fakeRope
    // makes its partners count it in CheckForForbiddenGrid.
    boxCollider->SetEnabled(false);
    fakeRope->SetActive(true);
}

void CubeController::SetCube(Colors color) {
    cubeColor = color;
    if (!colorChanger) colorChanger = GetComponent<ColorChanger>();
    colorChanger->color = color;
    colorChanger->ChangeColor();
}

void CubeController::CompleteAnim() {
    highlightEffect->HitFX();
    GameObject* object = &gameObject();
    Tweens::Jump(object, object->position(), 0.8f, 1, 0.2f).SetEase(Ease::Flash);
}

void CubeController::DestroyRopes() {
    for (RopePoint* point : gameObject().GetComponentsInChildren<RopePoint>()) point->DestroyRope();
}

void CubeController::CloseCube() {
    if (multipleBox) {
        fakeRope->SetActive(false);
        multipleBox->RemoveCollidersForCube(this);
        DestroyRopes();
    }
    // DragCube's Update returns at once while this is set, so the cube can't be picked up from a
    // line that is boarding.
    dragCube->cantClickGrid = true;
}

void CubeController::OpenCubeAgain() {
    stickyCubes = false;
    fakeRope->SetActive(false);
    if (multipleBox) multipleBox->RemoveCollidersForCube(this);
    boxCollider->SetEnabled(true);
    DestroyRopes();
}

void CubeController::DestroyCube() {
    // The tween outlives this call, and the cube may be gone before it ends, so the callback goes
    // through a Ref and tests it.
    Ref<CubeController> self(this);
    Tweens::Scale(&gameObject(), Vec3(0.0f), 0.25f).SetEase(Ease::InBack).OnComplete([self] {
        CubeController* cube = self.Get();
        if (!cube) return;
        // The cell stays occupied while the cube shrinks. Its spawner is asked before the cell is
        // emptied, and if that puts a new cube there, the test below leaves it alone.
        if (cube->myGrid) cube->myGrid->CheckSpawner();
        // Only its own occupancy: a cell that already holds another cube keeps it.
        if (cube->myGrid && cube->myGrid->myCube == cube) cube->myGrid->myCube = nullptr;
        cube->gameObject().scene().Destroy(&cube->gameObject());
    });
}

}  // namespace quayside
