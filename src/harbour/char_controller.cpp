/*
 * Moves a passenger along two kinds of path, each a chain in which a finished tween starts the
 * next leg. The queue walk is stored in fields and alternates between MoveToNextPosition and
 * OnReachedPosition; the bridge path travels inside the callbacks and alternates between
 * MoveToSpecificPoint and OnReachedSpecificPoint. Both use the same two tween handles, so the call
 * that names a seat first stops the queue walk. nextTargetIndex is not reset between calls, so one
 * passenger runs one bridge path.
 */
#include "harbour/char_controller.h"

#include <cmath>

#include "board/grid_manager.h"
#include "feedback/pop_sound_player.h"
#include "harbour/boat.h"
#include "harbour/boat_controller.h"
#include "harbour/char_animator.h"
#include "harbour/color_changer.h"
#include "harbour/head_aim_rig.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace quayside {
namespace {

// In degrees; the same heading as 90.
constexpr float kSeatHeading = -270.0f;
constexpr float kSeatJumpHeight = 2.0f;
constexpr float kSeatJumpSeconds = 0.3f;
constexpr float kSailDelaySeconds = 0.15f;  // real time, after number 6 is seated

}  // namespace

void CharController::Start() {
    if (!colorChanger) colorChanger = GetComponent<ColorChanger>();
}

void CharController::SetSwitch(const char* name, bool value) {
    if (animator) animator->SetBool(name, value);
}

// Leaves isMoving and the switches as they are, since both callers go straight on to set up
// another move.
void CharController::StopMoving() {
    _moveTween.Kill();
    _turnTween.Kill();
    _shuffling = false;
    _queueStep.active = false;
}

void CharController::MoveAlongPath(std::vector<Vec3> positions, std::vector<Quat> rotations, bool moveOnce) {
    QS_CHECK(rotations.size() == positions.size(), "a queue walk needs one rotation per position");
    StopMoving();
    pathPositions = std::move(positions);
    pathRotations = std::move(rotations);
    currentTargetIndex = 0;
    isMoving = true;
    _shuffling = moveOnce;
    // A step forward does not turn Run on, but if it replaces a longer walk, the switch stays on
    // until the step ends.
    if (!moveOnce) SetSwitch("Run", true);
    MoveToNextPosition();
}

void CharController::MoveToNextPosition() {
    // Only an empty path gets here, because OnReachedPosition tests for the end before it calls.
    if (currentTargetIndex >= static_cast<int>(pathPositions.size())) {
        isMoving = false;
        _queueStep.active = false;
        SetSwitch("Run", false);
        return;
    }
    GameObject* self = &gameObject();
    auto i = static_cast<std::size_t>(currentTargetIndex);
    _queueStep = {self->position(), pathPositions[i], _shuffling};
    // Time follows distance to keep the pace even: 10 units at speed 5 take 2 seconds. The turn
    // below ignores distance and takes 1 / 5 = 0.2 seconds.
    float seconds = glm::distance(self->position(), pathPositions[i]) / moveSpeed;
    Ref<CharController> me(this);
    _moveTween = Tweens::Move(self, pathPositions[i], seconds).SetEase(Ease::Linear).OnComplete([me] {
        if (me) me->OnReachedPosition();
    });
    _turnTween = Tweens::RotateQuaternion(self, pathRotations[i], 1.0f / moveSpeed).SetEase(Ease::Linear);
}

void CharController::OnReachedPosition() {
    ++currentTargetIndex;
    if (currentTargetIndex < static_cast<int>(pathPositions.size())) {
        MoveToNextPosition();
    } else {
        isMoving = false;
        _queueStep.active = false;
        SetSwitch("Run", false);
    }
}

Quat CharController::FacingToward(const Vec3& target) const {
    Vec3 d = target - gameObject().position();
    // Straight above or below: no heading to take, so keep the present one.
    if (d.x * d.x + d.z * d.z < 1e-12f) return gameObject().rotation();
    // With x as the first argument, heading 0 points along +z and 90 along +x.
    return Euler(0.0f, glm::degrees(std::atan2(d.x, d.z)), 0.0f);
}

void CharController::MoveToSpecificPoint(const std::vector<Vec3>& points, GameObject* targetSeat, Colors color,
                                         int index) {
    if (color != Colors::None) targetColor = color;
    if (index != -1) charIndex = index;
    if (rig) rig->weight = 0.0f;
    if (targetSeat) {
        StopMoving();  // the queue walk under way, if any
        // Fixed at the first call, because ActiveBoat changes as soon as the row moves up.
        parent = BoatController::ActiveBoat->seatParent;
    }
    if (nextTargetIndex >= static_cast<int>(points.size())) {
        isMoving = false;
        SetSwitch("Run", false);
        return;
    }

    GameObject* self = &gameObject();
    const Vec3& target = points[static_cast<std::size_t>(nextTargetIndex)];
    // In a path of four points, 0 to 2 are walked and 3 is the jump into the seat.
    bool toSeat = nextTargetIndex == static_cast<int>(points.size()) - 1;
    Quat facing = toSeat ? Euler(0.0f, kSeatHeading, 0.0f) : FacingToward(target);
    Ref<CharController> me(this);
    // The callback keeps its own copy of the points, as the referenced list may be gone when the
    // tween ends.
    auto arrive = [me, points] {
        if (me) me->OnReachedSpecificPoint(points);
    };
    if (toSeat) {
        // Number 1's jump starts the batch's six seating pops.
        if (charIndex == 1 && PopSoundPlayer::Instance) PopSoundPlayer::Instance->PlayPopSound2(6, 0.2f);
        SetSwitch("Sit", true);
        _moveTween = Tweens::Jump(self, target, kSeatJumpHeight, 1, kSeatJumpSeconds).SetEase(Ease::Flash).OnComplete(arrive);
    } else {
        SetSwitch("Run", true);
        float seconds = glm::distance(self->position(), target) / moveSpeed2;
        _moveTween = Tweens::Move(self, target, seconds).SetEase(Ease::Linear).OnComplete(arrive);
    }
    _turnTween = Tweens::RotateQuaternion(self, facing, 0.0f);
}

// Tells a lost boat from one never assigned: a reference with a nonzero id that no longer resolves
// did have an object once.
bool CharController::IsBoatGone() const { return parent.id().index != 0 && !parent; }

void CharController::OnReachedSpecificPoint(const std::vector<Vec3>& points) {
    // The level was rebuilt under a passenger still on its way: its boat and bridge are gone,
    // and going on would close the new board's line or sail the new level's first boat.
    if (IsBoatGone()) {
        gameObject().scene().Destroy(&gameObject());
        return;
    }
    ++nextTargetIndex;
    if (nextTargetIndex < static_cast<int>(points.size())) {
        // The index has already moved on, so 2 means that points[1] was just reached, with at
        // least one more to go.
        if (nextTargetIndex == 2) {
            if (!colorChanger) colorChanger = GetComponent<ColorChanger>();
            colorChanger->color = targetColor;
            colorChanger->ChangeColor();
        }
        if (nextTargetIndex == 2 && charIndex == 6) GridManager::Instance->CloseActiveLine();
        MoveToSpecificPoint(points, nullptr, Colors::None, -1);
        return;
    }
    isMoving = false;
    SetSwitch("Run", false);
    // Comes before the delayed call below, so the passenger is already a child of the boat when it
    // starts to move.
    gameObject().SetParent(parent.Get(), true);
    if (charIndex == 6) {
        Tweens::DelayedCall(
            kSailDelaySeconds, [] { BoatController::Instance->MoveBoats(); }, true)
            .SetTarget(Ref<Object>(this));
    }
}

}  // namespace quayside
