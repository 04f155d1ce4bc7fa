/*
 * Splits sums, finds the nearest object, tests what is under the pointer and does the geometry of
 * scrolling. ScrollToCenter ties the last part together: TransformBoundsTo puts the row into the
 * view's units, and the row's distance from the middle goes to NormalizeScrollDistance. That
 * measures the content in the same units and returns a share of the scroll range, which a tween
 * then applies to the scroll position.
 */
#include "util/extensions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "platform/core/error.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace quayside {
namespace {
int Sum(const std::vector<int>& numbers) { return std::accumulate(numbers.begin(), numbers.end(), 0); }
}  // namespace

std::vector<int> Extensions::GenerateRandomNumbersWithSpecifiedSum(int numberAmount, int sumOfNumbers) {
    // With no numbers and a non-zero sum, the loops below would reach for the last or first
    // element of an empty list. No numbers and a sum of 0 give an empty list.
    QS_CHECK(numberAmount > 0 || sumOfNumbers == 0,
             "GenerateRandomNumbersWithSpecifiedSum needs at least one number to reach a non-zero sum");
    std::vector<int> numbers;
    for (int i = 0; i < numberAmount; ++i) numbers.push_back(engine::Random::Range(2, 9));
    if (Sum(numbers) == sumOfNumbers) return numbers;
    // Sorted again at each step, because lowering the largest can make another element the
    // largest. For 7, 3, 8 and a target of 15: 3, 7, 7, then 3, 7, 6, then 3, 6, 6.
    while (Sum(numbers) > sumOfNumbers) {
        std::sort(numbers.begin(), numbers.end());
        --numbers.back();
    }
    // Steps of one land exactly on the target, so this loop does nothing after the one above has
    // run. For 2, 3 and a target of 7: 3, 3, then 4, 3.
    while (Sum(numbers) < sumOfNumbers) {
        std::sort(numbers.begin(), numbers.end());
        ++numbers.front();
    }
    return numbers;
}

engine::GameObject* Extensions::GetClosestCollectableToCamera(const std::vector<engine::GameObject*>& transforms) {
    if (transforms.empty()) return nullptr;
    engine::Camera* camera = engine::Camera::main();
    QS_CHECK(camera, "GetClosestCollectableToCamera needs a main camera; set isMain on the scene's camera");
    engine::Vec3 eye = camera->gameObject().position();
    engine::GameObject* closest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (engine::GameObject* candidate : transforms) {
        // A list holding only nulls ends with nullptr like an empty one, but it still needs the
        // main camera.
        if (!candidate) continue;
        float distance = glm::distance(candidate->position(), eye);
        if (distance < best) {
            best = distance;
            closest = candidate;
        }
    }
    return closest;
}

bool Extensions::IsPointerOverUIObject() {
    for (engine::GameObject* hit : engine::EventSystem::RaycastAll(engine::Input::Current().mousePosition())) {
        // Hits without a RectTransform are not interface elements and do not count.
        if (hit->GetComponent<engine::RectTransform>()) return true;
    }
    return false;
}

Bounds Extensions::TransformBoundsTo(const engine::RectTransform* source, const engine::RectTransform& target) {
    if (!source) return {};
    static engine::Vec3 corners[4];  // scratch, reused by every call
    source->GetWorldCorners(corners);
    // The limits start inside out, so the first corner sets both. All four corners are compared
    // because, under rotation, any of them can be the outermost.
    engine::Vec3 low(std::numeric_limits<float>::infinity());
    engine::Vec3 high(-std::numeric_limits<float>::infinity());
    for (const engine::Vec3& corner : corners) {
        engine::Vec2 local = target.InverseTransformPoint(engine::Vec2(corner));
        engine::Vec3 point(local, 0.0f);
        low = glm::min(low, point);
        high = glm::max(high, point);
    }
    // Corners spanning (0, 0) to (4, 2) give the centre (2, 1) and half sizes (2, 1).
    return {(low + high) * 0.5f, (high - low) * 0.5f};
}

float Extensions::NormalizeScrollDistance(const engine::ScrollRect& scrollRect, int axis, float distance) {
    const engine::RectTransform* view = scrollRect.view();
    QS_CHECK(view, "NormalizeScrollDistance needs a scroll view with a RectTransform");
    engine::Rect viewRect = view->rect();
    engine::Vec3 content = scrollRect.content ? TransformBoundsTo(scrollRect.content.Get(), *view).size() : engine::Vec3(0.0f);
    switch (axis) {
        // The range is the part of the content beyond the view: content 1000 wide in a view of 400
        // leaves 600, so a distance of 150 is a share of 0.25.
        case 0: return distance / (content.x - viewRect.width);
        case 1: return distance / (content.y - viewRect.height);
        case 2: return distance / content.z;
        default: throw std::out_of_range("Invalid Vector3 index!");
    }
}

void Extensions::ScrollToCenter(engine::ScrollRect& scrollRect, const engine::RectTransform& target, RectAxis axis) {
    const engine::RectTransform* view = scrollRect.view();
    QS_CHECK(view, "ScrollToCenter needs a scroll view with a RectTransform");
    engine::Rect viewRect = view->rect();
    Bounds box = TransformBoundsTo(&target, *view);
    bool vertical = axis == RectAxis::Vertical;
    // Middle of the view minus centre of the target, so a target at a lower coordinate than the
    // middle gives a positive difference.
    float difference = vertical ? viewRect.y + viewRect.height * 0.5f - box.center.y
                                : viewRect.x + viewRect.width * 0.5f - box.center.x;
    float normalised = NormalizeScrollDistance(scrollRect, vertical ? 1 : 0, difference);
    // Content that fits its view has no scroll range: the share is not a number or infinite.
    if (!std::isfinite(normalised)) return;

    // The tween runs on after this function returns, so its closures hold their own reference and
    // a copy of `vertical`.
    engine::Ref<engine::ScrollRect> scroll(&scrollRect);
    float current = vertical ? scrollRect.verticalNormalizedPosition() : scrollRect.horizontalNormalizedPosition();
    // A positive share lowers the position: from 1, a share of 0.25 leads to 0.75. The clamp stops
    // targets near the ends at the edge of the range, short of the middle.
    float goal = std::clamp(current - normalised, 0.0f, 1.0f);
    auto get = [scroll, vertical] {
        return vertical ? scroll->verticalNormalizedPosition() : scroll->horizontalNormalizedPosition();
    };
    auto set = [scroll, vertical](float value) {
        if (vertical) {
            scroll->SetVerticalNormalizedPosition(value);
        } else {
            scroll->SetHorizontalNormalizedPosition(value);
        }
    };
    engine::Tweens::Float(get, set, goal, 0.2f, engine::Ref<engine::Object>(&scrollRect));
}

}  // namespace quayside
