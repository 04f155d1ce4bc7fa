#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/engine/engine.h"

namespace engine {

namespace {
constexpr float kOvershoot = 1.70158f;
constexpr double kForever = std::numeric_limits<double>::infinity();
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

// One tween, delayed call or sequence. Time is kept in double: long sequences add up many
// float frame deltas, and every end test is made against kTimeEpsilon.
struct TweenState {
    enum class Kind { Value, Call, Sequence };
    struct Item {
        double at = 0.0;
        std::shared_ptr<TweenState> child;  // a placed tween; none for a callback
        std::function<void()> call;
    };
    using Items = std::vector<Item>;

    Kind kind = Kind::Value;
    double duration = 0.0;  // one cycle; for a sequence, the extent of what was placed in it
    double delay = 0.0;
    int loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Unset;
    bool unscaled = false;
    ObjectId target;  // index 0: none
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    std::function<void()> action;      // a delayed call's call
    std::function<void()> setup;       // reads the start values
    std::function<void(float)> apply;  // shows the value at an eased fraction

    // Sequence contents, in time order (ties in placement order). Replaced, never changed in
    // place, so that a step walking them survives a callback placing more.
    std::shared_ptr<const Items> items;
    double lastPlacement = 0.0;

    // Progress.
    std::uint64_t bornFrame = 0;
    bool added = false;
    bool processed = false;
    bool inSequence = false;
    bool started = false;  // start values read
    bool applied = false;  // a position has been shown since the tween started
    bool completed = false;
    bool killed = false;
    bool stopped = false;  // the target went away, or the owning sequence ended
    bool ending = false;   // inside Kill(true)
    double time = 0.0;       // along the whole timeline, delay included
    double position = 0.0;   // past the delay, loops included
    std::int64_t cycle = 0;  // sequences: the cycle the cursor is in
    double cursor = -kForever;  // sequences: the child time last shown; before everything at first

    bool Infinite() const { return loops < 0; }
    double Total() const { return Infinite() ? kForever : duration * loops; }
    bool Retired() const { return killed || stopped; }
    bool Active() const { return !Retired() && !completed; }
    // Still to be driven. A child's completion is not final: its sequence may loop it again.
    bool Live() const { return !Retired() && (inSequence || !completed); }
    bool TargetGone() const { return target.index != 0 && !Object::IsAlive(target); }
    Ease ResolvedEase() const {
        if (ease != Ease::Unset) return ease;
        return kind == Kind::Sequence ? Ease::Linear : Ease::OutQuad;
    }
    // The time a placed tween occupies in its sequence.
    double Span() const { return delay + duration * std::max(loops, 1); }
};

namespace {
using Kind = TweenState::Kind;

// Depth of user callbacks on the stack; tweens are not released under a running callback.
int callbackDepth = 0;
// Above 0 while children are put back in place without playing (no callbacks fire).
int quietDepth = 0;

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

// At the end a child counts as completed; moved back from it (its sequence looped) it does not.
void Settle(TweenState& s, double position) {
    if (position >= s.Total()) {
        if (!s.completed) Complete(s);
    } else {
        s.completed = false;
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

struct CyclePoint {
    std::int64_t cycle = 0;
    double u = 0.0;  // within the cycle, before easing and yoyo
};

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

void Drive(TweenState& s, double time);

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

// Moves a sequence's children from its cursor to the given child time. The step is cut at
// every child start, start-after-delay, end and callback between the two, and each cut is
// applied to all children in time order, so a long frame still ends each child and fires
// each callback in the order they would have happened.
void SubStep(TweenState& s, double to) {
    double from = s.cursor;
    if (to == from || !s.items) return;
    auto items = s.items;
    bool forward = to > from;
    std::vector<double> cuts;
    auto cut = [&](double t) {
        if (forward ? (t > from && t < to) : (t < from && t > to)) cuts.push_back(t);
    };
    for (const auto& item : *items) {
        cut(item.at);
        if (item.child) {
            cut(item.at + item.child->delay);
            cut(item.at + item.child->Span());
        }
    }
    if (forward) {
        std::sort(cuts.begin(), cuts.end());
    } else {
        std::sort(cuts.begin(), cuts.end(), std::greater<>());
    }
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    cuts.push_back(to);

    double previous = from;
    const std::size_t count = items->size();
    for (double t : cuts) {
        for (std::size_t n = 0; n < count; ++n) {
            const auto& item = (*items)[forward ? n : count - 1 - n];
            if (item.child) {
                if (item.child->Retired()) continue;
                Drive(*item.child, t - item.at);
            } else if (forward && previous + kTimeEpsilon < item.at && t + kTimeEpsilon >= item.at) {
                Notify(item.call, "sequence callback");
            }
            if (!s.Live()) return;
        }
        previous = t;
        s.cursor = t;
    }
}

double CycleTime(const TweenState& s, std::int64_t cycle, double u) {
    return s.duration * static_cast<double>(EasedAt(s, cycle, u));
}

// Children back to their start values, latest first, so that the earliest start wins where
// two children drive the same value.
void Rewind(TweenState& s) {
    SubStep(s, -1.0);
    s.cursor = -kForever;  // callbacks at 0 fire again
}

void MoveSequenceTo(TweenState& s, double position, std::int64_t cycle, double childTime) {
    bool first = !s.applied;
    double previous = s.position;
    s.position = position;
    s.applied = true;
    if (first) {
        s.cycle = 0;
        s.cursor = -kForever;
    }
    while (s.cycle < cycle) {
        SubStep(s, CycleTime(s, s.cycle, 1.0));
        if (!s.Live()) return;
        ++s.cycle;
        if (s.loopType == LoopType::Restart) {
            Rewind(s);
            if (!s.Live()) return;
        }
    }
    while (s.cycle > cycle) {
        // Only a sequence inside a sequence is ever moved back.
        SubStep(s, CycleTime(s, s.cycle, 0.0));
        if (!s.Live()) return;
        --s.cycle;
        if (s.loopType == LoopType::Restart) {
            // Back into a finished cycle: its children stand at their ends, without replaying.
            ++quietDepth;
            SubStep(s, s.duration);
            --quietDepth;
            if (!s.Live()) return;
        }
    }
    SubStep(s, childTime);
    if (!s.Live()) return;
    if (position == 0.0 && previous > 0.0) s.cursor = -kForever;  // rewound by its own sequence
    Notify(s.onUpdate, "OnUpdate");
    if (!s.Live()) return;
    Settle(s, position);
}

void MoveSequence(TweenState& s, double position) {
    if (s.applied && position == s.position) return;
    CyclePoint at = Locate(s, position);
    MoveSequenceTo(s, position, at.cycle, CycleTime(s, at.cycle, at.u));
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

bool Contains(const TweenState& s, const TweenState* inner) {
    if (!s.items) return false;
    for (const auto& item : *s.items) {
        if (item.child && (item.child.get() == inner || Contains(*item.child, inner))) return true;
    }
    return false;
}

TweenState& RequireSequence(TweenState& s) {
    QS_CHECK(s.kind == Kind::Sequence, "Append, Join, Insert and the other placements need a tween made by Tweens::Sequence()");
    return s;
}

void AddItem(TweenState& sequence, TweenState::Item item) {
    auto items = std::make_shared<TweenState::Items>(*sequence.items);
    auto place = std::upper_bound(items->begin(), items->end(), item.at,
                                  [](double at, const TweenState::Item& other) { return at < other.at; });
    items->insert(place, std::move(item));
    sequence.items = std::move(items);
}

void Place(TweenState& sequence, double at, const std::shared_ptr<TweenState>& child) {
    QS_CHECK(child.get() != &sequence && !Contains(*child, &sequence), "a sequence cannot be placed inside itself");
    QS_CHECK(!child->inSequence, "a tween can be placed in one sequence only");
    QS_CHECK(!child->Infinite(), "a tween that loops forever cannot be placed in a sequence");
    // From now on only the sequence drives it; it starts afresh when the sequence reaches it.
    child->inSequence = true;
    child->started = false;
    child->applied = false;
    child->completed = false;
    child->time = 0.0;
    child->position = 0.0;
    child->cycle = 0;
    child->cursor = -kForever;
    at = std::max(at, 0.0);
    sequence.duration = std::max(sequence.duration, at + child->Span());
    AddItem(sequence, {at, child, {}});
}

std::shared_ptr<TweenState> NewState(float seconds, Kind kind = Kind::Value) {
    auto s = std::make_shared<TweenState>();
    s->kind = kind;
    s->duration = std::max(0.0, static_cast<double>(seconds));
    return s;
}

Tween Launch(std::shared_ptr<TweenState> s) {
    Engine::Current().tweens().Add(s);
    return Tween(std::move(s));
}

// Exact at both ends, unlike a + (b - a) * t.
template <class T>
T Mix(const T& a, const T& b, float t) {
    return a * (1.0f - t) + b * t;
}

Color MixColor(const Color& a, const Color& b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

// Per axis, the change taken the short way round.
float ShortWay(float from, float to) {
    float change = std::fmod(to - from, 360.0f);
    if (change > 180.0f) change -= 360.0f;
    if (change < -180.0f) change += 360.0f;
    return change;
}

template <class Start, class Read, class Write>
Tween TransformTween(GameObject* object, float seconds, Read read, Write write) {
    QS_CHECK(object, "a transform tween needs an object");
    auto s = NewState(seconds);
    s->target = object->objectId();
    Ref<GameObject> ref(object);
    auto start = std::make_shared<Start>();
    s->setup = [ref, start, read] {
        if (GameObject* o = ref.Get()) *start = read(*o);
    };
    s->apply = [ref, start, write](float eased) {
        if (GameObject* o = ref.Get()) write(*o, *start, eased);
    };
    return Launch(std::move(s));
}

template <class T, class MixFn>
Tween ValueTween(std::function<T()> get, std::function<void(T)> set, T to, float seconds, Ref<Object> target,
                 MixFn mix) {
    QS_CHECK(get && set, "a value tween needs a getter and a setter");
    auto s = NewState(seconds);
    s->target = target.id();
    auto start = std::make_shared<T>();
    s->setup = [start, get = std::move(get)] { *start = get(); };
    s->apply = [start, set = std::move(set), to, mix](float eased) { set(mix(*start, to, eased)); };
    return Launch(std::move(s));
}

Tween MoveAxis(GameObject* object, int axis, float to, float seconds) {
    // Only the one axis is driven, so tweens on the other axes can run alongside.
    return TransformTween<float>(
        object, seconds, [axis](GameObject& o) { return o.position()[axis]; },
        [axis, to](GameObject& o, float start, float eased) {
            Vec3 p = o.position();
            p[axis] = Mix(start, to, eased);
            o.SetPosition(p);
        });
}

struct EulerStart {
    Vec3 from{0.0f};
    Vec3 change{0.0f};
};

EulerStart EulerPath(const Vec3& from, const Vec3& to) {
    return {from, {ShortWay(from.x, to.x), ShortWay(from.y, to.y), ShortWay(from.z, to.z)}};
}
}  // namespace

// --- Tween handle ---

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
    engine::Kill(*keep, complete);
}

Tween& Tween::Append(Tween child) {
    if (!_state) return *this;
    TweenState& s = RequireSequence(*_state);
    if (!child._state) return *this;
    double at = s.duration;
    Place(s, at, child._state);
    s.lastPlacement = at;
    return *this;
}

Tween& Tween::Join(Tween child) {
    if (!_state) return *this;
    TweenState& s = RequireSequence(*_state);
    if (!child._state) return *this;
    Place(s, s.lastPlacement, child._state);
    return *this;
}

Tween& Tween::AppendInterval(float seconds) {
    if (!_state) return *this;
    TweenState& s = RequireSequence(*_state);
    s.lastPlacement = s.duration;
    s.duration += std::max(0.0, static_cast<double>(seconds));
    return *this;
}

Tween& Tween::AppendCallback(std::function<void()> call) {
    if (!_state) return *this;
    TweenState& s = RequireSequence(*_state);
    if (call) AddItem(s, {s.duration, nullptr, std::move(call)});
    return *this;
}

Tween& Tween::Insert(float atSeconds, Tween child) {
    if (!_state) return *this;
    TweenState& s = RequireSequence(*_state);
    if (!child._state) return *this;
    Place(s, static_cast<double>(atSeconds), child._state);
    return *this;
}

// --- Factories ---

Tween Tweens::Move(GameObject* object, const Vec3& to, float seconds) {
    return TransformTween<Vec3>(
        object, seconds, [](GameObject& o) { return o.position(); },
        [to](GameObject& o, const Vec3& start, float eased) { o.SetPosition(Mix(start, to, eased)); });
}

Tween Tweens::MoveX(GameObject* object, float to, float seconds) { return MoveAxis(object, 0, to, seconds); }
Tween Tweens::MoveY(GameObject* object, float to, float seconds) { return MoveAxis(object, 1, to, seconds); }
Tween Tweens::MoveZ(GameObject* object, float to, float seconds) { return MoveAxis(object, 2, to, seconds); }

Tween Tweens::LocalMove(GameObject* object, const Vec3& to, float seconds) {
    return TransformTween<Vec3>(
        object, seconds, [](GameObject& o) { return o.localPosition; },
        [to](GameObject& o, const Vec3& start, float eased) { o.localPosition = Mix(start, to, eased); });
}

Tween Tweens::Rotate(GameObject* object, const Vec3& eulerTo, float seconds) {
    return TransformTween<EulerStart>(
        object, seconds, [eulerTo](GameObject& o) { return EulerPath(o.eulerAngles(), eulerTo); },
        [](GameObject& o, const EulerStart& start, float eased) {
            o.SetRotation(Euler(start.from + start.change * eased));
        });
}

Tween Tweens::LocalRotate(GameObject* object, const Vec3& eulerTo, float seconds) {
    return TransformTween<EulerStart>(
        object, seconds, [eulerTo](GameObject& o) { return EulerPath(o.localEulerAngles(), eulerTo); },
        [](GameObject& o, const EulerStart& start, float eased) {
            o.localRotation = Euler(start.from + start.change * eased);
        });
}

Tween Tweens::RotateQuaternion(GameObject* object, const Quat& to, float seconds) {
    // An overshooting ease would otherwise swing past the end rotation.
    return TransformTween<Quat>(
        object, seconds, [](GameObject& o) { return o.rotation(); },
        [to](GameObject& o, const Quat& start, float eased) {
            o.SetRotation(Slerp(start, to, std::clamp(eased, 0.0f, 1.0f)));
        });
}

Tween Tweens::LocalAxisRotate(GameObject* object, const Vec3& eulerBy, float seconds) {
    return TransformTween<Quat>(
        object, seconds, [](GameObject& o) { return o.localRotation; },
        [eulerBy](GameObject& o, const Quat& start, float eased) {
            o.localRotation = start * Euler(eulerBy * eased);
        });
}

Tween Tweens::Scale(GameObject* object, const Vec3& to, float seconds) {
    return TransformTween<Vec3>(
        object, seconds, [](GameObject& o) { return o.localScale; },
        [to](GameObject& o, const Vec3& start, float eased) { o.localScale = Mix(start, to, eased); });
}

Tween Tweens::Scale(GameObject* object, float to, float seconds) { return Scale(object, Vec3(to), seconds); }

Tween Tweens::Jump(GameObject* object, const Vec3& to, float height, int jumps, float seconds) {
    // x and z go straight to the end; y rises and falls through each hop on out-quad halves
    // while its own rise to the end height runs underneath.
    jumps = std::max(jumps, 1);
    return TransformTween<Vec3>(
        object, seconds, [](GameObject& o) { return o.position(); },
        [to, height, jumps](GameObject& o, const Vec3& start, float p) {
            Vec3 at = Mix(start, to, p);
            at.y = Mix(start.y, to.y, Evaluate(Ease::OutQuad, p));
            if (p > 0.0f && p < 1.0f) {
                float halves = p * 2.0f * static_cast<float>(jumps);
                float half = std::min(std::floor(halves), 2.0f * static_cast<float>(jumps) - 1.0f);
                float f = halves - half;
                bool rising = static_cast<int>(half) % 2 == 0;
                at.y += height * Evaluate(Ease::OutQuad, rising ? f : 1.0f - f);
            }
            o.SetPosition(at);
        });
}

Tween Tweens::Float(std::function<float()> get, std::function<void(float)> set, float to, float seconds,
                    Ref<Object> target) {
    return ValueTween<float>(std::move(get), std::move(set), to, seconds, target, Mix<float>);
}

Tween Tweens::Vector2(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float seconds,
                      Ref<Object> target) {
    return ValueTween<Vec2>(std::move(get), std::move(set), to, seconds, target, Mix<Vec2>);
}

Tween Tweens::Vector3(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float seconds,
                      Ref<Object> target) {
    return ValueTween<Vec3>(std::move(get), std::move(set), to, seconds, target, Mix<Vec3>);
}

Tween Tweens::ColorTo(std::function<Color()> get, std::function<void(Color)> set, Color to, float seconds,
                      Ref<Object> target) {
    return ValueTween<Color>(std::move(get), std::move(set), to, seconds, target, MixColor);
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> call, bool unscaledTime) {
    auto s = NewState(seconds, Kind::Call);
    s->action = std::move(call);
    s->unscaled = unscaledTime;
    return Launch(std::move(s));
}

Tween Tweens::Sequence() {
    auto s = NewState(0.0f, Kind::Sequence);
    s->items = std::make_shared<TweenState::Items>();
    return Launch(std::move(s));
}

void Tweens::KillTarget(const Object* target, bool complete) { Engine::Current().tweens().KillTarget(target, complete); }

// --- Manager ---

struct TweenManager::Impl {
    std::vector<std::shared_ptr<TweenState>> states;
    const Clock* clock = nullptr;  // the last one advanced with
    bool inPass = false;

    // Finished and placed tweens leave the list; finished ones drop their callables.
    void Prune() {
        std::erase_if(states, [](const std::shared_ptr<TweenState>& s) {
            if (s->inSequence) return true;
            if (s->Active()) return false;
            if (callbackDepth == 0) Release(*s);
            return true;
        });
    }
};

TweenManager::TweenManager() : _impl(std::make_unique<Impl>()) {}

TweenManager::~TweenManager() {
    KillAll();
    for (auto& s : _impl->states) Release(*s);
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
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<TweenState> s = _impl->states[i];
        if (s->inSequence || !s->Live()) continue;
        double delta = s->unscaled ? clock.unscaledDeltaTime : clock.deltaTime;
        if (!s->processed) {
            s->processed = true;
            if (s->bornFrame == clock.frameCount) delta = 0.0;  // made earlier this frame
        }
        Drive(*s, s->time + delta);
    }
    _impl->inPass = false;
    _impl->Prune();
}

void TweenManager::KillTarget(const Object* target, bool complete) {
    if (!target) return;
    ObjectId id = target->objectId();
    auto states = _impl->states;  // Kill(true) runs callbacks, which may make tweens
    for (auto& s : states) {
        if (!s->inSequence) KillMatching(*s, id, complete);
    }
}

void TweenManager::KillAll() {
    auto states = _impl->states;
    for (auto& s : states) {
        if (!s->inSequence && !s->Retired()) MarkKilled(*s);
    }
    if (!_impl->inPass) _impl->Prune();
}

std::size_t TweenManager::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(_impl->states.begin(), _impl->states.end(),
                                                  [](const auto& s) { return !s->inSequence && s->Active(); }));
}

}  // namespace engine
