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
}  // namespace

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

namespace {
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
}  // namespace
}  // namespace tweening

using namespace tweening;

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

Tween Tweens::Sequence() {
    auto s = NewState(0.0f, Kind::Sequence);
    s->items = std::make_shared<TweenState::Items>();
    return Launch(std::move(s));
}

}  // namespace engine
