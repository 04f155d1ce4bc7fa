#pragma once
// A row of waiting cubes beside one cell. When the cube on that cell leaves it (carried away
// or destroyed with its bridge), the first waiting cube is released and flies to the nearest
// free allowed cell by itself; the rest move up one place. Lives with its level.
#include <vector>

#include "core/enums.h"
#include "platform/core/component.h"

namespace engine {
class TextMesh;
}

namespace quayside {
using namespace engine;

class CubeController;

class Spawner : public Component {
public:
    std::vector<Colors> cubes;  // first released first
    std::vector<Ref<CubeController>> cubeList;
    Ref<GameObject> refCube;  // where the first waiting cube stands
    float xDistance = 1.2f;   // spacing of the row along world +x
    Ref<TextMesh> text;

    void FreeCube();

protected:
    void Start() override;

private:
    void ShowCount();
};

}  // namespace quayside
