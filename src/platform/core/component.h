#pragma once
// Components: the behaviours on scene objects.
//
// A component belongs to one GameObject, which owns it; the scene removes it with its object
// (or alone, after Destroy(component)) at the end of the frame. Lifecycle steps, in the order
// the scene calls them:
//   Awake        once, when the object is first active in the hierarchy (at once when the
//                component is added to an active object; for a template, when Instantiate
//                has built the whole tree)
//   OnEnable     each time the component becomes active and enabled
//   Start        once, before the component's first Update; components made since the last
//                frame start at the beginning of the next frame (made during a Start, in the
//                same pass)
//   FixedUpdate  each physics step, LateUpdate after the frame's updates, routines and tweens
//   OnDisable    each time it stops being active and enabled (also before OnDestroy)
//   OnDestroy    once, at the end of the frame it was destroyed in, if it was ever awoken
//   OnApplicationQuit  when the application quits, before the scene is torn down
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace engine {

class GameObject;
class Routine;
struct RoutineId;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    Ref<GameObject> gameObjectRef() const;
    const std::string& name() const;

    bool enabled() const { return _enabled; }
    bool isDestroyMarked() const { return _destroyMarked; }  // destroyed, removed at the frame's end
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Runs the routine up to its first wait before returning. The routine belongs to this
    // component: deactivating the object or destroying it stops the routine; disabling the
    // component does not.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Convenience lookups on the same object.
    template <class T>
    T* GetComponent() const;

    // Whether this component is a T, as dynamic_cast answers it, but learnt once for each
    // concrete class: the searches by type ask it of every component they pass.
    template <class T>
    bool Is() const;
    template <class T>
    T* As() {
        return Is<T>() ? Cast<T>() : nullptr;
    }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The defaults do nothing but note that this component has no such step, so the scene
    // stops calling it.
    virtual void Update() { _emptySteps |= kUpdateStep; }
    virtual void FixedUpdate() { _emptySteps |= kFixedUpdateStep; }
    virtual void LateUpdate() { _emptySteps |= kLateUpdateStep; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class Scene;

    template <class T>
    T* Cast() {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(this);
        } else {
            return dynamic_cast<T*>(this);  // an interface beside Component: a cross-cast
        }
    }
    // A number for each concrete class of component, from 1, given as classes are first asked about.
    static std::uint32_t ClassNumber(const std::type_info& type);

    static constexpr std::uint8_t kUpdateStep = 1, kFixedUpdateStep = 2, kLateUpdateStep = 4;

    GameObject* _gameObject = nullptr;
    mutable std::uint32_t _classNumber = 0;  // 0 until first asked for
    std::int32_t _behaviourSlots[4] = {-1, -1, -1, -1};  // its place in each of the scene's lists
    std::uint64_t _attachOrder = 0;  // when it was attached, among all the scene's components
    std::uint8_t _emptySteps = 0;  // the per-frame steps found to be the empty defaults
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableCalled = false;  // OnEnable ran and OnDisable has not since
    bool _destroyMarked = false;
};

template <class T>
bool Component::Is() const {
    if (_classNumber == 0) _classNumber = ClassNumber(typeid(*this));
    // Per concrete class: 0 not asked yet, 1 a T, -1 not a T.
    static std::vector<std::int8_t> known;
    if (_classNumber >= known.size()) known.resize(_classNumber + 1, 0);
    std::int8_t& answer = known[_classNumber];
    if (answer == 0) answer = dynamic_cast<const T*>(this) ? 1 : -1;
    return answer > 0;
}

}  // namespace engine
