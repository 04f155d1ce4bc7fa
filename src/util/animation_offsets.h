#pragma once
// Staggered starts for many copies of one animation, and a relay from animation events to
// the scene's calls. The controllers they start are expected disabled or hidden by the scene
// until then.
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/routine/routine.h"
#include "util/event_list.h"

namespace quayside {
using namespace engine;

// Enables the controller on its own object 0.01 to 0.3 s after its first frame, at a speed of
// 0.9 to 1.1, so copies of one animated object never move in step.
class AnimationOffset : public Component {
public:
    std::string animationStateName = "Idle";  // kept for the scene; nothing reads it
    Ref<Animator> _animator;

protected:
    void Awake() override { _animator = GetComponent<Animator>(); }
    void Start() override;

private:
    void AnimationActive();
};

// Animation events call InvokeEvents with the number of the list to run.
class AnimationEventCaller : public Component {
public:
    std::vector<EventList> events;  // editor-set

    void InvokeEvents(int eventNumber);
};

// Hides every controller on its object and its active children before the first frame, then
// shows them one by one: the first startDelay seconds later, each next one delay after.
class OffsetAnimation : public Component {
public:
    std::vector<Ref<Animator>> controllers;  // found before the first frame, in hierarchy order
    float delay = 0.0f;
    float startDelay = 0.0f;

protected:
    void Start() override;

private:
    Routine OffsetTime();
};

}  // namespace quayside
