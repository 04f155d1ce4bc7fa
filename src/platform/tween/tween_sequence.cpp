// Sequences: tweens, intervals and callbacks placed along one timeline and driven by it.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/error.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_state.h"

namespace engine {
namespace tweening {
namespace {
// Moves a sequence's children from its cursor to the given child time. The step is cut at
// every child start, start-after-delay, end and callback between the two, and each cut is
// applied to all children in time order, so a long frame still ends each child and fires
// each callback in the order they would have happened.
void SubStep(TweenState& tween, double to) {
    double from = tween.cursor;
    if (to == from || !tween.items) return;
    auto items = tween.items;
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
            if (!tween.Live()) return;
        }
        previous = t;
        tween.cursor = t;
    }
}

double CycleTime(const TweenState& tween, std::int64_t cycle, double u) {
    return tween.duration * static_cast<double>(EasedAt(tween, cycle, u));
}

// Children back to their start values, latest first, so that the earliest start wins where
// two children drive the same value.
void Rewind(TweenState& tween) {
    SubStep(tween, -1.0);
    tween.cursor = -kForever;  // callbacks at 0 fire again
}
}  // namespace

void MoveSequenceTo(TweenState& tween, double position, std::int64_t cycle, double childTime) {
    bool first = !tween.applied;
    double previous = tween.position;
    tween.position = position;
    tween.applied = true;
    if (first) {
        tween.cycle = 0;
        tween.cursor = -kForever;
    }
    while (tween.cycle < cycle) {
        SubStep(tween, CycleTime(tween, tween.cycle, 1.0));
        if (!tween.Live()) return;
        ++tween.cycle;
        if (tween.loopType == LoopType::Restart) {
            Rewind(tween);
            if (!tween.Live()) return;
        }
    }
    while (tween.cycle > cycle) {
        // Only a sequence inside a sequence is ever moved back.
        SubStep(tween, CycleTime(tween, tween.cycle, 0.0));
        if (!tween.Live()) return;
        --tween.cycle;
        if (tween.loopType == LoopType::Restart) {
            // Back into a finished cycle: its children stand at their ends, without replaying.
            ++quietDepth;
            SubStep(tween, tween.duration);
            --quietDepth;
            if (!tween.Live()) return;
        }
    }
    SubStep(tween, childTime);
    if (!tween.Live()) return;
    if (position == 0.0 && previous > 0.0) tween.cursor = -kForever;  // rewound by its own sequence
    Notify(tween.onUpdate, "OnUpdate");
    if (!tween.Live()) return;
    Settle(tween, position);
}

void MoveSequence(TweenState& tween, double position) {
    if (tween.applied && position == tween.position) return;
    CyclePoint at = Locate(tween, position);
    MoveSequenceTo(tween, position, at.cycle, CycleTime(tween, at.cycle, at.u));
}

namespace {
bool Contains(const TweenState& tween, const TweenState* inner) {
    if (!tween.items) return false;
    for (const auto& item : *tween.items) {
        if (item.child && (item.child.get() == inner || Contains(*item.child, inner))) return true;
    }
    return false;
}

TweenState& RequireSequence(TweenState& tween) {
    QS_CHECK(tween.kind == Kind::Sequence, "Append, Join, Insert and the other placements need a tween made by Tweens::Sequence()");
    return tween;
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
}  // namespace
}  // namespace tweening

using namespace tweening;

Tween& Tween::Append(Tween child) {
    if (!_state) return *this;
    TweenState& tween = RequireSequence(*_state);
    if (!child._state) return *this;
    double at = tween.duration;
    Place(tween, at, child._state);
    tween.lastPlacement = at;
    return *this;
}

Tween& Tween::Join(Tween child) {
    if (!_state) return *this;
    TweenState& tween = RequireSequence(*_state);
    if (!child._state) return *this;
    Place(tween, tween.lastPlacement, child._state);
    return *this;
}

Tween& Tween::AppendInterval(float seconds) {
    if (!_state) return *this;
    TweenState& tween = RequireSequence(*_state);
    tween.lastPlacement = tween.duration;
    tween.duration += std::max(0.0, static_cast<double>(seconds));
    return *this;
}

Tween& Tween::AppendCallback(std::function<void()> call) {
    if (!_state) return *this;
    TweenState& tween = RequireSequence(*_state);
    if (call) AddItem(tween, {tween.duration, nullptr, std::move(call)});
    return *this;
}

Tween& Tween::Insert(float atSeconds, Tween child) {
    if (!_state) return *this;
    TweenState& tween = RequireSequence(*_state);
    if (!child._state) return *this;
    Place(tween, static_cast<double>(atSeconds), child._state);
    return *this;
}

Tween Tweens::Sequence() {
    auto tween = NewState(0.0f, Kind::Sequence);
    tween->items = std::make_shared<TweenState::Items>();
    return Launch(std::move(tween));
}

}  // namespace engine
