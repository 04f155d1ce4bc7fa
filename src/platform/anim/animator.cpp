/*
 * Runs a state machine one step per Evaluate. Pending triggers become the fired set, the first
 * matching transition in list order is taken through Play, and time then advances in whichever
 * state results. _elapsed is the running total; _time is derived from it, wrapped for a loop and
 * clamped otherwise.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"

namespace engine {

bool Animator::GetBool(const std::string& name) const {
    auto it = _bools.find(name);
    return it != _bools.end() && it->second;
}

void Animator::EnterFirstState() {
    if (_current.empty() && !states.empty()) _current = states.front().name;
}

const std::string& Animator::currentState() const {
    return _current.empty() && !states.empty() ? states.front().name : _current;
}

void Animator::LateUpdate() { Evaluate(Time::deltaTime() * speed); }

const AnimatorState* Animator::Find(const std::string& name) const {
    for (const AnimatorState& s : states) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

void Animator::Play(const std::string& state, float normalizedTime) {
    _current = state;
    const AnimatorState* s = Find(state);
    _elapsed = normalizedTime * (s ? s->lengthSeconds : 1.0f);
    _time = s && !s->loop ? std::min(_elapsed, s->lengthSeconds) : _elapsed;
}

float Animator::normalizedTime() const {
    const AnimatorState* s = Find(_current);
    if (!s || s->lengthSeconds <= 0.0f) return 0.0f;
    // A 2 s loop with 5 s elapsed gives 2.5; a non-looping state uses the clamped _time.
    return (s->loop ? _elapsed : _time) / s->lengthSeconds;
}

bool Animator::Matches(const AnimatorTransition& t) const {
    if (!t.from.empty() && t.from != _current) return false;
    // A named trigger decides alone: the parameter is ignored, and the current state may be
    // re-entered.
    if (!t.trigger.empty()) return _firedTriggers.count(t.trigger) > 0;
    // Without the t.to check, a held boolean would restart its own target state at every
    // evaluation.
    if (t.parameter.empty() || t.to == _current) return false;
    return GetBool(t.parameter) == t.whenTrue;
}

void Animator::Evaluate(float deltaSeconds) {
    ++_evaluations;
    // Must precede matching, which compares each from with _current.
    EnterFirstState();
    _firedTriggers = std::move(_pendingTriggers);
    _pendingTriggers.clear();
    for (const AnimatorTransition& t : transitions) {
        if (!Matches(t)) continue;
        Play(t.to);
        break;
    }
    float dt = std::max(0.0f, deltaSeconds);
    _elapsed += dt;
    const AnimatorState* s = Find(_current);
    if (!s || s->lengthSeconds <= 0.0f) {
        _time = _elapsed;
    } else if (s->loop) {
        _time = std::fmod(_elapsed, s->lengthSeconds);
    } else {
        _time = std::min(_elapsed, s->lengthSeconds);
    }
}

}  // namespace engine
