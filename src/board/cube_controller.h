#pragma once
// A cube on the board: its colour and cell, the search for a candidate cell while carried,
// settling on release, and its part in a bridge (closing, the completion hop, shrinking away).
// Made with its level (or by a spawner) and destroyed when its bridge is taken down.
#include <vector>

#include "board/connector_info.h"
#include "core/enums.h"
#include "platform/core/component.h"
#include "platform/routine/routine.h"

namespace engine {
class BoxCollider;
class HighlightEffect;
}  // namespace engine

namespace quayside {
using namespace engine;

class ColorChanger;
class DragCube;
class GridSingle;
class LevelHolder;
class MultipleBox;

class CubeController : public Component {
public:
    Colors cubeColor = Colors::None;
    Ref<ColorChanger> colorChanger;
    Ref<DragCube> dragCube;
    Ref<GridSingle> myGrid;
    Ref<HighlightEffect> highlightEffect;
    bool attachedCube = false;
    bool searchForGrids = false;
    Ref<GridSingle> possibleGrid;
    Ref<BoxCollider> boxCollider;
    Ref<MultipleBox> multipleBox;
    Ref<GameObject> ropeRefPoint;
    Ref<GameObject> fakeRope;
    bool cantSearchForGrids = false;
    Ref<LevelHolder> levelHolder;
    bool stickyCubes = false;
    std::vector<ConnectorInfo> connectors;

    void LookForGrids(bool anim);
    void ReadyForMultipleMove(MultipleBox* group);
    void SetCube(Colors color);
    void SetGrid();
    void SetGridForMultiple(GridSingle* grid);
    void CompleteAnim();
    void CloseCube();
    void OpenCubeAgain();
    void DestroyCube();
    void CheckForClosestGrid();
    bool CheckForForbiddenGrid(const GridSingle* grid) const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Routine StartCor();
    Routine SettleCor();  // waits for a candidate cell, then settles on it
    void DestroyRopes();
    // A candidate another cube took meanwhile is no candidate: one cube per cell.
    GridSingle* FreeCandidate() const;
};

}  // namespace quayside
