#pragma once
// Small motions that keep the harbour alive between moves. Each moves only the visual child
// it sits on, never an object the game reads, and each takes its own phase from where it
// stands rather than from the game's random generator, so play is the same with or without them.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {
class SpriteRenderer;
}

namespace quayside {
using namespace engine;

class CharController;

// Rides the swell: a slow rise and fall with a little roll and pitch (a boat's hull).
class Bobbing : public Component {
public:
    float height = 0.03f;        // world units, up and down from the rest pose
    float rollDegrees = 2.2f;
    float pitchDegrees = 0.9f;
    float period = 2.6f;         // seconds for one rise and fall

    // The swell's motion of this object now, as a matrix in its parent's space: what carries a
    // point from where it rests to where the swell has taken it.
    Mat4 Sway() const;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Pose(Vec3& position, Quat& rotation) const;

    Vec3 _restPosition{0.0f};
    Quat _restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float _phase = 0.0f;
    bool _started = false;
    // The last Sway and everything it was made from: each passenger seated in the boat asks
    // for it every frame.
    struct SwayInputs {
        double time;
        float height, rollDegrees, pitchDegrees, period, phase;
        Vec3 restPosition;
        Quat restRotation;
    };
    mutable SwayInputs _swayInputs{};
    mutable Mat4 _sway{1.0f};
    mutable bool _swayKept = false;
};

// A seated passenger's visual child rides the swell with its boat: the boat's bobbing (its
// parent's parent holds it) moves the child as it moves the hull, eased in as the passenger
// lands. The passenger itself keeps its seat, which the game reads.
class RideAlong : public Component {
public:
    float easeInSeconds = 0.4f;

protected:
    void LateUpdate() override;

private:
    Ref<GameObject> _seatParent;
    Ref<Bobbing> _swell;
    float _seated = 0.0f;  // seconds on the present seat
    // The seat's matrix and its inverse with the local values they were made from: a seated
    // passenger stays put while the swell moves, so they are made again only when those move.
    struct SeatInputs {
        Vec3 seatPosition, passengerPosition;
        Quat seatRotation, passengerRotation;
        Vec3 seatScale, passengerScale;
    };
    SeatInputs _seatInputs{};
    Mat4 _seat{1.0f}, _seatInverse{1.0f};
    bool _seatKept = false;
};

// A waiting passenger's step forward in the queue, eased: its visual grandchild leads or trails the
// passenger, which walks at an even pace, so the step starts and ends softly with a little hop.
// The passenger's own place and arrival stay those of the even walk.
class ShuffleEase : public Component {
public:
    float hopHeight = 0.06f;

protected:
    void LateUpdate() override;

private:
    // The passenger's walker, found again only when it or the passenger is gone: components
    // are only ever added after the ones there, so the first found stays the first.
    Ref<GameObject> _walkerOf;
    Ref<CharController> _walker;
};

// A waiting passenger: shifts its weight from foot to foot and now and then blinks.
class IdleFidget : public Component {
public:
    std::vector<Ref<SpriteRenderer>> eyes;
    float swayDegrees = 4.0f;
    float swayPeriod = 2.2f;
    float blinkEvery = 3.4f;     // seconds between blinks, shifted per passenger
    float blinkSeconds = 0.14f;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    Quat _restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<Vec2> _eyeSizes;
    float _phase = 0.0f;
};

// A small squash when the thing it sits under comes to rest after moving (a cube set down on
// its cell): flattened and widened a little, then springing back. It watches its parent's
// position only; the parent, with its collider, is never scaled.
class SettleSquash : public Component {
public:
    float amount = 0.16f;     // the flattening at its deepest, as a share of the height
    float seconds = 0.28f;
    float movingSpeed = 0.6f;  // world units per second above which the parent counts as moving

protected:
    void Start() override;
    void LateUpdate() override;

private:
    Vec3 _restScale{1.0f};
    Vec3 _lastParentPosition{0.0f};
    bool _moving = false;
    float _age = -1.0f;  // seconds since the squash began; below 0 none runs
};

// The road's slab: its near edge kept a gap behind the board's back row, however many rows the
// board has, and its far edge behind the farthest bridge entry. Only the slab moves; the queue
// and the walks onto the bridges keep their places.
class RoadFit : public Component {
public:
    float nearZ = 3.0f, farZ = 6.0f;  // the slab's edges beside a board that leaves them room
    float boardReach = 0.72f;  // from a back cell's centre to the back of the pier under it
    float gap = 0.45f;         // water between the pier and the road's wall, so no cube top overlaps it
    float entryBehind = 1.85f;  // from a back cell's centre to its bridge's entry on the road
    float entryMargin = 0.4f;   // road kept behind an entry

    // The slab's near edge for a board whose back cells stand at backZ.
    float NearEdge(float backZ) const { return std::max(nearZ, backZ + boardReach + gap); }
    float FarEdge(float backZ) const { return std::max(farZ, backZ + entryBehind + entryMargin); }

protected:
    void LateUpdate() override;

private:
    Ref<Component> _board;  // the board fitted last
    std::size_t _cells = 0;
};

// A phase in [0, 1) that differs from place to place: the looks' stand-in for a random draw.
float PhaseOf(const Vec3& where);

}  // namespace quayside
