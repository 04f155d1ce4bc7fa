#pragma once
// The harbour's templates, built in code with their designer values:
//   "Passenger"     a capsule body with two faces, its movement, colour and animation switches
//   "Boat"          a hull with two colour slots and the seat parent its passengers sit under
//   "Quay"          the boats' spawn point: the quay slab, the BoatController and the six seats
//   "Road"          the promenade behind the board: the QueueManager, its queue positions and label
//   "ColorManager"  the interface palette, filled from the colour materials
// Register them after RegisterGameAssets: the palette's materials must exist by then.
//
// Layout: the board is centred at the origin, the road runs along x behind it (+z) at the height
// of the bridge's entry point, the boats lie in front of it (-z) on the water at y = 0, the row
// running toward -x from the quay and a full boat sailing off toward +x.
#include <array>

#include "platform/core/math.h"
#include "scene/level_builder.h"

namespace engine {
class Assets;
}

namespace quayside {

inline constexpr float kPassengerPivotHeight = 0.415f;  // from the feet up to the passenger's origin
// The passenger's origin on the road: a bridge's entry point stands 1.13 above a cube's walking
// point, which is 0.7 above the cube's rest height.
inline constexpr float kQueueHeight = kCubeRestHeight + 0.7f + 1.13f;
inline constexpr int kQueuePositionCount = 8;
// The queue runs along the road behind the board, front at x = 0, back (the spawn point) at +x.
inline constexpr float kQueueZ = 4.9f;
inline constexpr float kQueueSpacing = 0.75f;
inline constexpr float kQueueCooldownSeconds = 0.3f;
// The sea's rest level, under the pier the board stands on so no crest shows through it.
inline constexpr float kSeaLevel = -0.16f;
// The road's slab beside a small board, so the walk to a line's entry point stays on it; behind a
// deeper board its near edge draws back (RoadFit).
inline constexpr float kRoadNearZ = 3.0f, kRoadFarZ = 6.0f;

// Seat points in the boat's own frame (its bow toward -z here, +x in the world after the row's
// -90 degree turn), in seat order: the side nearer the board first, bow to stern.
inline constexpr std::array<engine::Vec3, 6> kBoatSeatLocalPositions = {{
    {0.35f, 0.72f, -1.1f}, {0.35f, 0.72f, 0.0f}, {0.35f, 0.72f, 1.1f},
    {-0.35f, 0.72f, -1.1f}, {-0.35f, 0.72f, 0.0f}, {-0.35f, 0.72f, 1.1f},
}};

void RegisterHarbourTemplates(engine::Assets& assets);

}  // namespace quayside
