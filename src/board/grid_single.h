#pragma once
// One cell of the board: where a cube stands, which cube holds it, its tile and highlight,
// and the spawner that refills it.
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {
class SpriteRenderer;
}

namespace quayside {
using namespace engine;

class CubeController;
class Spawner;

class GridSingle : public Component {
public:
    Ref<GameObject> refCube;  // placement anchor: the cube's target position and rotation
    Ref<CubeController> myCube;
    std::string prefabPath = "CubeHolder";
    bool gridHighlighted = false;
    Ref<GameObject> gridMesh;  // the tile; its scale shows the highlight
    Ref<Spawner> spawner;
    Color defaultColor = Color::White();
    Color selectedColor = Color::White();
    Ref<SpriteRenderer> spriteRenderer;

    void RegisterCube(CubeController* cube);
    void CheckSpawner();
    void HighlightGrid(bool highlight);
    void ResetGridRuntime() { myCube = nullptr; }

protected:
    void Start() override;
};

}  // namespace quayside
