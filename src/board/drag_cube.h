#pragma once
// Carrying a cube or a group with the pointer: a press whose ray hits this object (physics
// layer 7), or that misses every cube but lands on the tile of a cell this object stands on,
// picks it up; while carried, each physics step gives its body a horizontal velocity
// toward the pointer on the plane it was picked up at, at most maxSpeed; a release sets it down.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {
class Camera;
class Rigidbody;
}  // namespace engine

namespace quayside {
using namespace engine;

class CubeController;
class GridSingle;
class MultipleBox;

inline constexpr int kCubeLayer = 7;

class DragCube : public Component {
public:
    Ref<Camera> targetCamera;
    Plane dragPlane;
    float lerpSpeed = 10.0f;
    bool cantClickGrid = false;
    Ref<CubeController> cubeController;
    Ref<MultipleBox> parent;
    float maxSpeed = 5.0f;

    static int CubeFirstClick();
    static void SetCubeFirstClick(int value);

    bool isDragging() const { return _isDragging; }

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void Press(const Ray& ray);
    // What a press along the ray takes: the cube body it hits, else the cube or group standing
    // on the cell whose tile it meets (a finger need not find the smaller cube); null when
    // none. Every cube of the board asks in the same frame, so it is worked out once a frame.
    static GameObject* PressedObject(const Ray& ray, std::uint64_t frame);
    static GameObject* PressedThroughTile(const Ray& ray);
    void Release();
    // The cell the carried cube (or the group's leader) stands on; moves are counted by it.
    GridSingle* CurrentCell() const;
    // The point under the pointer on dragPlane; false when the ray runs parallel to it.
    static Vec3 PointOnPlane(const Plane& plane, const Ray& ray, float& t);

    bool _isDragging = false;
    Vec3 _offset{0.0f};
    Ref<Rigidbody> _rigidbody;
    Ref<GridSingle> _pickedFrom;
};

// An object that reacts to a tap (a press whose ray hits it on the default layers). The live
// ones are counted, so a tap with none about costs no ray.
class IClickable {
public:
    IClickable() { ++_alive; }
    IClickable(const IClickable&) { ++_alive; }
    IClickable& operator=(const IClickable&) = default;
    virtual ~IClickable() { --_alive; }
    virtual void OnClick() = 0;

    static int Alive() { return _alive; }

private:
    static inline int _alive = 0;
};

// Forwards a press (not one on the interface) to the IClickable component of the object its
// ray hits on the default layers. It sits on the main camera; no game object is clickable yet.
class RaycastManager : public Component {
public:
    Ref<Camera> mainCam;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace quayside
