#pragma once
// The level's row of boats: one per colour of the level, the first at the spawn point (the
// quay) and the rest behind it toward -x, boatSpacing apart. Only the first, ActiveBoat, takes
// passengers. Owns its boats: a sailing boat is destroyed with its passengers when it arrives,
// every other one at the next SpawnBoats. One instance, on a scene object that lives for the run.
#include <vector>

#include "core/enums.h"
#include "platform/assets/template.h"
#include "platform/core/component.h"
#include "platform/routine/routine.h"

namespace quayside {
using namespace engine;

class Boat;

class BoatController : public Component {
public:
    static inline Ref<BoatController> Instance;
    static inline Ref<Boat> ActiveBoat;  // item 0 of spawnedBoats, or none

    Template boatPrefab;
    Ref<GameObject> spawnPoint;  // placed per level by the camera preset before the boats spawn
    float boatSpacing = 5.0f;
    std::vector<Ref<Boat>> spawnedBoats;      // not sailed yet, in row order
    std::vector<Ref<Boat>> destroyableBoats;  // every boat of the level still in existence
    std::vector<Ref<GameObject>> seats;       // the six seat points at the quay, in seat order
    int index = 0;                            // the next seat to hand out

    void SpawnBoats(const std::vector<Colors>& boatColors);
    void ResetBoats();
    // The row moves up one place; the first boat sails off. After the last boat the level is won.
    void MoveBoats();
    GameObject* GetSeatPoint();

protected:
    void Awake() override { Instance = this; }

private:
    Routine DelayedCheck();
    void OnBoatSailed(Ref<Boat> boat);
};

}  // namespace quayside
