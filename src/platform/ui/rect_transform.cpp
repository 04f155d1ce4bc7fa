/*
 * Computes where interface rectangles lie on screen. Each query climbs through the parent
 * rectangles to a canvas, or to the plain screen, and builds the frame back down from there. The
 * screen rectangle, corners and hit tests derive from that frame, while the setters only write the
 * layout fields it is built from.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"

namespace engine {
namespace {

// An axis scaled to zero yields 0 instead of a division by zero.
Vec2 SafeDivide(const Vec2& a, const Vec2& b) {
    return {b.x != 0.0f ? a.x / b.x : 0.0f, b.y != 0.0f ? a.y / b.y : 0.0f};
}

// Outside any canvas an element is laid out in plain screen pixels.
RectTransform::Frame ScreenFrame() {
    const Input& input = Input::Current();
    RectTransform::Frame f;
    f.local = {0.0f, 0.0f, static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
    return f;
}

}  // namespace

Vec2 RectTransform::Frame::ToLocal(const Vec2& screen) const { return SafeDivide(screen - origin, scale); }

RectTransform* RectTransform::parentRect() const {
    GameObject* parent = gameObject().parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

RectTransform::Frame RectTransform::frame() const {
    // A canvas ends the climb and supplies its own frame, so this object's anchors and size are
    // ignored.
    if (const Canvas* canvas = GetComponent<Canvas>()) return canvas->frame();
    const RectTransform* parent = parentRect();
    Frame p = parent ? parent->frame() : ScreenFrame();

    // Example: in a parent spanning (0, 0) to (200, 100), centre anchors and pivot with sizeDelta
    // (100, 40) and anchoredPosition (10, 0) put both anchors at (100, 50). The size is then (100,
    // 40), the pivot lands at (110, 50) and local starts at (-50, -20).
    Vec2 anchorLow = p.local.min() + anchorMin * p.local.size();
    Vec2 anchorHigh = p.local.min() + anchorMax * p.local.size();
    Vec2 size = anchorHigh - anchorLow + sizeDelta;
    Vec2 pivotInParent = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;

    Frame f;
    f.origin = p.ToScreen(pivotInParent);
    const Vec3& s = gameObject().localScale;
    f.scale = p.scale * Vec2(s.x, s.y);
    f.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return f;
}

Rect RectTransform::screenRect() const {
    Frame f = frame();
    Vec2 a = f.ToScreen(f.local.min());
    Vec2 b = f.ToScreen(f.local.max());
    // A negative scale mirrors the rectangle; the screen rectangle is the same area.
    Vec2 low = glm::min(a, b);
    Vec2 high = glm::max(a, b);
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

void RectTransform::GetWorldCorners(Vec3 corners[4]) const {
    Rect r = screenRect();
    corners[0] = {r.x, r.y, 0.0f};
    corners[1] = {r.x, r.y + r.height, 0.0f};
    corners[2] = {r.x + r.width, r.y + r.height, 0.0f};
    corners[3] = {r.x + r.width, r.y, 0.0f};
}

void RectTransform::SetPosition(const Vec2& screen) {
    if (GetComponent<Canvas>()) return;  // a canvas always covers the screen
    const RectTransform* parent = parentRect();
    Frame p = parent ? parent->frame() : ScreenFrame();
    // The remaining distance in pixels is converted to the parent's units and added. With a parent
    // scale of 2, a move of 30 pixels adds 15.
    anchoredPosition += SafeDivide(screen - position(), p.scale);
}

void RectTransform::Place(const Vec2& anchor, const Vec2& position, const Vec2& size) {
    // Sharing one point means that anchor (1, 1) pins the top right corner to the parent's,
    // shifted by position.
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

void RectTransform::Stretch(float inset) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {0.0f, 0.0f};
    // sizeDelta adds to the full anchored span, so the inset counts once per side: 10 in a parent
    // 200 wide gives a width of 180.
    sizeDelta = {-2.0f * inset, -2.0f * inset};
}

}  // namespace engine
