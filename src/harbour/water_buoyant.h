#pragma once
// Keeps a physics body afloat on a horizontal water plane: every floater below the plane
// pushes up in proportion to its depth, and the body's drags switch between water and air as
// the first floater goes under or the last comes out. Runs in the physics step.
#include <vector>

#include "platform/core/component.h"

namespace engine {
class BoxCollider;
class Rigidbody;
}  // namespace engine

namespace quayside {
using namespace engine;

class WaterBuoyant : public Component {
public:
    std::vector<Ref<GameObject>> Floaters;
    float UnderWaterDrag = 3.0f;
    float UnderWaterAngularDrag = 1.0f;
    float AirDrag = 0.0f;
    float AirAngularDrag = 0.05f;
    float FloatingPower = 15.0f;  // upward force per unit of a floater's depth
    float WaterHeight = 0.0f;     // world y of the water plane
    Ref<Rigidbody> Rb;
    Ref<BoxCollider> coll;
    int FloatersUnderWater = 0;
    bool Underwater = false;

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    void SwitchState(bool isUnderwater);
};

}  // namespace quayside
