#pragma once
// The root component of every level: the level's settings, as its file gave them, and its
// cubes, collected before the level's first frame.
#include <vector>

#include "core/enums.h"
#include "platform/core/component.h"

namespace engine {
class LineRenderer;
}

namespace quayside {
using namespace engine;

class CubeController;
class GridSingle;

class LevelHolder : public Component {
public:
    int moveCount = 0;
    float levelTimeBySeconds = 0.0f;
    int type = 0;
    std::vector<Colors> boatColors;
    int totalCharacter = 0;
    int tutorialIndex = 0;

    // True when a cube other than the given one has this cell as its candidate.
    bool CheckGridForOthers(const CubeController* cube, const GridSingle* grid) const;
    const std::vector<Ref<CubeController>>& cubes() const { return myCubes; }

protected:
    void Start() override;

private:
    std::vector<Ref<CubeController>> myCubes;
};

// Keeps a line renderer's two points on two objects (the object's own renderer, or one it
// adds). Nothing in the game places one; a scene may.
class LineSet : public Component {
public:
    Ref<GameObject> target1;
    Ref<GameObject> target2;
    Ref<LineRenderer> lineRenderer;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace quayside
