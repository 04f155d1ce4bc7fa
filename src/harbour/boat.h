#pragma once
// One boat of the row: its colour, shown on two material slots of its hull ("Colors/NAME" and
// "ColorsDark/NAMEDark"), whether a line has boarded it, and where its passengers sit. Made
// and destroyed by BoatController; seated passengers are children of seatParent and die with it.
#include "core/enums.h"
#include "platform/core/component.h"

namespace engine {
class MeshRenderer;
}

namespace quayside {
using namespace engine;

class Boat : public Component {
public:
    Colors color = Colors::None;
    int materialIndex1 = 0;
    int materialIndex2 = 1;
    Ref<MeshRenderer> mesh;
    bool boatFull = false;  // set by the board when a line starts boarding; never cleared
    Ref<GameObject> seatParent;

    void ChangeColor();
    void Init(Colors newColor);
};

}  // namespace quayside
