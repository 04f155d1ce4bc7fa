#pragma once
// A minimal physics layer: bodies moved by velocity in the fixed step, box colliders, and ray
// casts against them. No collision response: a carried body passes over the others.
//
// Step (fixed 0.02 s of scaled time), for a non-kinematic body:
//   v <- (v + F dt / m) * max(0, 1 - drag dt); w likewise with the angular drag and the torque
//   (p - centre of mass) x F through the inverse inertia of a unit box; then x <- x + v dt and
//   the rotation turns by w dt. A kinematic body is not moved by velocity or forces.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class Rigidbody : public Component {
public:
    bool isKinematic = false;
    Vec3 velocity{0.0f};
    Vec3 angularVelocity{0.0f};  // radians per second, world axes
    float drag = 0.0f;
    float angularDrag = 0.05f;
    float mass = 1.0f;
    bool useGravity = false;  // the game's bodies float or are carried; gravity stays off

    Vec3 position() const;
    // Accumulated until the next physics step.
    void AddForce(const Vec3& force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPosition);

private:
    friend class Physics;
    Vec3 _force{0.0f};
    Vec3 _torque{0.0f};
};

class BoxCollider : public Component {
public:
    Vec3 center{0.0f};  // local
    Vec3 size{1.0f};    // local
    std::string material;
};

struct RaycastHit {
    BoxCollider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Vec3 point{0.0f};
    float distance = 0.0f;
};

class Physics {
public:
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);  // all but the ignore-raycast layer

    // The nearest enabled collider on an active object of the mask's layers within maxDistance;
    // of equals, the first in the scene's depth-first order. A broad phase (ColliderGrid) leaves
    // out the boxes the ray misses, so a search costs a check of each box's placement and the
    // exact tests of the few near the ray.
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, int layerMask = kDefaultRaycastLayers);
    // Raycast, asked once a frame: the frame's first answer for the same ray, distance and
    // mask is kept and given to every later asker in that frame. For the pointer's ray that
    // every object under a finger tests in its own Update (as mouse-down events are found: one
    // hit test a frame), so a scene of n pieces costs n tests a press, not n squared.
    static std::optional<RaycastHit> RaycastThisFrame(const Ray& ray, float maxDistance,
                                                      int layerMask = kDefaultRaycastLayers);
    // One fixed step of every body in the current scene.
    static void Step(float dt);
};

}  // namespace engine
