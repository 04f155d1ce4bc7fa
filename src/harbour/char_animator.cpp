/*
 * Keeps named switches and turns two of them into an offset of the body child. The pose is rebuilt
 * each frame from the rest position taken in Awake, so offsets never add up, and sitting wins when
 * both switches are on.
 */
#include "harbour/char_animator.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace quayside {

bool CharAnimator::GetBool(const std::string& name) const {
    auto it = _switches.find(name);
    return it != _switches.end() && it->second;
}

void CharAnimator::SetBool(const std::string& name, bool value) {
    _switches[name] = value;
    if (name == "Sit") _sit = value;
    if (name == "Run") _run = value;
}

void CharAnimator::Awake() {
    if (body) _restPosition = body->localPosition;
}

void CharAnimator::LateUpdate() {
    if (!body) return;
    Vec3 pose = _restPosition;
    if (_sit) {
        pose.y -= sitDrop;
        _runPhase = 0.0f;
    } else if (_run) {
        // The phase wraps within 0 to 1 and the absolute sine makes that one hop: 0.5 gives the
        // full height, 0 the ground.
        _runPhase = std::fmod(_runPhase + Time::deltaTime() * runHopsPerSecond, 1.0f);
        pose.y += runHopHeight * std::abs(std::sin(_runPhase * 3.14159265f));
    } else {
        _runPhase = 0.0f;
    }
    body->localPosition = pose;
}

}  // namespace quayside
