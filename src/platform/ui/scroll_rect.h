#pragma once
// A scrolling list: content moving behind a viewport. The normalised positions say where the
// content stands within its scroll range, 0 at the left or bottom end and 1 at the right or
// top end; setting one moves the content's anchoredPosition. Content no larger than the view
// has no range: it reads 0 and setting it changes nothing.
//
// Positions only; the viewport should carry a RectMask2D so that rows outside it are neither
// drawn nor hit.
#include "platform/core/component.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: the scroll view's own rectangle
    bool horizontal = false;
    bool vertical = true;

    // The viewport, or the scroll view's own rectangle without one.
    RectTransform* view() const;

    float horizontalNormalizedPosition() const { return Normalized(0); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalized(0, value); }
    float verticalNormalizedPosition() const { return Normalized(1); }
    void SetVerticalNormalizedPosition(float value) { SetNormalized(1, value); }

private:
    float Normalized(int axis) const;
    void SetNormalized(int axis, float value);
};

}  // namespace engine
