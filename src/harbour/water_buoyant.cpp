/*
 * Start looks up the rigid body once, and each physics step then recounts the submerged floaters
 * from zero while pushing them up. That fresh count is compared with the Underwater flag kept from
 * the step before, so SwitchState runs only on a change of state.
 */
#include "harbour/water_buoyant.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/physics.h"

namespace quayside {

void WaterBuoyant::Start() {
    Rb = GetComponent<Rigidbody>();
    coll = GetComponent<BoxCollider>();
}

void WaterBuoyant::FixedUpdate() {
    FloatersUnderWater = 0;
    for (const Ref<GameObject>& floater : Floaters) {
        if (!floater) continue;
        Vec3 at = floater->position();
        // Negative below the plane. With WaterHeight 0 and FloatingPower 15, a floater at y = -0.2
        // gets an upward force of 3, applied at its own position so that uneven depths also turn
        // the body.
        float depth = at.y - WaterHeight;
        if (depth >= 0.0f) continue;
        Rb->AddForceAtPosition(kUp * (FloatingPower * std::abs(depth)), at);
        ++FloatersUnderWater;
        if (!Underwater) {
            Underwater = true;
            SwitchState(true);
        }
    }
    // This waits for the whole loop, since one floater in the air says nothing about the rest.
    if (Underwater && FloatersUnderWater == 0) {
        Underwater = false;
        SwitchState(false);
    }
}

// Start does not call this, so the body keeps the drags it already has until a floater first goes
// under.
void WaterBuoyant::SwitchState(bool isUnderwater) {
    Rb->drag = isUnderwater ? UnderWaterDrag : AirDrag;
    Rb->angularDrag = isUnderwater ? UnderWaterAngularDrag : AirAngularDrag;
}

}  // namespace quayside
