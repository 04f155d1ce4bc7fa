#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween_state.h"

namespace engine {

namespace {
constexpr float kOvershoot = 1.70158f;
}  // namespace

float Evaluate(Ease ease, float u) {
    // Exact ends, so that a finished tween lands on its end value whatever the curve's rounding.
    if (u <= 0.0f) return 0.0f;
    if (u >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
        case Ease::Flash:  // the engine only offers one flash with no period, which is its base curve
            return u;
        case Ease::InQuad:
        case Ease::InFlash:
            return u * u;
        case Ease::Unset:
        case Ease::OutQuad:
        case Ease::OutFlash:
            return -u * (u - 2.0f);
        case Ease::InOutQuad: {
            if (u < 0.5f) return 2.0f * u * u;
            float w = 1.0f - u;
            return 1.0f - 2.0f * w * w;
        }
        case Ease::InBack:
            return u * u * ((kOvershoot + 1.0f) * u - kOvershoot);
        case Ease::OutBack: {
            float w = u - 1.0f;
            return w * w * ((kOvershoot + 1.0f) * w + kOvershoot) + 1.0f;
        }
    }
    return u;
}

namespace tweening {
int callbackDepth = 0;
int quietDepth = 0;

namespace {
template <class F>
bool Guard(const char* what, F&& call) {
    ++callbackDepth;
    struct Leave {
        ~Leave() { --callbackDepth; }
    } leave;
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        Log::Error(std::string("Error in a tween's ") + what + ": " + error.what());
    } catch (...) {
        Log::Error(std::string("Error in a tween's ") + what + ": unknown exception");
    }
    return false;
}

void Complete(TweenState& tween) {
    tween.completed = true;
    Notify(tween.action, "delayed call");
    Notify(tween.onComplete, "OnComplete");
    if (!tween.inSequence) {
        // Whatever the sequence did not reach by its end will not run any more.
        ForChildren(tween, [](TweenState& child) {
            if (!child.completed && !child.Retired()) Stop(child);
        });
    }
}

bool Begin(TweenState& tween) {
    tween.started = true;
    if (tween.setup && !Guard("start value", tween.setup)) {
        Stop(tween);  // without a start value there is nothing sensible to show
        return false;
    }
    return tween.Live();
}

void Show(TweenState& tween, float eased) {
    if (tween.apply) {
        Guard("setter", [&] { tween.apply(eased); });
        if (!tween.Live()) return;
    }
    if (tween.kind == Kind::Value) Notify(tween.onUpdate, "OnUpdate");
}

void MoveValue(TweenState& tween, double position) {
    if (tween.applied && position == tween.position) return;
    tween.position = position;
    tween.applied = true;
    CyclePoint at = Locate(tween, position);
    Show(tween, EasedAt(tween, at.cycle, at.u));
    if (!tween.Live()) return;
    Settle(tween, position);
}
}  // namespace

// Runs a copy: the callback may replace itself or end its tween.
void Notify(const std::function<void()>& callback, const char* what) {
    if (!callback || quietDepth > 0) return;
    auto call = callback;
    Guard(what, call);
}

void ForChildren(TweenState& tween, const std::function<void(TweenState&)>& visit) {
    if (!tween.items) return;
    auto items = tween.items;
    for (const auto& item : *items) {
        if (item.child) visit(*item.child);
    }
}

void MarkKilled(TweenState& tween) {
    tween.killed = true;
    ForChildren(tween, [](TweenState& child) {
        if (!child.Retired()) MarkKilled(child);
    });
}

void Stop(TweenState& tween) {
    tween.stopped = true;
    ForChildren(tween, [](TweenState& child) {
        if (!child.Retired()) Stop(child);
    });
}

// Drops every callable, which may hold handles to this tween or its sequence.
void Release(TweenState& tween) {
    tween.onComplete = nullptr;
    tween.onUpdate = nullptr;
    tween.action = nullptr;
    tween.setup = nullptr;
    tween.apply = nullptr;
    ForChildren(tween, [](TweenState& child) { Release(child); });
}

// At the end a child counts as completed; moved back from it (its sequence looped) it does not.
void Settle(TweenState& tween, double position) {
    if (position >= tween.Total()) {
        if (!tween.completed) Complete(tween);
    } else {
        tween.completed = false;
    }
}

// A position exactly on a cycle boundary belongs to the next cycle, except at the very end.
CyclePoint Locate(const TweenState& tween, double position) {
    if (tween.duration <= 0.0) return {tween.Infinite() ? 0 : tween.loops - 1, 1.0};
    auto cycle = static_cast<std::int64_t>(std::floor((position + kTimeEpsilon) / tween.duration));
    if (!tween.Infinite()) cycle = std::min<std::int64_t>(cycle, tween.loops - 1);
    cycle = std::max<std::int64_t>(cycle, 0);
    double u = std::clamp((position - static_cast<double>(cycle) * tween.duration) / tween.duration, 0.0, 1.0);
    return {cycle, u};
}

// Yoyo plays odd cycles backwards in time: ease(duration - position), not a mirrored curve.
float EasedAt(const TweenState& tween, std::int64_t cycle, double u) {
    bool backward = tween.loopType == LoopType::Yoyo && cycle % 2 == 1;
    return Evaluate(tween.ResolvedEase(), static_cast<float>(backward ? 1.0 - u : u));
}

void Drive(TweenState& tween, double time) {
    if (!tween.Live()) return;
    if (tween.TargetGone()) {
        Stop(tween);
        return;
    }
    tween.time = time;
    if (!tween.started) {
        if (time + kTimeEpsilon < tween.delay) return;
        if (!Begin(tween)) return;
    }
    double total = tween.Total();
    double position = std::clamp(time - tween.delay, 0.0, total);
    if (position + kTimeEpsilon >= total) position = total;
    if (tween.kind == Kind::Sequence) {
        MoveSequence(tween, position);
    } else {
        MoveValue(tween, position);
    }
}

void Kill(TweenState& tween, bool complete) {
    if (!tween.Live()) return;
    if (!complete) {
        MarkKilled(tween);
        return;
    }
    if (tween.completed) {  // a child that already passed its end this cycle
        tween.stopped = true;
        return;
    }
    if (tween.ending) return;  // Kill(true) from a callback of the same Kill(true)
    tween.ending = true;
    if (tween.TargetGone()) {
        Stop(tween);
        return;
    }
    if (!tween.started && !Begin(tween)) return;
    if (tween.Infinite()) {
        // No last cycle: the end of a forward cycle stands for the end.
        if (tween.kind == Kind::Sequence) {
            std::int64_t cycle = tween.applied ? tween.cycle : 0;
            if (tween.loopType == LoopType::Yoyo && cycle % 2 == 1) ++cycle;
            MoveSequenceTo(tween, static_cast<double>(cycle + 1) * tween.duration, cycle, tween.duration);
        } else {
            tween.applied = true;
            Show(tween, 1.0f);
        }
        if (tween.Live() && !tween.completed) Complete(tween);
    } else {
        double total = tween.Total();
        tween.time = tween.delay + total;
        if (tween.kind == Kind::Sequence) {
            MoveSequence(tween, total);
        } else {
            MoveValue(tween, total);
        }
        if (tween.Live() && !tween.completed) Complete(tween);
    }
    // A child ended this way is not played again by its sequence.
    if (tween.inSequence && !tween.Retired()) tween.stopped = true;
}

void KillMatching(TweenState& tween, ObjectId target, bool complete) {
    if (!tween.Live()) return;
    if (tween.target == target) {
        Kill(tween, complete);
        return;
    }
    ForChildren(tween, [&](TweenState& child) { KillMatching(child, target, complete); });
}

std::shared_ptr<TweenState> NewState(float seconds, Kind kind) {
    auto tween = std::make_shared<TweenState>();
    tween->kind = kind;
    tween->duration = std::max(0.0, static_cast<double>(seconds));
    return tween;
}

Tween Launch(std::shared_ptr<TweenState> tween) {
    Engine::Current().tweens().Add(tween);
    return Tween(std::move(tween));
}
}  // namespace tweening

// The handle.

bool Tween::IsActive() const { return _state && _state->Active(); }
bool Tween::IsComplete() const { return _state && _state->completed; }
float Tween::Duration() const { return _state ? static_cast<float>(_state->duration) : 0.0f; }
float Tween::Elapsed() const { return _state ? static_cast<float>(_state->position) : 0.0f; }

Tween& Tween::SetEase(Ease ease) {
    if (_state) _state->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (_state) _state->delay = std::max(0.0, static_cast<double>(seconds));
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (_state) {
        _state->loops = loops < 0 ? -1 : std::max(loops, 1);
        _state->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    if (_state) _state->unscaled = unscaledTime;
    return *this;
}

Tween& Tween::SetTarget(Ref<Object> target) {
    if (_state) _state->target = target.id();
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> call) {
    if (_state && _state->Live()) _state->onComplete = std::move(call);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> call) {
    if (_state && _state->Live()) _state->onUpdate = std::move(call);
    return *this;
}

void Tween::Kill(bool complete) {
    if (!_state) return;
    auto keep = _state;  // a callback may drop this handle
    tweening::Kill(*keep, complete);
}

}  // namespace engine
