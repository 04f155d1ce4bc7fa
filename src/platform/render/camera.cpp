/*
 * Maps between world space and screen pixels for a camera placed by its object's position and
 * rotation. Both directions build on the same view and projection matrices, so a pixel turned into
 * a world point projects back to that pixel. The screen size comes from the engine's input on each
 * call, so a resize needs no update here.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/engine.h"

namespace engine {

Camera* Camera::main() {
    for (Camera* camera : Engine::Current().scene().FindObjectsOfType<Camera>()) {
        if (camera->isMain && camera->enabled()) return camera;
    }
    return nullptr;
}

float Camera::aspect() const {
    const Input& input = gameObject().scene().engine().input();
    return input.screenHeight() > 0 ? static_cast<float>(input.screenWidth()) / static_cast<float>(input.screenHeight())
                                    : 1.0f;
}

Mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    // The clamp keeps the half-angle's tangent finite and above zero; 0 or 180 degrees would give
    // a matrix that cannot be inverted.
    float fov = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f));
    return glm::perspectiveLH_NO(fov, aspect(), nearClipPlane, farClipPlane);
}

Mat4 Camera::worldToCameraMatrix() const {
    const GameObject& o = gameObject();
    // The object's scale is left out, so a scaled parent does not stretch the view.
    Mat4 cameraToWorld = glm::translate(Mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
    return glm::inverse(cameraToWorld);
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    Vec3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    // One unit past the near plane is enough for a direction, and it also works for orthographic
    // views, where the two points differ in depth alone.
    Vec3 farPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1.0f});
    Ray ray;
    ray.origin = nearPoint;
    ray.direction = glm::normalize(farPoint - nearPoint);
    return ray;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Input& input = gameObject().scene().engine().input();
    Vec4 view = worldToCameraMatrix() * Vec4(world, 1.0f);
    Vec4 clip = projectionMatrix() * view;
    Vec3 ndc = Vec3(clip) / (clip.w != 0.0f ? clip.w : 1.0f);
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(input.screenWidth()),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(input.screenHeight()), view.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const Input& input = gameObject().scene().engine().input();
    float nx = screen.x / static_cast<float>(input.screenWidth()) * 2.0f - 1.0f;
    float ny = screen.y / static_cast<float>(input.screenHeight()) * 2.0f - 1.0f;
    Mat4 inverseProjection = glm::inverse(projectionMatrix());
    // A view-space point on the pixel's ray, then scaled to the asked depth.
    Vec4 onRay = inverseProjection * Vec4(nx, ny, -1.0f, 1.0f);
    Vec3 view = Vec3(onRay) / onRay.w;
    if (orthographic) {
        view.z = screen.z;
    } else {
        // A perspective ray passes through the view's origin, so scaling moves along it: (0.1, 0,
        // 0.3) asked for depth 3 is multiplied by 10 and becomes (1, 0, 3).
        view *= screen.z / view.z;
    }
    Mat4 cameraToWorld = glm::inverse(worldToCameraMatrix());
    return Vec3(cameraToWorld * Vec4(view, 1.0f));
}

}  // namespace engine
