#pragma once
// The root of an interface: a screen-space canvas drawn over the 3D scene, its scaler, and
// the two modifiers that act on a whole subtree (CanvasGroup, RectMask2D).
//
// Draw and hit order: canvases by sortingOrder (higher on top; equal orders in scene order,
// later on top), and inside a canvas depth-first in hierarchy order, later on top. The hit
// test (EventSystem::RaycastAll) and the renderer both follow this one rule.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"

namespace engine {

// Scales the canvas so that the reference layout always fits the screen whole: the scale is
// the smaller of width / reference width and height / reference height. On a tall 9:21 phone
// the width decides and the canvas gains height; on a 3:4 tablet the height decides and the
// canvas gains width. Elements anchored to the edges follow the edges; nothing is ever cut.
class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{1080.0f, 1920.0f};

    float ScaleFor(const Vec2& screenPixels) const;
};

class Canvas : public Component {
public:
    int sortingOrder = 0;

    Vec2 screenSize() const;   // pixels, from the current input
    float scaleFactor() const; // pixels per reference unit; 1 without a CanvasScaler
    // The canvas's own rectangle on screen: the whole screen, pivot in the middle.
    RectTransform::Frame frame() const;
};

// Acts on its object and everything below: the alpha multiplies down the tree (the renderer
// draws with the product); with interactable off no control below reacts; with blocksRaycasts
// off nothing below is hit at all, so touches fall through to what is under it.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    // The products and conjunctions over an object and its parents.
    static float EffectiveAlpha(const GameObject& object);
    static bool IsInteractable(const GameObject& object);
};

// Clips its children to its own rectangle, for drawing and for hits (a scroll view's viewport).
class RectMask2D : public Component {};

}  // namespace engine
