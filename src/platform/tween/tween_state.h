#pragma once
// Inside the tweens: one tween's state, and the steps that the files driving it share:
// tween.cpp (easing, the handle, driving and killing), tween_sequence.cpp (sequences),
// tween_factories.cpp (what can be tweened, and delayed calls) and tween_manager.cpp.
// Nothing outside those files includes this.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/tween/tween.h"

namespace engine {
namespace tweening {
constexpr double kForever = std::numeric_limits<double>::infinity();
}  // namespace tweening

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
    double cursor = -tweening::kForever;  // sequences: the child time last shown; before everything at first

    bool Infinite() const { return loops < 0; }
    double Total() const { return Infinite() ? tweening::kForever : duration * loops; }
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

namespace tweening {
using Kind = TweenState::Kind;

// Depth of user callbacks on the stack; tweens are not released under a running callback.
extern int callbackDepth;
// Above 0 while children are put back in place without playing (no callbacks fire).
extern int quietDepth;

// Runs a copy of a user callback, reporting what it throws; none while quiet.
void Notify(const std::function<void()>& callback, const char* what);
void ForChildren(TweenState& tween, const std::function<void(TweenState&)>& visit);
void MarkKilled(TweenState& tween);
void Stop(TweenState& tween);
// Drops every callable, which may hold handles to this tween or its sequence.
void Release(TweenState& tween);
// At the end a child counts as completed; moved back from it (its sequence looped) it does not.
void Settle(TweenState& tween, double position);

struct CyclePoint {
    std::int64_t cycle = 0;
    double u = 0.0;  // within the cycle, before easing and yoyo
};
// A position exactly on a cycle boundary belongs to the next cycle, except at the very end.
CyclePoint Locate(const TweenState& tween, double position);
// Yoyo plays odd cycles backwards in time: ease(duration - position), not a mirrored curve.
float EasedAt(const TweenState& tween, std::int64_t cycle, double u);

// To a time along the whole timeline, delay included.
void Drive(TweenState& tween, double time);
void Kill(TweenState& tween, bool complete);
void KillMatching(TweenState& tween, ObjectId target, bool complete);
// Sequences: to a position past the delay, and to a given cycle and child time within it.
void MoveSequence(TweenState& tween, double position);
void MoveSequenceTo(TweenState& tween, double position, std::int64_t cycle, double childTime);

std::shared_ptr<TweenState> NewState(float seconds, Kind kind = Kind::Value);
// Hands the state to the current engine's manager, which starts running it.
Tween Launch(std::shared_ptr<TweenState> tween);
}  // namespace tweening

}  // namespace engine
