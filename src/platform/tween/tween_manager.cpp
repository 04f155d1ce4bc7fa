// The manager: every running tween, advanced once a frame.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/time.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_state.h"

namespace engine {
using namespace tweening;

void Tweens::KillTarget(const Object* target, bool complete) { Engine::Current().tweens().KillTarget(target, complete); }

struct TweenManager::Impl {
    std::vector<std::shared_ptr<TweenState>> states;
    const Clock* clock = nullptr;  // the last one advanced with
    bool inPass = false;

    // Finished and placed tweens leave the list; finished ones drop their callables.
    void Prune() {
        // Most frames nothing has finished: a look before any shared pointer is moved.
        auto leaving = [](const std::shared_ptr<TweenState>& tween) { return tween->inSequence || !tween->Active(); };
        if (std::none_of(states.begin(), states.end(), leaving)) return;
        std::erase_if(states, [](const std::shared_ptr<TweenState>& tween) {
            if (tween->inSequence) return true;
            if (tween->Active()) return false;
            if (callbackDepth == 0) Release(*tween);
            return true;
        });
    }
};

TweenManager::TweenManager() : _impl(std::make_unique<Impl>()) {}

TweenManager::~TweenManager() {
    KillAll();
    for (auto& tween : _impl->states) Release(*tween);
}

void TweenManager::Add(const std::shared_ptr<TweenState>& state) {
    if (!state || state->added) return;
    state->added = true;
    // The frame a tween is made in decides whether its first pass counts any time.
    Engine* current = Engine::TryCurrent();
    if (current && &current->tweens() == this) {
        state->bornFrame = current->clock().frameCount;
    } else if (_impl->clock) {
        state->bornFrame = _impl->clock->frameCount;
    }
    _impl->states.push_back(state);
}

void TweenManager::Advance(const Clock& clock) {
    if (_impl->inPass) return;
    _impl->clock = &clock;
    _impl->inPass = true;
    // Tweens made by callbacks during the pass are appended past this count and wait a frame.
    const std::size_t count = _impl->states.size();
    // A plain pointer, no count taken: nothing leaves the list before the pass ends.
    for (std::size_t i = 0; i < count; ++i) {
        TweenState* tween = _impl->states[i].get();
        if (tween->inSequence || !tween->Live()) continue;
        double delta = tween->unscaled ? clock.unscaledDeltaTime : clock.deltaTime;
        if (!tween->processed) {
            tween->processed = true;
            if (tween->bornFrame == clock.frameCount) delta = 0.0;  // made earlier this frame
        }
        Drive(*tween, tween->time + delta);
    }
    _impl->inPass = false;
    _impl->Prune();
}

void TweenManager::KillTarget(const Object* target, bool complete) {
    if (!target) return;
    ObjectId id = target->objectId();
    auto states = _impl->states;  // Kill(true) runs callbacks, which may make tweens
    for (auto& tween : states) {
        if (!tween->inSequence) KillMatching(*tween, id, complete);
    }
}

void TweenManager::KillAll() {
    auto states = _impl->states;
    for (auto& tween : states) {
        if (!tween->inSequence && !tween->Retired()) MarkKilled(*tween);
    }
    if (!_impl->inPass) _impl->Prune();
}

std::size_t TweenManager::ActiveCount() const {
    auto running = [](const auto& tween) { return !tween->inSequence && tween->Active(); };
    return static_cast<std::size_t>(std::count_if(_impl->states.begin(), _impl->states.end(), running));
}


}  // namespace engine
