#pragma once
// The board: its cells, grouped into lines (columns of one exact world x, ordered by x; within
// a line, cells by descending z), the lookups cubes and groups use, and line completion.
// Comes with each level and is destroyed with it; the newest board is the Instance.
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "board/cell_lattice.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/routine/routine.h"

namespace quayside {
using namespace engine;

class CubeController;
class GridSingle;

class GridManager : public Component {
public:
    static inline Ref<GridManager> Instance;

    // Absent until the board is built before its first frame.
    std::optional<std::vector<Ref<GridSingle>>> myGrids;
    std::vector<Ref<GridSingle>> highlightedGrids;
    std::vector<Ref<GridSingle>> activeCompletedLine;
    std::vector<std::vector<Ref<GridSingle>>> lineGrids;

    static int CompletedBridgeCount();
    static void SetCompletedBridgeCount(int value);

    GridSingle* GetGridAtOffset(const GridSingle* startGrid, int xIndexOffset, int zIndexOffset) const;
    // The cell's (line index, cell index), or none for a cell not on this board.
    std::optional<std::pair<int, int>> CellIndex(const GridSingle* cell) const;
    GridSingle* FindGridWithOffset(const GridSingle* startGrid, const Vec3& offset) const;
    GridSingle* GetClosestGrid(const CubeController* cube, const std::vector<CubeController*>& neighbourCubes) const;
    // After every placement: the first full line (smallest x) of the active boat's colour
    // closes into a bridge; a full board with no such line fails the level 1 s later.
    void CheckIfAnyLineCompleted();
    // Passenger 6 of a boarding batch reached the bridge's first cube: take the bridge down.
    void CloseActiveLine();

    // Builds lineGrids and myGrids from the cells below the board; runs before the first frame.
    void BuildLines();

    // myGrids by their places on the board's lattice, for the carried cube's search for its
    // nearest free cell: valid while it was made for these cells and their common parent.
    const CellLattice* Lattice(const GameObject* cellParent) const {
        return myGrids && _latticeParent == cellParent && _lattice.valid() ? &_lattice : nullptr;
    }

protected:
    void Awake() override { Instance = this; }

private:
    // Where each cell stands in lineGrids, as BuildLines made it: a lookup answers what the
    // scan of the lines would, once the cell found there is checked to be the one asked for.
    std::optional<std::pair<int, int>> Find(const GridSingle* cell) const;

    CellLattice _lattice;
    const GameObject* _latticeParent = nullptr;
    std::unordered_map<const GridSingle*, std::pair<int, int>> _places;

    Routine LineCompleteCor(std::vector<Ref<GridSingle>> completedLine);
    Routine SendCharsToSeats(std::vector<Vec3> points);
    Routine CloseActiveCor();
    bool IsCompletable(const std::vector<Ref<GridSingle>>& line) const;

public:
    void Start() override { BuildLines(); }
};

}  // namespace quayside
