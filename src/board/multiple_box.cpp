/*
 * Moves a set of linked cubes as one piece and takes it apart when cubes leave. A drop first works
 * out a cell for each cube without touching the board and hands the cells out once the group fits;
 * failing that, the cubes settle singly. When a cube leaves, its connector boxes go first, then
 * the rest are split by their cells, and pieces may move to new group objects. The leader is the
 * front of cubes, so a change to that list has to be followed by ChooseLeader.
 */
#include "board/multiple_box.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "board/cube_controller.h"
#include "board/grid_manager.h"
#include "board/grid_single.h"
#include "board/linked_pieces.h"
#include "board/rope_manager.h"
#include "board/rope_point.h"
#include "flow/level_holder.h"
#include "flow/level_manager.h"
#include "platform/assets/assets.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/verlet_rope.h"

namespace quayside {

bool MultipleBox::StickClicked() { return Engine::Current().prefs().GetInt("StickClicked", 0) != 0; }
void MultipleBox::SetStickClicked(bool value) { Engine::Current().prefs().SetInt("StickClicked", value ? 1 : 0); }

void MultipleBox::Start() { StartRoutine(StartCor()); }

Routine MultipleBox::StartCor() {
    if (_formed) co_return;
    if (cubes.size() < 2) {
        Log::Error("This script requires at least two cubes.");
        co_return;
    }
    ChooseLeader();
    CreateConnectingColliders(false);
    for (auto& cube : cubes) cube->ReadyForMultipleMove(this);
    co_await WaitForSeconds(0.25f);
    SetLeaderAndArrangeFollowers();
}

// Reads front(), so cubes must not be empty; the callers here test or fill the list first.
void MultipleBox::ChooseLeader() {
    leaderCube = cubes.front();
    for (auto& cube : cubes) cube->stickyCubes = cube != leaderCube;
}

// Returns the leader first and then the others in list order, or nothing as soon as one cube has
// no usable cell. Cells held by members count as free because their holders move too, so a group
// may shift by one cell onto itself.
std::vector<MultipleBox::Placement> MultipleBox::PlacementAt(GridSingle* leaderCell) const {
    CubeController* leader = leaderCube.Get();
    if (!leader || !leaderCell) return {};
    auto fits = [this](GridSingle* cell) {
        if (!cell) return false;
        CubeController* holder = cell->myCube.Get();
        return !holder || std::find(cubes.begin(), cubes.end(), holder) != cubes.end();
    };
    if (!fits(leaderCell)) return {};
    std::vector<Placement> placement{{leader, leaderCell}};
    for (const auto& member : cubes) {
        if (!member || member == leader) continue;
        auto link = std::find_if(leader->connectors.begin(), leader->connectors.end(),
                                 [&member](const ConnectorInfo& info) { return info.cube == member; });
        if (link == leader->connectors.end()) return {};
        // The offsets are floats used as index steps, x across lines and y within a line; trunc
        // cuts toward zero, so -1.5 becomes -1.
        GridSingle* cell = GridManager::Instance->GetGridAtOffset(
            leaderCell, static_cast<int>(std::trunc(link->offset.x)), static_cast<int>(std::trunc(link->offset.y)));
        if (!fits(cell)) return {};
        placement.push_back({member.Get(), cell});
    }
    return placement;
}

std::vector<MultipleBox::Placement> MultipleBox::NearestPlacement() const {
    if (!GridManager::Instance->myGrids || !leaderCube) return {};
    std::vector<GridSingle*> cells;
    for (const auto& cell : *GridManager::Instance->myGrids) {
        if (cell) cells.push_back(cell.Get());
    }
    Vec3 from = leaderCube->gameObject().position();
    std::stable_sort(cells.begin(), cells.end(), [from](GridSingle* a, GridSingle* b) {
        return glm::distance(from, a->gameObject().position()) < glm::distance(from, b->gameObject().position());
    });
    for (GridSingle* cell : cells) {
        if (auto placement = PlacementAt(cell); !placement.empty()) return placement;
    }
    return {};
}

// A drop counts only if every cube of the group gets a free cell there; otherwise the whole
// group goes home, and costs no move. Only when released cubes have taken a cell of home too
// does it go to the nearest place where it fits whole.
void MultipleBox::SetLeaderAndArrangeFollowers() {
    CubeController* leader = leaderCube.Get();
    if (!leader) return;
    std::vector<Placement> placement = PlacementAt(leader->possibleGrid.Get());
    if (placement.empty()) placement = PlacementAt(leader->myGrid.Get());
    if (placement.empty()) placement = NearestPlacement();
    if (placement.empty()) {
        // Nowhere whole: each cube takes its own nearest free cell, and the group comes apart
        // where its cubes no longer join up.
        for (const auto& member : cubes) {
            if (!member) continue;
            member->cantSearchForGrids = false;
            member->CheckForClosestGrid();
            if (member->possibleGrid && !member->possibleGrid->myCube) member->SetGridForMultiple(member->possibleGrid.Get());
        }
        SplitIntoPieces();
        return;
    }
    for (const Placement& place : placement) place.cube->SetGridForMultiple(place.cell);
}

void MultipleBox::CubesLookGrids() {
    SetStickClicked(true);
    // A rebuild still pending from the last drop would replace the connector boxes in the middle
    // of this carry, so it is cancelled first.
    connectTween.Kill();
    CreateConnectingColliders(true);
}

void MultipleBox::CubesSetGrid() {
    connectTween.Kill();
    // The delayed call holds a Ref and tests it because the group can be destroyed within those
    // 0.2 s, for instance when the arranging below splits it and leaves it without cubes.
    Ref<MultipleBox> self(this);
    connectTween = Tweens::DelayedCall(0.2f, [self] {
        if (self) self->CreateConnectingColliders(false);
    });
    SetLeaderAndArrangeFollowers();
}

// Destroys the old boxes and builds new ones from where the cubes stand now. Pairs need not be
// adjacent: three cubes in one row make three pairs and three boxes.
void MultipleBox::CreateConnectingColliders(bool onClick) {
    Scene& scene = gameObject().scene();
    for (auto& [collider, pair] : connectorMap) {
        if (collider) scene.Destroy(collider.Get());
    }
    connectorMap.clear();
    Vec3 origin = gameObject().position();
    for (std::size_t i = 0; i < cubes.size(); ++i) {
        for (std::size_t j = i + 1; j < cubes.size(); ++j) {
            Vec3 p = cubes[i]->gameObject().position();
            Vec3 q = cubes[j]->gameObject().position();
            bool sameColumn = Approximately(p.x, q.x);
            bool sameRow = Approximately(p.z, q.z);
            if (!sameColumn && !sameRow) continue;
            auto* box = gameObject().AddComponent<BoxCollider>();
            box->material = PhysicMaterial;
            box->center = (p + q) * 0.5f - origin;
            // Cubes in one row lie along x, so the long side goes there; in a column it goes along
            // z. The 2.8 covers two cells 1.4 apart; a colliderScale of 0.5 makes the box 1.4 by
            // 0.675, with the height left at 1.2.
            Vec3 size = sameRow ? Vec3(2.8f, 1.2f, 1.35f) : Vec3(1.35f, 1.2f, 2.8f);
            box->size = {size.x * colliderScale, size.y, size.z * colliderScale};
            connectorMap[box] = {cubes[i], cubes[j]};
            // Boxes are replaced on each rebuild, but ropes are attached on the first one alone;
            // the flag turns true after the loop so that the first build covers all its pairs.
            if (!justOnceForLevel) AttachRope(cubes[i].Get(), cubes[j].Get());
        }
    }
    justOnceForLevel = true;
    if (onClick) {
        for (auto& cube : cubes) cube->LookForGrids(false);
    }
}

void MultipleBox::AttachRope(CubeController* a, CubeController* b) {
    VerletRope* rope = RopeManager::Instance->GetRope();
    if (!rope || rope->gameObject().childCount() < 2) return;
    GameObject* endA = rope->gameObject().GetChild(0);
    GameObject* endB = rope->gameObject().GetChild(1);
    auto fasten = [](GameObject* end, CubeController* cube) {
        GameObject* anchor = cube->ropeRefPoint.Get();
        end->SetParent(anchor->parent(), true);
        end->localPosition = anchor->localPosition;
    };
    fasten(endA, a);
    fasten(endB, b);
    GameObject* root = &rope->gameObject();
    while (root->parent()) root = root->parent();
    ropeMap[a] = root;
    ropeMap[b] = root;
}

void MultipleBox::RemoveCollidersForCube(CubeController* cube) {
    Scene& scene = gameObject().scene();
    for (auto it = connectorMap.begin(); it != connectorMap.end();) {
        auto& pair = it->second;
        if (std::find(pair.begin(), pair.end(), cube) != pair.end()) {
            if (it->first) scene.Destroy(it->first.Get());
            it = connectorMap.erase(it);
        } else {
            ++it;
        }
    }
    std::erase(cubes, Ref<CubeController>(cube));
    if (cube->multipleBox == this) cube->multipleBox = nullptr;
    if (LevelManager::Instance && LevelManager::Instance->_currentLevel) {
        // The cube moves out from under the group's object, since destroying that object would
        // take its children along.
        cube->gameObject().SetParent(&LevelManager::Instance->_currentLevel->gameObject(), true);
    }
    // During a split FormPiece calls this for the cubes it moves over; going on would start a
    // second split inside the first.
    if (_splitting) return;
    if (cubes.empty()) {
        scene.Destroy(&gameObject());
        return;
    }
    SplitIntoPieces();
}

void MultipleBox::SplitIntoPieces() {
    std::vector<LinkedCell> cells;
    std::vector<Ref<CubeController>> members;
    for (const auto& member : cubes) {
        if (!member) continue;
        auto index = GridManager::Instance ? GridManager::Instance->CellIndex(member->myGrid.Get()) : std::nullopt;
        // A cube on no cell joins nothing; far enough away to touch no other.
        members.push_back(member);
        // The n-th member gets line -1000 - 10n: the first -1010, the second -1020. These lie ten
        // or more apart and below the board's indices, so AreSideBySide is false for them.
        cells.push_back(index ? *index : LinkedCell(-1000 - static_cast<int>(members.size()) * 10, 0));
    }
    std::vector<std::vector<std::size_t>> pieces = quayside::SplitIntoPieces(cells);
    if (pieces.size() == 1 && pieces.front().size() >= 2) {
        if (leaderCube != cubes.front()) ChooseLeader();
        return;
    }

    _splitting = true;
    std::vector<MultipleBox*> groups;
    // Tested after the loop, before members are used again, in case a call in it destroyed this
    // group.
    Ref<MultipleBox> self(this);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const std::vector<std::size_t>& piece = pieces[k];
        if (piece.size() == 1) {
            CubeController* alone = members[piece.front()].Get();
            alone->multipleBox = this;
            alone->OpenCubeAgain();
            continue;
        }
        // Pieces come ordered by their earliest cube, so the first one keeps this object and its
        // cubes do not move. If the first piece is a lone cube, no later piece takes its place:
        // larger ones get new objects, and this one is destroyed if it ends up empty.
        if (k == 0) {
            groups.push_back(this);
            continue;
        }
        // Another piece of two or more: a group of its own, its ropes kept.
        if (MultipleBox* group = FormPiece(piece, members)) groups.push_back(group);
    }
    if (!self) return;
    _splitting = false;
    if (cubes.empty()) {
        gameObject().scene().Destroy(&gameObject());
    } else {
        ChooseLeader();
        CreateConnectingColliders(false);
    }
    DestroyRopesBetweenPieces(groups);
}

// Builds the new group in one go, without waiting for its Start. It relies on _splitting being
// set; on a missing template it returns null before a cube has moved.
MultipleBox* MultipleBox::FormPiece(const std::vector<std::size_t>& piece,
                                    const std::vector<Ref<CubeController>>& members) {
    const Template* groupTemplate = gameObject().scene().engine().assets().Load<Template>("Group");
    if (!groupTemplate) return nullptr;
    GameObject* object = gameObject().scene().Instantiate(*groupTemplate, gameObject().position(), Identity(),
                                                          gameObject().parent());
    object->name = gameObject().name + " piece";
    auto* group = object->GetComponent<MultipleBox>();
    group->colliderScale = colliderScale;
    group->PhysicMaterial = PhysicMaterial;
    // Set ahead of CreateConnectingColliders, which would otherwise tie new ropes between cubes
    // whose old ropes are kept.
    group->justOnceForLevel = true;
    group->_formed = true;
    for (std::size_t at : piece) {
        CubeController* member = members[at].Get();
        // This hands the cube to the level, so it has to come before the SetParent that puts it
        // under the new group.
        RemoveCollidersForCube(member);
        member->gameObject().SetParent(object, true);
        group->cubes.emplace_back(member);
    }
    group->ChooseLeader();
    for (auto& member : group->cubes) member->ReadyForMultipleMove(group);
    group->CreateConnectingColliders(false);
    return group;
}

// A rope whose two ends now hang on cubes of different pieces ties nothing together.
void MultipleBox::DestroyRopesBetweenPieces(const std::vector<MultipleBox*>& pieces) {
    // For each rope's root, the set of pieces that hold one of its ends: both ends in one piece
    // give a set of one and the rope stays, ends in two pieces give two and it goes.
    std::map<GameObject*, std::set<const MultipleBox*>> piecesOfRope;
    std::map<GameObject*, RopePoint*> anEnd;
    for (const MultipleBox* piece : pieces) {
        for (const auto& member : piece->cubes) {
            if (!member) continue;
            for (RopePoint* point : member->gameObject().GetComponentsInChildren<RopePoint>()) {
                if (!point->parent) continue;
                piecesOfRope[point->parent.Get()].insert(piece);
                anEnd[point->parent.Get()] = point;
            }
        }
    }
    for (const auto& [rope, holders] : piecesOfRope) {
        if (holders.size() > 1) anEnd[rope]->DestroyRope();
    }
}

}  // namespace quayside
