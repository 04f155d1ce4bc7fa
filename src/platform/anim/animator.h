#pragma once
// Animation controllers: named states with a length, boolean parameters and triggers, and
// transitions between states that the parameters drive. The controller keeps plain data (the
// current state and the time in it); a renderer poses models from it and changes nothing.
//
// It evaluates once per frame in LateUpdate (after the frame's updates, routines and tweens
// set its parameters), advancing by the scaled frame time times speed, and only while it is
// enabled and its object active. A trigger set between two evaluations is fired by the next
// one: it can start a transition, and it reads as fired (WasTriggered) until the evaluation
// after, then it is gone, used or not.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace engine {

struct AnimatorState {
    std::string name;
    float lengthSeconds = 1.0f;
    bool loop = true;  // otherwise the time stays at the end
};

// Taken from state `from` (empty: any state) when `trigger` fires, or, with no trigger
// named, while the boolean `parameter` equals `whenTrue`.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string trigger;
    std::string parameter;
    bool whenTrue = true;
};

class Animator : public Component {
public:
    std::vector<AnimatorState> states;  // the first is the entry state
    std::vector<AnimatorTransition> transitions;
    float speed = 1.0f;

    void SetBool(const std::string& name, bool value) { _bools[name] = value; }
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name) { _pendingTriggers.insert(name); }
    void ResetTrigger(const std::string& name) { _pendingTriggers.erase(name); }
    bool IsTriggerPending(const std::string& name) const { return _pendingTriggers.count(name) > 0; }
    bool WasTriggered(const std::string& name) const { return _firedTriggers.count(name) > 0; }

    // Jumps to a state (an unknown name is kept as given: a controller without states still
    // reports what it was told).
    void Play(const std::string& state, float normalizedTime = 0.0f);
    // The first state until the controller is told or evaluates otherwise.
    const std::string& currentState() const;
    float stateTime() const { return _time; }
    float normalizedTime() const;  // time over the state's length; grows past 1 in a looping state
    int evaluations() const { return _evaluations; }

    // One evaluation: fire the pending triggers, take at most one transition, advance time.
    void Evaluate(float deltaSeconds);

protected:
    void LateUpdate() override;

private:
    const AnimatorState* Find(const std::string& name) const;
    void EnterFirstState();
    bool Matches(const AnimatorTransition& transition) const;

    std::map<std::string, bool> _bools;
    std::set<std::string> _pendingTriggers;
    std::set<std::string> _firedTriggers;
    std::string _current;
    float _time = 0.0f;      // seconds in the current state
    float _elapsed = 0.0f;   // total, for looping states' normalised time
    int _evaluations = 0;
};

}  // namespace engine
