/*
 * Poses visual objects in LateUpdate from stored rest values, or from the objects above them, so
 * offsets never build up from frame to frame. Bobbing describes a hull's swell as a matrix, which
 * RideAlong carries into a seated passenger's space, while ShuffleEase reads the queue step of the
 * walker two levels up. RoadFit differs: it acts only when the board or its cell count changes.
 */
#include "harbour/harbour_looks.h"

#include <algorithm>
#include <cmath>

#include "board/grid_manager.h"
#include "board/grid_single.h"
#include "harbour/char_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/render/renderers.h"

namespace quayside {
namespace {

constexpr float kTau = 6.2831853f;

}  // namespace

float PhaseOf(const Vec3& where) {
    // The large factor magnifies small differences in position, and subtracting the floor keeps
    // negatives in range: -2.3 becomes 0.7. The same place gives the same phase.
    float h = std::sin(where.x * 12.9898f + where.z * 78.233f + where.y * 37.719f) * 43758.547f;
    return h - std::floor(h);
}

void Bobbing::Start() {
    _restPosition = gameObject().localPosition;
    _restRotation = gameObject().localRotation;
    // The phase comes from the world position, so hulls with equal local positions under different
    // parents can still move out of step.
    _phase = PhaseOf(gameObject().position());
    _started = true;
}

void Bobbing::Pose(Vec3& position, Quat& rotation) const {
    auto t = static_cast<float>(Time::time());
    float a = kTau * (t / period + _phase);
    position = _restPosition + Vec3(0.0f, height * std::sin(a), 0.0f);
    // Roll is level at the crest and greatest at rest height. Pitch runs at half the rate, so the
    // whole motion repeats only after two periods.
    rotation = _restRotation * Euler(pitchDegrees * std::sin(a * 0.5f + 1.3f), 0.0f, rollDegrees * std::cos(a));
}

void Bobbing::LateUpdate() {
    GameObject& o = gameObject();
    Pose(o.localPosition, o.localRotation);
}

// Works from Pose rather than the object's current transform, so the answer does not depend on
// whether the hull's LateUpdate has already run this frame. Before Start there is no rest pose,
// hence the identity.
Mat4 Bobbing::Sway() const {
    if (!_started) return Mat4(1.0f);
    SwayInputs inputs{Time::time(), height, rollDegrees, pitchDegrees, period, _phase, _restPosition, _restRotation};
    auto same = [](const SwayInputs& a, const SwayInputs& b) {
        return SameBits(a.time, b.time) && SameBits(a.height, b.height) && SameBits(a.rollDegrees, b.rollDegrees) &&
               SameBits(a.pitchDegrees, b.pitchDegrees) && SameBits(a.period, b.period) && SameBits(a.phase, b.phase) &&
               SameBits(a.restPosition, b.restPosition) && SameBits(a.restRotation, b.restRotation);
    };
    if (_swayKept && same(inputs, _swayInputs)) return _sway;
    Vec3 position;
    Quat rotation;
    Pose(position, rotation);
    Mat4 now = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    Mat4 rest = glm::translate(Mat4(1.0f), _restPosition) * glm::mat4_cast(_restRotation);
    // Takes a point into the hull's resting frame, then out through its present pose. The hull's
    // scale would cancel, so neither matrix includes it.
    _sway = now * glm::inverse(rest);
    _swayInputs = inputs;
    _swayKept = true;
    return _sway;
}

void RideAlong::LateUpdate() {
    GameObject& o = gameObject();
    GameObject* passenger = o.parent();
    GameObject* seatParent = passenger ? passenger->parent() : nullptr;
    GameObject* boat = seatParent ? seatParent->parent() : nullptr;
    // A new seat parent restarts the ease-in and is the only time the boat is searched for its
    // swell.
    if (seatParent != _seatParent.Get()) {
        _seatParent = seatParent;
        _swell = boat ? boat->GetComponentInChildren<Bobbing>() : nullptr;
        _seated = 0.0f;
    }
    Bobbing* swell = _swell.Get();
    if (!swell) {
        o.localPosition = Vec3(0.0f);
        o.localRotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    _seated += Time::deltaTime();
    // With 0.4 seconds of easing, 0.1 seconds on the seat gives a weight of 0.25; an ease of zero
    // gives full weight without dividing.
    float weight = easeInSeconds > 0.0f ? std::min(_seated / easeInSeconds, 1.0f) : 1.0f;
    // The swell in the boat's space, brought into the passenger's own: seat, then passenger.
    SeatInputs inputs{seatParent->localPosition, passenger->localPosition, seatParent->localRotation,
                      passenger->localRotation,  seatParent->localScale,   passenger->localScale};
    bool same = _seatKept && SameBits(inputs.seatPosition, _seatInputs.seatPosition) &&
                SameBits(inputs.passengerPosition, _seatInputs.passengerPosition) &&
                SameBits(inputs.seatRotation, _seatInputs.seatRotation) &&
                SameBits(inputs.passengerRotation, _seatInputs.passengerRotation) &&
                SameBits(inputs.seatScale, _seatInputs.seatScale) && SameBits(inputs.passengerScale, _seatInputs.passengerScale);
    if (!same) {
        _seat = seatParent->localMatrix() * passenger->localMatrix();
        _seatInverse = glm::inverse(_seat);
        _seatInputs = inputs;
        _seatKept = true;
    }
    // Read from the right: passenger space to boat space, the swell, then back. The inverse also
    // undoes scale, so a rise of 0.03 on a passenger scaled by 2 becomes 0.015 locally.
    Mat4 ride = _seatInverse * swell->Sway() * _seat;
    o.localPosition = weight * Vec3(ride[3]);
    o.localRotation = glm::slerp(Quat(1.0f, 0.0f, 0.0f, 0.0f), glm::normalize(glm::quat_cast(glm::mat3(ride))), weight);
}

void ShuffleEase::LateUpdate() {
    GameObject& o = gameObject();
    GameObject* ride = o.parent();
    GameObject* passenger = ride ? ride->parent() : nullptr;
    if (_walkerOf.Get() != passenger || !_walker || _walker->isDestroyMarked()) {
        _walkerOf = passenger;
        _walker = passenger ? passenger->GetComponent<CharController>() : nullptr;
    }
    const CharController* walker = _walker.Get();
    Vec3 offset(0.0f);
    if (walker && walker->queueStep().active) {
        const CharController::QueueStep& step = walker->queueStep();
        Vec3 way = step.to - step.from;
        float length2 = glm::dot(way, way);
        // A step without length would divide by zero below and has nothing to ease.
        if (length2 > 1e-8f) {
            // How far along the even walk is, from where the passenger stands.
            float u = std::clamp(glm::dot(passenger->position() - step.from, way) / length2, 0.0f, 1.0f);
            float eased = u * u * (3.0f - 2.0f * u);
            // At u = 0.25 eased is about 0.156, so the visual trails by 0.094 of the way and the
            // default hop lifts it 0.045; at 0.75 it leads by as much. Both terms are zero at the
            // ends, so nothing jumps.
            Vec3 world = (eased - u) * way + Vec3(0.0f, hopHeight * 4.0f * u * (1.0f - u), 0.0f);
            offset = glm::inverse(ride->rotation()) * world;
        }
    }
    o.localPosition = offset;
}

void IdleFidget::Start() {
    _restRotation = gameObject().localRotation;
    _phase = PhaseOf(gameObject().position());
    // A missing eye still gets an entry, keeping sizes and eyes on the same indices.
    for (const Ref<SpriteRenderer>& eye : eyes) _eyeSizes.push_back(eye ? eye->size : Vec2(0.0f));
}

void IdleFidget::LateUpdate() {
    auto t = static_cast<float>(Time::time());
    float sway = std::sin(kTau * (t / swayPeriod + _phase));
    // Weight from foot to foot: a lean to one side and back, eased at the turns.
    gameObject().localRotation = _restRotation * Euler(0.0f, 0.0f, swayDegrees * sway * std::abs(sway));
    // The phase shifts the blink and lengthens its cycle: at 0.5 the default cycle is 3.9 seconds,
    // so passengers drift apart.
    float cycle = Fmod(t + _phase * blinkEvery, blinkEvery + _phase);
    float open = cycle < blinkSeconds ? 0.15f : 1.0f;
    for (std::size_t i = 0; i < eyes.size() && i < _eyeSizes.size(); ++i) {
        if (SpriteRenderer* eye = eyes[i].Get()) eye->size = {_eyeSizes[i].x, _eyeSizes[i].y * open};
    }
}

void SettleSquash::Start() {
    _restScale = gameObject().localScale;
    // Without this the first frame would measure speed from the origin and could start a squash.
    if (GameObject* parent = gameObject().parent()) _lastParentPosition = parent->position();
}

void SettleSquash::LateUpdate() {
    GameObject* parent = gameObject().parent();
    float dt = Time::deltaTime();
    if (parent && dt > 0.0f) {
        Vec3 now = parent->position();
        float speed = glm::length(now - _lastParentPosition) / dt;
        _lastParentPosition = now;
        // Two thresholds are needed: the parent must exceed movingSpeed and then drop below 0.05.
        // Speeds between them change nothing, so a slow drift never triggers the squash.
        if (speed > movingSpeed) {
            _moving = true;
        } else if (_moving && speed < 0.05f) {
            _moving = false;
            _age = 0.0f;
        }
    }
    if (_age < 0.0f) return;
    _age += dt;
    float u = std::min(_age / seconds, 1.0f);
    // Down at once, then a damped spring back past rest and home.
    float squash = amount * std::exp(-4.0f * u) * std::cos(u * kTau * 0.75f) * (1.0f - u);
    gameObject().localScale = _restScale * Vec3(1.0f + 0.5f * squash, 1.0f - squash, 1.0f + 0.5f * squash);
    if (u >= 1.0f) {
        gameObject().localScale = _restScale;
        _age = -1.0f;
    }
}

void RoadFit::LateUpdate() {
    GridManager* grid = GridManager::Instance.Get();
    if (!grid) return;
    std::size_t cells = grid->myGrids ? grid->myGrids->size() : 0;
    if (_board.Get() == grid && _cells == cells) return;
    bool any = false;
    float backZ = 0.0f;
    for (const auto& line : grid->lineGrids) {
        for (const Ref<GridSingle>& cell : line) {
            if (!cell) continue;
            float z = cell->gameObject().position().z;
            backZ = any ? std::max(backZ, z) : z;
            any = true;
        }
    }
    // Nothing is recorded for a board without cells, so the fit is tried again next frame.
    if (!any) return;
    _board = grid;
    _cells = cells;
    float nearEdge = NearEdge(backZ), farEdge = FarEdge(backZ);
    GameObject& slab = gameObject();
    // With backZ = 4 the default edges are 5.17 and 6.25, giving a centre of 5.71 and a depth of
    // 1.08.
    slab.localPosition.z = 0.5f * (nearEdge + farEdge);
    slab.localScale.z = farEdge - nearEdge;
}

}  // namespace quayside
