#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/engine/engine.h"
#include "platform/engine/per_engine.h"
#include "platform/physics/collider_grid.h"

namespace engine {

Vec3 Rigidbody::position() const { return gameObject().position(); }

void Rigidbody::AddForce(const Vec3& force) { _force += force; }

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPosition) {
    _force += force;
    _torque += glm::cross(worldPosition - position(), force);
}

namespace {

// Ray against a box in its own space (slab test); the entry distance, or none.
std::optional<float> IntersectBox(const Vec3& origin, const Vec3& direction, const Vec3& half) {
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(direction[axis]) < 1e-12f) {
            if (std::abs(origin[axis]) > half[axis]) return std::nullopt;
            continue;
        }
        float t1 = (-half[axis] - origin[axis]) / direction[axis];
        float t2 = (half[axis] - origin[axis]) / direction[axis];
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return std::nullopt;
    }
    if (tFar < 0.0f) return std::nullopt;
    return std::max(tNear, 0.0f);  // a ray starting inside hits at its origin
}

}  // namespace

namespace {

// The nearest hit among the boxes offered, in the scene's order: the first of equals keeps it.
// Boxes that miss may be left out without changing the answer, which is what the broad phase
// relies on.
class NearestBox {
public:
    NearestBox(const Ray& ray, float maxDistance)
        : _ray(ray), _direction(glm::normalize(ray.direction)), _maxDistance(maxDistance) {
        _parentOrigin = ray.origin;
        _parentDirection = _direction;
    }
    const Vec3& direction() const { return _direction; }
    // An enabled box on the mask's layers.
    void Offer(BoxCollider* box);
    std::optional<RaycastHit> best;

private:
    Ray _ray;
    Vec3 _direction;
    float _maxDistance;
    // Nothing moves during the search, so a parent's matrix serves all its children in turn
    // (siblings are found one after another), and so does the ray brought into its space once:
    // each box is then culled from its own local values alone, with no matrix.
    const GameObject* _parent = nullptr;
    Mat4 _parentToWorld{1.0f};
    Vec3 _parentOrigin, _parentDirection;  // the ray in the parent's space
    float _originSize = 0.0f;              // how far _parentOrigin is from 0
    bool _cull = true;                     // false where the parent flattens space
};

void NearestBox::Offer(BoxCollider* box) {
    GameObject& object = box->gameObject();
    if (object.parent() != _parent || !_parent) {
        _parent = object.parent();
        _parentToWorld = _parent ? _parent->localToWorldMatrix() : Mat4(1.0f);
        _parentOrigin = _ray.origin;
        _parentDirection = _direction;
        if (_parent) {
            Mat4 toParent = glm::inverse(_parentToWorld);
            _parentOrigin = Vec3(toParent * Vec4(_ray.origin, 1.0f));
            Vec3 along = Vec3(toParent * Vec4(_direction, 0.0f));
            float length = glm::length(along);
            // A parent that flattens space: no cull for its children, the exact test decides.
            _parentDirection = length > 1e-20f && std::isfinite(length) ? along / length : Vec3(0.0f);
        }
        _originSize = std::abs(_parentOrigin.x) + std::abs(_parentOrigin.y) + std::abs(_parentOrigin.z);
        _cull = _parentDirection != Vec3(0.0f);
    }
    // A sphere round the box first, in the parent's space (an affine map keeps a line that
    // misses a sphere off the box inside it): most boxes of a board lie off the ray, and the
    // matrices below are the search's dearest part.
    Vec3 half = glm::abs(box->size) * 0.5f;
    if (_cull) {
        const Vec3& at = object.localPosition;
        const Vec3& scale = object.localScale;
        float cx = at.x, cy = at.y, cz = at.z;
        if (box->center != Vec3(0.0f)) {
            Vec3 c = at + object.localRotation * (scale * box->center);
            cx = c.x, cy = c.y, cz = c.z;
        }
        float dx = cx - _parentOrigin.x, dy = cy - _parentOrigin.y, dz = cz - _parentOrigin.z;
        // Rounding in the parent's space grows with how far from its origin things lie.
        float slack = 1e-4f + 1e-5f * (std::abs(cx) + std::abs(cy) + std::abs(cz) + _originSize);
        float hx = scale.x * half.x, hy = scale.y * half.y, hz = scale.z * half.z;
        float radius = std::sqrt(hx * hx + hy * hy + hz * hz) * 1.001f + slack;
        float along = dx * _parentDirection.x + dy * _parentDirection.y + dz * _parentDirection.z;
        if (along < -radius || dx * dx + dy * dy + dz * dz - along * along > radius * radius) return;
    }
    if (!object.activeInHierarchy()) return;
    // Into the box's space: the object's transform with the collider's centre and size.
    Mat4 toWorld = _parent ? _parentToWorld * object.localMatrix() : object.localMatrix();
    Mat4 toLocal = glm::inverse(toWorld);
    Vec3 origin = Vec3(toLocal * Vec4(_ray.origin, 1.0f)) - box->center;
    Vec3 localDirection = Vec3(toLocal * Vec4(_direction, 0.0f));
    auto t = IntersectBox(origin, localDirection, half);
    if (!t) return;
    Vec3 localPoint = origin + localDirection * *t + box->center;
    Vec3 point = Vec3(toWorld * Vec4(localPoint, 1.0f));
    float distance = glm::distance(_ray.origin, point);
    if (distance > _maxDistance || (best && distance >= best->distance)) return;
    best = RaycastHit{box, &object, point, distance};
}

ColliderGrid& Colliders() {
    static PerEngine<ColliderGrid> grid;
    return *grid;
}

}  // namespace

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    NearestBox search(ray, maxDistance);
    // The broad phase leaves out only boxes the ray misses; the rest are offered in the scene's order.
    for (BoxCollider* box :
         Colliders().Candidates(Engine::Current().scene(), Ray{ray.origin, search.direction()}, layerMask)) {
        search.Offer(box);
    }
    return search.best;
}

namespace {
struct FrameRay {
    bool valid = false;
    std::uint64_t frame = 0;
    bool inFixedStep = false;
    Ray ray;
    float maxDistance = 0.0f;
    int layerMask = 0;
    std::optional<RaycastHit> hit;
    Ref<BoxCollider> collider;  // the hit's collider, to notice one removed since
};
FrameRay& LastFrameRay() {
    static PerEngine<FrameRay> last;
    return *last;
}
}  // namespace

std::optional<RaycastHit> Physics::RaycastThisFrame(const Ray& ray, float maxDistance, int layerMask) {
    FrameRay& last = LastFrameRay();
    const Clock& clock = Engine::Current().clock();
    bool same = last.valid && last.frame == clock.frameCount && last.inFixedStep == clock.inFixedStep &&
                last.ray.origin == ray.origin && last.ray.direction == ray.direction &&
                last.maxDistance == maxDistance && last.layerMask == layerMask && (!last.hit || last.collider);
    if (same) return last.hit;
    last.valid = true;
    last.frame = clock.frameCount;
    last.inFixedStep = clock.inFixedStep;
    last.ray = ray;
    last.maxDistance = maxDistance;
    last.layerMask = layerMask;
    last.hit = Raycast(ray, maxDistance, layerMask);
    last.collider = last.hit ? last.hit->collider : nullptr;
    return last.hit;
}

void Physics::Step(float dt) {
    for (Rigidbody* body : Engine::Current().scene().FindObjectsOfType<Rigidbody>()) {
        if (!body->enabled()) continue;
        Vec3 force = body->_force, torque = body->_torque;
        body->_force = body->_torque = Vec3(0.0f);
        if (body->isKinematic) continue;
        float mass = std::max(body->mass, 1e-6f);
        // A unit box's inertia: m (1 + 1) / 12 about every axis.
        float inverseInertia = 6.0f / mass;
        body->velocity = (body->velocity + force * dt / mass) * std::max(0.0f, 1.0f - body->drag * dt);
        body->angularVelocity =
            (body->angularVelocity + torque * inverseInertia * dt) * std::max(0.0f, 1.0f - body->angularDrag * dt);
        GameObject& object = body->gameObject();
        object.SetPosition(object.position() + body->velocity * dt);
        float angle = glm::length(body->angularVelocity) * dt;
        if (angle > 0.0f) {
            Quat turn = glm::angleAxis(angle, glm::normalize(body->angularVelocity));
            object.SetRotation(glm::normalize(turn * object.rotation()));
        }
    }
}

}  // namespace engine
