#pragma once
// General helpers: shuffles, a random split of a sum, a silent logger, the nearest object to
// the camera, the interface hit test under the pointer and centring a row of a scrolling list.
// Shuffles draw from the engine's one random generator, so a seeded headless run shuffles the
// same way every time.
#include <climits>
#include <span>
#include <vector>

#include "core/enums.h"
#include "platform/core/math.h"
#include "platform/core/random.h"

namespace engine {
class GameObject;
class RectTransform;
class ScrollRect;
}

namespace quayside {

// An axis-aligned box by its centre and half sizes.
struct Bounds {
    engine::Vec3 center{0.0f};
    engine::Vec3 extents{0.0f};
    engine::Vec3 size() const { return extents * 2.0f; }
};

enum class RectAxis { Horizontal, Vertical };

// a + b held to int's range: stored counters stop at their maximum instead of wrapping.
constexpr int SaturatingAdd(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

}  // namespace quayside

namespace quayside {

class Extensions {
public:
    Extensions() = delete;

    // In place, Fisher-Yates from the back: every order equally likely.
    template <class T>
    static void Shuffle(std::vector<T>& list);
    // A shuffled copy; the input stays as it was.
    template <class T>
    static std::vector<T> ShuffleT(std::span<const T> items);
    template <class T>
    static std::vector<T> ShuffleT(const std::vector<T>& items) {
        return ShuffleT(std::span<const T>(items));
    }

    // numberAmount draws from 2 to 8, then nudged one step at a time until they add up to
    // sumOfNumbers: the largest lowered while the sum is too big, the smallest raised while it
    // is too small. Draws that already match come back in draw order; adjusted ones sorted
    // ascending apart from the element changed last. No bound holds after adjusting (a far
    // target drives elements below 2, even below 0). Needs numberAmount > 0 unless the sum is 0.
    static std::vector<int> GenerateRandomNumbersWithSpecifiedSum(int numberAmount, int sumOfNumbers);

    // Kept for call sites that may want a log line later; writes nothing.
    template <class T>
    static void Logger(const T& /*message*/, LogTypes /*logType*/ = LogTypes::LOG) {}

    // The object nearest the main camera; the earlier of equally near ones; none for none.
    static engine::GameObject* GetClosestCollectableToCamera(const std::vector<engine::GameObject*>& transforms);

    // Whether an interface element is under the pointer now.
    static bool IsPointerOverUIObject();

    // The box around source's rectangle in target's local units (z is 0: rectangles are flat);
    // the empty box for no source.
    static Bounds TransformBoundsTo(const engine::RectTransform* source, const engine::RectTransform& target);
    // A distance in the view's local units as a share of the scroll range along axis 0 (x),
    // 1 (y) or 2 (z, whose range is the content's depth, always 0 for flat content). Content
    // no larger than the view divides by zero (infinite or not a number), as the formula
    // gives; another axis throws std::out_of_range "Invalid Vector3 index!".
    static float NormalizeScrollDistance(const engine::ScrollRect& scrollRect, int axis, float distance);
    // Scrolls over 0.2 s so that target's centre comes to the middle of the view along axis,
    // as far as the scroll range allows. Nothing moves when the content fits the view.
    static void ScrollToCenter(engine::ScrollRect& scrollRect, const engine::RectTransform& target, RectAxis axis);
};

template <class T>
void Extensions::Shuffle(std::vector<T>& list) {
    int n = static_cast<int>(list.size());
    while (n > 1) {
        int k = engine::Random::Range(0, n);
        std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n - 1)]);
        --n;
    }
}

template <class T>
std::vector<T> Extensions::ShuffleT(std::span<const T> items) {
    std::vector<T> copy(items.begin(), items.end());
    Shuffle(copy);
    return copy;
}

}  // namespace quayside
