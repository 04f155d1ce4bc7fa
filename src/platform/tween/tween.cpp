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

void Complete(TweenState& s) {
    s.completed = true;
    Notify(s.action, "delayed call");
    Notify(s.onComplete, "OnComplete");
    if (!s.inSequence) {
        // Whatever the sequence did not reach by its end will not run any more.
        ForChildren(s, [](TweenState& child) {
            if (!child.completed && !child.Retired()) Stop(child);
        });
    }
}

bool Begin(TweenState& s) {
    s.started = true;
    if (s.setup && !Guard("start value", s.setup)) {
        Stop(s);  // without a start value there is nothing sensible to show
        return false;
    }
    return s.Live();
}

void Show(TweenState& s, float eased) {
    if (s.apply) {
        Guard("setter", [&] { s.apply(eased); });
        if (!s.Live()) return;
    }
    if (s.kind == Kind::Value) Notify(s.onUpdate, "OnUpdate");
}

void MoveValue(TweenState& s, double position) {
    if (s.applied && position == s.position) return;
    s.position = position;
    s.applied = true;
    CyclePoint at = Locate(s, position);
    Show(s, EasedAt(s, at.cycle, at.u));
    if (!s.Live()) return;
    Settle(s, position);
}
}  // namespace

// Runs a copy: the callback may replace itself or end its tween.
void Notify(const std::function<void()>& callback, const char* what) {
    if (!callback || quietDepth > 0) return;
    auto call = callback;
    Guard(what, call);
}

void ForChildren(TweenState& s, const std::function<void(TweenState&)>& visit) {
    if (!s.items) return;
    auto items = s.items;
    for (const auto& item : *items) {
        if (item.child) visit(*item.child);
    }
}

void MarkKilled(TweenState& s) {
    s.killed = true;
    ForChildren(s, [](TweenState& child) {
        if (!child.Retired()) MarkKilled(child);
    });
}

void Stop(TweenState& s) {
    s.stopped = true;
    ForChildren(s, [](TweenState& child) {
        if (!child.Retired()) Stop(child);
    });
}

// Drops every callable, which may hold handles to this tween or its sequence.
void Release(TweenState& s) {
    s.onComplete = nullptr;
    s.onUpdate = nullptr;
    s.action = nullptr;
    s.setup = nullptr;
    s.apply = nullptr;
    ForChildren(s, [](TweenState& child) { Release(child); });
}

// At the end a child counts as completed; moved back from it (its sequence looped) it does not.
void Settle(TweenState& s, double position) {
    if (position >= s.Total()) {
        if (!s.completed) Complete(s);
    } else {
        s.completed = false;
    }
}

// A position exactly on a cycle boundary belongs to the next cycle, except at the very end.
CyclePoint Locate(const TweenState& s, double position) {
    if (s.duration <= 0.0) return {s.Infinite() ? 0 : s.loops - 1, 1.0};
    auto cycle = static_cast<std::int64_t>(std::floor((position + kTimeEpsilon) / s.duration));
    if (!s.Infinite()) cycle = std::min<std::int64_t>(cycle, s.loops - 1);
    cycle = std::max<std::int64_t>(cycle, 0);
    double u = std::clamp((position - static_cast<double>(cycle) * s.duration) / s.duration, 0.0, 1.0);
    return {cycle, u};
}

// Yoyo plays odd cycles backwards in time: ease(duration - position), not a mirrored curve.
float EasedAt(const TweenState& s, std::int64_t cycle, double u) {
    bool backward = s.loopType == LoopType::Yoyo && cycle % 2 == 1;
    return Evaluate(s.ResolvedEase(), static_cast<float>(backward ? 1.0 - u : u));
}

void Drive(TweenState& s, double time) {
    if (!s.Live()) return;
    if (s.TargetGone()) {
        Stop(s);
        return;
    }
    s.time = time;
    if (!s.started) {
        if (time + kTimeEpsilon < s.delay) return;
        if (!Begin(s)) return;
    }
    double total = s.Total();
    double position = std::clamp(time - s.delay, 0.0, total);
    if (position + kTimeEpsilon >= total) position = total;
    if (s.kind == Kind::Sequence) {
        MoveSequence(s, position);
    } else {
        MoveValue(s, position);
    }
}

void Kill(TweenState& s, bool complete) {
    if (!s.Live()) return;
    if (!complete) {
        MarkKilled(s);
        return;
    }
    if (s.completed) {  // a child that already passed its end this cycle
        s.stopped = true;
        return;
    }
    if (s.ending) return;  // Kill(true) from a callback of the same Kill(true)
    s.ending = true;
    if (s.TargetGone()) {
        Stop(s);
        return;
    }
    if (!s.started && !Begin(s)) return;
    if (s.Infinite()) {
        // No last cycle: the end of a forward cycle stands for the end.
        if (s.kind == Kind::Sequence) {
            std::int64_t cycle = s.applied ? s.cycle : 0;
            if (s.loopType == LoopType::Yoyo && cycle % 2 == 1) ++cycle;
            MoveSequenceTo(s, static_cast<double>(cycle + 1) * s.duration, cycle, s.duration);
        } else {
            s.applied = true;
            Show(s, 1.0f);
        }
        if (s.Live() && !s.completed) Complete(s);
    } else {
        double total = s.Total();
        s.time = s.delay + total;
        if (s.kind == Kind::Sequence) {
            MoveSequence(s, total);
        } else {
            MoveValue(s, total);
        }
        if (s.Live() && !s.completed) Complete(s);
    }
    // A child ended this way is not played again by its sequence.
    if (s.inSequence && !s.Retired()) s.stopped = true;
}

void KillMatching(TweenState& s, ObjectId target, bool complete) {
    if (!s.Live()) return;
    if (s.target == target) {
        Kill(s, complete);
        return;
    }
    ForChildren(s, [&](TweenState& child) { KillMatching(child, target, complete); });
}

std::shared_ptr<TweenState> NewState(float seconds, Kind kind) {
    auto s = std::make_shared<TweenState>();
    s->kind = kind;
    s->duration = std::max(0.0, static_cast<double>(seconds));
    return s;
}

Tween Launch(std::shared_ptr<TweenState> s) {
    Engine::Current().tweens().Add(s);
    return Tween(std::move(s));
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
