#pragma once
// A linked group of cubes that moves as one piece. The group's object carries the drag, the
// body and one connector collider per pair of cubes in a row or column; the cubes' own
// colliders are off while they belong to it. The leader settles like a single cube and the
// followers take the cells at their offsets from it.
#include <map>
#include <vector>

#include "platform/core/component.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"

namespace engine {
class BoxCollider;
}

namespace quayside {
using namespace engine;

class CubeController;
class GridSingle;

class MultipleBox : public Component {
public:
    std::vector<Ref<CubeController>> cubes;  // index 0 leads
    std::map<Ref<BoxCollider>, std::vector<Ref<CubeController>>> connectorMap;
    std::map<Ref<CubeController>, Ref<GameObject>> ropeMap;
    bool justOnceForLevel = false;
    std::string PhysicMaterial = "Connector";
    // The connector boxes' designer sizes suit cells 1.4 apart; a board on another spacing
    // scales them, or a box would reach over the neighbouring cells and take their presses.
    float colliderScale = 1.0f;
    Tween connectTween;
    Ref<CubeController> leaderCube;

    static bool StickClicked();
    static void SetStickClicked(bool value);

    void ChooseLeader();
    void SetLeaderAndArrangeFollowers();
    void CubesLookGrids();
    void CubesSetGrid();
    void CreateConnectingColliders(bool onClick);
    // The cube leaves the group (it closes into a bridge, or is left alone). The cubes that
    // remain come apart into pieces by the linked-pieces rule: the piece of the earliest-listed
    // cube stays this group, every other piece of two or more becomes a group of its own, and
    // a cube left alone is a single cube again.
    void RemoveCollidersForCube(CubeController* cube);

protected:
    void Start() override;

private:
    struct Placement {
        CubeController* cube;
        GridSingle* cell;
    };

    Routine StartCor();
    // A rope from the rope manager, its two ends fastened to the pair's rope anchors.
    void AttachRope(CubeController* a, CubeController* b);
    // Where every cube of the group goes with the leader on leaderCell: empty unless each one
    // has a cell there that is free (or held by a cube of this group).
    std::vector<Placement> PlacementAt(GridSingle* leaderCell) const;
    std::vector<Placement> NearestPlacement() const;
    void SplitIntoPieces();
    // A piece of two or more cubes after a split: a group of its own, made whole at once.
    MultipleBox* FormPiece(const std::vector<std::size_t>& piece, const std::vector<Ref<CubeController>>& members);
    void DestroyRopesBetweenPieces(const std::vector<MultipleBox*>& pieces);

    bool _formed = false;      // made by a split: already formed, its start routine has nothing to do
    bool _splitting = false;   // cubes leaving during a split only leave
};

}  // namespace quayside
