#pragma once
// A row of waiting cubes beside one cell. When the cube on that cell leaves it (carried away
// or destroyed with its bridge), the first waiting cube is released and flies to the nearest
// free allowed cell by itself; the rest move up one place. Lives with its level.
#include <vector>

#include "core/enums.h"
#include "platform/core/component.h"

namespace engine {
class Animator;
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
    // Fired with the trigger "f" at each release; while its "Release" state plays, the waiting
    // row squashes and settles. Looks only: the waiting cubes hold no cell and no collider.
    Ref<Animator> anim;

    static constexpr const char* kReleaseTrigger = "f";
    static constexpr const char* kReleaseState = "Release";

    void FreeCube();

protected:
    void Start() override;
    void Update() override;

private:
    void ShowCount();
    bool _posed = false;  // the row stands squashed: put it back once the state is over
};

}  // namespace quayside
