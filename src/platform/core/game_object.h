#pragma once
// Scene objects: a name, an active flag, a layer, a place in the hierarchy, a transform and
// components. The scene owns every GameObject; an object owns its components. Everything
// else refers to objects through Ref<GameObject>, which reads as none once the scene has
// removed the object (at the end of the frame in which it was destroyed).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    std::string name;
    int layer = 0;  // 0 to 31

    Scene& scene() const { return *_scene; }

    // Activation.
    bool activeSelf() const { return _activeSelf; }
    // Kept up to date as objects are activated and moved, so the many per-frame asks cost a
    // read instead of a walk to the root.
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    // Hierarchy. Children keep their order; SetParent appends to the new parent's children.
    GameObject* parent() const { return _parent; }
    const std::vector<GameObject*>& children() const { return _children; }
    int childCount() const { return static_cast<int>(_children.size()); }
    GameObject* GetChild(int index) const;
    void SetParent(GameObject* parent, bool keepWorldPlacement = true);
    bool IsChildOf(const GameObject* ancestor) const;  // true for itself too
    GameObject* Find(const std::string& childName) const;  // a direct child by name

    // Transform. Local values are plain fields; world values are computed through the parents
    // and kept, each object's beside the local values and parent it was made from, so asking
    // again costs a comparison up the hierarchy while nothing there has moved.
    Vec3 localPosition{0.0f};
    Quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale{1.0f};

    Vec3 position() const;
    void SetPosition(const Vec3& world);
    Quat rotation() const;
    void SetRotation(const Quat& world);
    Vec3 eulerAngles() const;
    void SetEulerAngles(const Vec3& degrees);
    Vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vec3& degrees);
    Vec3 lossyScale() const;
    Mat4 localToWorldMatrix() const;  // the parent's, times localMatrix()
    Mat4 localMatrix() const;         // the local values alone, as one matrix
    Mat4 worldToLocalMatrix() const;
    // A number that stays the same while this object's world placement (its local values and
    // every parent's) is bit for bit unchanged, and is new after any change: values worked out
    // from the placement can be kept and checked with one comparison.
    std::uint64_t transformVersion() const { return ValidateTransform(); }
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const;
    // rotation() and TransformPoint(local) from one look up the hierarchy.
    void RotationAndPoint(const Vec3& local, Quat& worldRotation, Vec3& worldPoint) const;
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    // Components. AddComponent on an object active in the hierarchy runs Awake and OnEnable
    // before it returns (unless a template is being built; then when the build ends).
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Depth-first from this object; objects inactive in the hierarchy are skipped unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object, then its parents upwards.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    bool isDestroyMarked() const { return _destroyMarked; }

private:
    friend class Scene;
    friend class Component;

    Component* Attach(std::unique_ptr<Component> component);
    // Calls visit on each match in depth-first order until it returns false; returns false
    // when the walk was stopped.
    template <class T, class F>
    bool VisitDepthFirst(bool includeInactive, F&& visit) const;
    // Recomputes activeInHierarchy here and below after this object's flag or parent changed.
    void RefreshActiveInHierarchy();

    // The kept world values. Validate checks them against the local values of this object and
    // of every parent, drops them where anything changed and returns their version; the world
    // values below may be read only right after it, and compute what is missing.
    std::uint64_t ValidateTransform() const;
    std::uint64_t ValidateOwnTransform(std::uint64_t parentVersion) const;
    const Mat4& WorldMatrix() const;
    const Mat4& InverseWorldMatrix() const;
    const Quat& WorldRotation() const;
    const Vec3& WorldScale() const;

    struct TransformCache {
        Vec3 position{0.0f};  // the local values the world values were made from
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 scale{1.0f};
        std::uint64_t parentVersion = ~std::uint64_t{0};  // the parent's version then (0: none); none yet
        std::uint64_t version = 0;
        std::uint8_t made = 0;      // which of the values below are made for this version
        Mat4 world{1.0f};
        Mat4 inverse{1.0f};
        Quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 worldScale{1.0f};
    };
    mutable TransformCache _transform;

    Scene* _scene;
    GameObject* _parent = nullptr;
    std::vector<GameObject*> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;  // _activeSelf of this object and of every parent
    bool _destroyMarked = false;
    bool _persistent = false;  // kept across scene loads; no scene is ever reloaded
};

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T*>(Attach(std::move(component)));
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : _components) {
        if (c->_destroyMarked) continue;
        if (auto* typed = c->template As<T>()) return typed;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> result;
    for (auto& c : _components) {
        if (c->_destroyMarked) continue;
        if (auto* typed = c->template As<T>()) result.push_back(typed);
    }
    return result;
}

template <class T, class F>
bool GameObject::VisitDepthFirst(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy()) return true;
    for (auto& c : _components) {
        if (c->_destroyMarked) continue;
        if (auto* typed = c->template As<T>()) {
            if (!visit(typed)) return false;
        }
    }
    for (GameObject* child : _children) {
        if (!includeInactive && !child->_activeSelf) continue;
        if (!child->VisitDepthFirst<T>(includeInactive, visit)) return false;
    }
    return true;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitDepthFirst<T>(includeInactive, [&](T* c) {
        found = c;
        return false;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> result;
    VisitDepthFirst<T>(includeInactive, [&](T* c) {
        result.push_back(c);
        return true;
    });
    return result;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->_parent) {
        if (T* c = o->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

}  // namespace engine
