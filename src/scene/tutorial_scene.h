#pragma once
// The tutorial's parts as scene objects, and the TutorialManager that shows them per level
// step. The parts are placed for the shipped levels that ask for them: the drag hand over the
// first level's move, the group hand over the first tied group.
//
// Parts by index (the steps fix 0, 3, 4 and 5; 1 and 2 wait for levels that want them):
//   0  "Fill a line in the boat's colour"   step 1, stays for the level
//   1  "Beat the clock!"                   no step yet
//   2  "Each drag costs a move"            no step yet
//   3  "Waiting cubes refill their cell"   step 4
//   4  "Tied cubes move together" and a hand dragging the group; step 5, hidden at the first pick-up
//   5  a hand dragging a cube; step 1, hidden at the first drag
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {
class Engine;
}

namespace quayside {
using namespace engine;

// Moves its object over and over like a finger that presses, drags from `from` to `to` in
// its parent's space, lifts and rests. Each activation starts the gesture from the beginning.
class TutorialHand : public Component {
public:
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    float pressSeconds = 0.3f;
    float moveSeconds = 1.0f;
    float liftSeconds = 0.3f;
    float restSeconds = 0.4f;
    float pressDepth = 0.25f;  // how far the finger dips to press

    // The local position at a time into one gesture.
    Vec3 PositionAt(float seconds) const;

protected:
    void OnEnable() override;
    void Update() override;

private:
    float _time = 0.0f;
};

void BuildTutorial(engine::Engine& engine);

}  // namespace quayside
