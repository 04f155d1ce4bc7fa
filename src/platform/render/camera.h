#pragma once
// The camera component: projection settings the renderer and the pointer rays share.
#include "platform/core/component.h"

namespace engine {

class Camera : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60.0f;  // vertical, degrees
    float orthographicSize = 5.0f;  // half the view's height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.55f, 0.82f, 0.95f, 1.0f};

    // Width over height of the screen the camera draws to (the current input's screen).
    float aspect() const;
    Mat4 projectionMatrix() const;
    Mat4 worldToCameraMatrix() const;  // the view; left-handed, looking along +z
    // Screen points are pixels, origin at the bottom left; z is the distance along the view.
    Ray ScreenPointToRay(const Vec2& screen) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;

    // The first enabled camera tagged main, as the scene's lookups see it.
    static Camera* main();
    bool isMain = false;
};

}  // namespace engine
