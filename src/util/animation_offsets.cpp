/*
 * Starts animators late and at different moments, and runs numbered event lists on request.
 * AnimationOffset makes one randomly delayed call for its own animator. OffsetAnimation gathers
 * its animators in Start, hides them and lets a routine bring them back in list order.
 */
#include "util/animation_offsets.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/tween/tween.h"

namespace quayside {

void AnimationOffset::Start() {
    Ref<AnimationOffset> self(this);
    // The object may go away during the wait, so the callback tests its reference first.
    Tweens::DelayedCall(Random::Range(0.01f, 0.3f), [self] {
        if (self) self->AnimationActive();
    });
}

void AnimationOffset::AnimationActive() {
    QS_CHECK(_animator, "AnimationOffset on " + gameObject().name + " needs an Animator on the same object");
    _animator->SetEnabled(true);
    _animator->speed = Random::Range(0.9f, 1.1f);
}

void AnimationEventCaller::InvokeEvents(int eventNumber) {
    // The number is an index from 0: with three lists, 0 to 2 pass.
    QS_CHECK(eventNumber >= 0 && eventNumber < static_cast<int>(events.size()),
             "AnimationEventCaller on " + gameObject().name + " has no event list " + std::to_string(eventNumber) +
                 "; add it to events or fix the animation event's number");
    Invoke(events[static_cast<std::size_t>(eventNumber)]);
}

void OffsetAnimation::Start() {
    controllers.clear();
    // The list is completed before anything is hidden, as hiding a parent would take its children
    // out of a search for active ones.
    for (Animator* animator : gameObject().GetComponentsInChildren<Animator>()) controllers.emplace_back(animator);
    for (const Ref<Animator>& controller : controllers) {
        controller->SetEnabled(false);
        controller->gameObject().SetActive(false);
    }
    // A controller on this very object hid the object too; its routine could not run.
    if (gameObject().activeInHierarchy()) StartRoutine(OffsetTime());
}

Routine OffsetAnimation::OffsetTime() {
    co_await WaitForSeconds(startDelay);
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        if (Animator* controller = controllers[i].Get()) {
            controller->SetEnabled(true);
            controller->gameObject().SetActive(true);
        }
        // The wait also follows an entry whose controller is gone, so later ones keep their times.
        // With startDelay 1 and delay 0.5, the third is due after 2 s.
        co_await WaitForSeconds(delay);
    }
}

}  // namespace quayside
