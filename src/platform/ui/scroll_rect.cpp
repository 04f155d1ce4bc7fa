/*
 * Converts between a content rectangle's place on screen and a scroll fraction per axis. Reading
 * and writing use the same measure, the part of the content that exceeds the view, and both leave
 * the fraction unclamped.
 */
#include "platform/ui/scroll_rect.h"

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {
// Screen pixels compare alike for the view and the content whatever their parents' scales.
constexpr float kNoRange = 0.001f;
}  // namespace

RectTransform* ScrollRect::view() const { return viewport ? viewport.Get() : GetComponent<RectTransform>(); }

float ScrollRect::Normalized(int axis) const {
    const RectTransform* v = view();
    if (!content || !v) return 0.0f;
    Rect viewRect = v->screenRect();
    Rect contentRect = content->screenRect();
    float hidden = contentRect.size()[axis] - viewRect.size()[axis];
    if (hidden <= kNoRange) return 0.0f;
    // With a view from 0 to 100 and content 300 high starting at -50, 200 is hidden and the result
    // is 50 / 200 = 0.25.
    return (viewRect.min()[axis] - contentRect.min()[axis]) / hidden;
}

void ScrollRect::SetNormalized(int axis, float value) {
    const RectTransform* v = view();
    if (!content || !v) return;
    Rect viewRect = v->screenRect();
    Rect contentRect = content->screenRect();
    float hidden = contentRect.size()[axis] - viewRect.size()[axis];
    if (hidden <= kNoRange) return;
    float wantedMin = viewRect.min()[axis] - value * hidden;
    Vec2 moved = content->position();
    // SetPosition takes the pivot, so the pivot is shifted by the distance the lower edge must
    // travel. In the same example, value 1 wants the edge at -200 and moves it by -150.
    moved[axis] += wantedMin - contentRect.min()[axis];
    content->SetPosition(moved);
}

}  // namespace engine
