#pragma once
// Interface rectangles. A RectTransform places its object's rectangle inside its parent's:
// the anchors (fractions of the parent's rectangle) pin the corners, sizeDelta adds to the
// span between them, and anchoredPosition moves the pivot from its anchored place. Local
// units are the canvas's reference units (1080 x 1920 on a portrait phone, CanvasScaler); the
// canvas maps them to screen pixels, so every "screen" value here is in pixels with the origin
// at the bottom left, like the pointer's. The object's localScale (x, y) scales the rectangle
// around its pivot; its rotation is drawn only and never changes a hit test.
//
// Nothing is cached: every query walks up to the canvas from the plain fields, so a resized
// screen or a moved parent is seen at once. An object with a Canvas is a root and covers the
// whole screen whatever its own fields say.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so a tap on a button's border still counts.
    bool Contains(const Vec2& point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    // Where the rectangle sits on screen: the pivot's screen point, the pixels per local unit
    // per axis, and the rectangle in local units around the pivot.
    struct Frame {
        Vec2 origin{0.0f};
        Vec2 scale{1.0f};
        Rect local;
        Vec2 ToScreen(const Vec2& localPoint) const { return origin + scale * localPoint; }
        Vec2 ToLocal(const Vec2& screen) const;
    };
    Frame frame() const;

    Rect rect() const { return frame().local; }  // local units, origin at the pivot
    Rect screenRect() const;                     // pixels
    // Bottom left, top left, top right, bottom right; pixels, z = 0.
    void GetWorldCorners(Vec3 corners[4]) const;
    Vec2 position() const { return frame().origin; }  // the pivot on screen
    void SetPosition(const Vec2& screen);              // moves anchoredPosition
    bool ContainsScreenPoint(const Vec2& screen) const { return screenRect().Contains(screen); }
    Vec2 TransformPoint(const Vec2& localPoint) const { return frame().ToScreen(localPoint); }
    Vec2 InverseTransformPoint(const Vec2& screen) const { return frame().ToLocal(screen); }

    // The RectTransform of the parent object, or null at the top of the interface.
    RectTransform* parentRect() const;

    // Layout shorthands for building an interface in code.
    // Pinned at one anchor point with a fixed size; the pivot goes to the same point.
    void Place(const Vec2& anchor, const Vec2& position, const Vec2& size);
    // Stretched over the parent, inset by the given margin on every side.
    void Stretch(float inset = 0.0f);
};

}  // namespace engine
