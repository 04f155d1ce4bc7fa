#pragma once
// A passenger: walks through the queue positions while it waits, then runs its bridge path over
// the completed line into a seat of the active boat, taking the boat's colour on the first cube.
// Number 6 of a boarding batch closes the bridge behind the batch and, once seated, makes the
// boats move. Everything is driven by tween completions; nothing here uses physics.
// Made by QueueManager; once seated it is a child of its boat and is destroyed with it.
#include <vector>

#include "core/enums.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/tween/tween.h"

namespace quayside {
using namespace engine;

class CharAnimator;
class ColorChanger;
class HeadAimRig;

class CharController : public Component {
public:
    Ref<CharAnimator> animator;
    std::vector<Vec3> pathPositions;
    std::vector<Quat> pathRotations;
    int currentTargetIndex = 0;
    bool isMoving = false;
    float moveSpeed = 5.0f;   // units per second in the queue
    float moveSpeed2 = 5.0f;  // units per second on the bridge path
    Ref<ColorChanger> colorChanger;
    Ref<HeadAimRig> rig;
    int nextTargetIndex = 0;
    Ref<GameObject> parent;  // the seat parent of the boat this passenger was sent to
    Colors targetColor = Colors::None;
    int charIndex = 0;

    // A new walk replaces the one under way, so a passenger always ends where it was sent last.
    void MoveAlongPath(std::vector<Vec3> positions, std::vector<Quat> rotations, bool moveOnce);
    // points: the bridge path, seat last. The first call gives the seat, the colour and the
    // batch number; each arrival calls again for the next point with none, None and -1.
    void MoveToSpecificPoint(const std::vector<Vec3>& points, GameObject* targetSeat, Colors color, int index);

    // The step forward in the queue under way, for the looks; inactive once it ends or another
    // walk begins.
    struct QueueStep {
        Vec3 from{0.0f}, to{0.0f};
        bool active = false;
    };
    const QueueStep& queueStep() const { return _queueStep; }

protected:
    void Start() override;

private:
    void MoveToNextPosition();
    void OnReachedPosition();
    void OnReachedSpecificPoint(const std::vector<Vec3>& points);
    void StopMoving();
    void SetSwitch(const char* name, bool value);
    bool IsBoatGone() const;
    Quat FacingToward(const Vec3& target) const;

    Tween _moveTween;
    Tween _turnTween;
    bool _shuffling = false;  // the walk under way is a step forward in the queue
    QueueStep _queueStep;
};

}  // namespace quayside
