#pragma once
// The scene: owns every GameObject, runs the components' lifecycle steps in the fixed frame
// order (see Engine::Frame) and removes destroyed objects at the end of the frame.
//
// Destroy only marks. FlushDestroyed, the last step of a frame, runs OnDisable then OnDestroy
// of the marked objects' components, stops their routines and deletes them; Refs read as
// none from then on. Objects marked during the flush are removed in the same flush.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/type_name.h"

namespace engine {

class Engine;
class Template;

class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return _engine; }

    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Builds the template's tree, places it, then runs Awake and OnEnable of the components of
    // its active objects, depth-first. Nested Instantiate calls inside a builder defer to the
    // outermost one.
    GameObject* Instantiate(const Template& recipe, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    GameObject* Instantiate(const Template& recipe, GameObject* parent = nullptr);

    void Destroy(GameObject* object, float delaySeconds = 0.0f);
    void Destroy(Component* component);
    void SetPersistent(GameObject* object);  // kept across scene loads; the game never loads another

    const std::vector<GameObject*>& roots() const { return _roots; }
    GameObject* FindObject(const std::string& name) const;  // depth-first, active objects only
    // The searches by type answer in depth-first order over the roots (an object's components
    // in order, then its children), skipping components marked for destruction. They read a
    // per-type index, made by one full search the first time a type is asked for and kept in
    // that order from then on as components come and go and objects move, so a search costs
    // what it finds, not the size of the scene.
    //
    // The first enabled component of type T on an active object.
    template <class T>
    T* FindObjectOfType() const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // A number that is new, in any scene, whenever FindObjectsOfType<T>(true) would give
    // another list (a component added or removed, an object moved in the hierarchy) and stays
    // the same while nothing is added, removed or moved: what is kept from that list can be
    // checked with one comparison.
    template <class T>
    std::uint64_t ObjectsOfTypeVersion() const;
    std::size_t objectCount() const { return _objects.size(); }

    // Frame steps, called by Engine::Frame in this order.
    void RunPendingStarts();
    void FixedUpdate();
    void Update();
    void LateUpdate();
    void FlushDestroyed();
    void ApplicationQuit();
    void DestroyAll();  // teardown: every object is destroyed and removed at once

    // Runs one callback of a component; an engine error or exception is logged with the
    // component's object and type, and the step is abandoned. A template, so the per-frame
    // steps wrap no std::function.
    template <class F>
    static void Guard(const Component* component, const char* step, F&& call) {
        try {
            call();
        } catch (const std::exception& error) {
            LogStepError(component, step, error);
        }
    }

private:
    friend class GameObject;
    friend class Component;

    static void LogStepError(const Component* component, const char* step, const std::exception& error);
    // The components in creation order: every one, then for each per-frame step those started
    // and not yet known to have the empty default step. Null where removed until the end of
    // the frame. A component joins the per-frame lists when it starts, as most never do while
    // their objects stay hidden (panels, spare faces, effects) and passing them costs a frame.
    enum BehaviourList : std::uint8_t { kAllList, kFixedUpdateList, kUpdateList, kLateUpdateList, kListCount };
    void ListBehaviour(Component* component);
    void ListStarted();  // the components started since, merged into the per-frame lists
    void UnlistBehaviour(Component* component, int list);
    void CompactBehaviourLists();
    // Calls one per-frame step on every started, active and enabled component of its list, in
    // creation order; a component found to have the empty default leaves the list.
    template <class Call>
    void RunStep(int list, const char* name, std::uint8_t step, Call call);

    void OnAttached(Component* component);
    void Activate(GameObject* object);    // subtree became active in the hierarchy
    void Deactivate(GameObject* object);  // subtree stopped being active in the hierarchy
    void Awaken(Component* component);
    void EnableCalled(Component* component);
    void DisableCalled(Component* component);
    void ReparentRoot(GameObject* object, GameObject* oldParent);
    void RemoveObject(GameObject* object);
    void CollectSubtree(GameObject* object, std::vector<GameObject*>& out) const;
    void DueDelayedDestroys();
    void WakeBuilt();
    bool InBuild() const { return _buildDepth > 0; }

    // The type index. Each entry lists the matching components in depth-first order; every
    // change to that order goes through IndexAdd and IndexRemove while the hierarchy is as
    // the list was sorted for.
    struct TypeEntry {
        bool (*matches)(const Component*) = nullptr;
        std::vector<Component*> items;
        std::uint64_t version = 0;  // new from NextIndexVersion whenever items change
    };
    static std::uint64_t NextIndexVersion();
    template <class T>
    static bool Matches(const Component* c) {
        return c->Is<T>();
    }
    template <class T>
    TypeEntry& IndexEntry() const;
    template <class T>
    const std::vector<Component*>& Indexed() const {
        return IndexEntry<T>().items;
    }
    void FillEntry(TypeEntry& entry) const;
    bool DepthFirstBefore(const Component* a, const Component* b) const;
    void IndexAdd(Component* component);
    void IndexRemove(Component* component);
    // Around a move in the hierarchy: the subtree's components leave the index, then return
    // at their new places.
    void IndexSubtree(GameObject* object, bool add);

    struct DelayedDestroy {
        Ref<GameObject> object;
        double dueTime;
    };

    Engine& _engine;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<GameObject*> _roots;
    std::vector<Component*> _behaviours[kListCount];
    bool _behaviourHoles[kListCount] = {};
    std::vector<Ref<Component>> _pendingStart;
    std::vector<Ref<Component>> _startedToList;
    std::uint64_t _attachCount = 0;
    std::vector<Ref<GameObject>> _destroyQueue;
    std::vector<Ref<Component>> _componentDestroyQueue;
    std::vector<DelayedDestroy> _delayedDestroys;
    std::vector<GameObject*> _built;  // objects made during the current template build
    int _buildDepth = 0;
    bool _tearingDown = false;
    mutable std::unordered_map<std::type_index, TypeEntry> _typeIndex;
};

template <class T>
Scene::TypeEntry& Scene::IndexEntry() const {
    TypeEntry& entry = _typeIndex[std::type_index(typeid(T))];
    if (!entry.matches) {
        entry.matches = &Matches<T>;
        FillEntry(entry);
    }
    return entry;
}

template <class T>
std::uint64_t Scene::ObjectsOfTypeVersion() const {
    return IndexEntry<T>().version;
}

namespace detail {
template <class T>
T* As(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) {
        return static_cast<T*>(c);
    } else {
        return dynamic_cast<T*>(c);
    }
}
}  // namespace detail

template <class T>
T* Scene::FindObjectOfType() const {
    for (Component* c : Indexed<T>()) {
        if (c->enabled() && c->gameObject().activeInHierarchy()) return detail::As<T>(c);
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    const std::vector<Component*>& items = Indexed<T>();
    std::vector<T*> result;
    result.reserve(items.size());
    for (Component* c : items) {
        if (includeInactive || c->gameObject().activeInHierarchy()) result.push_back(detail::As<T>(c));
    }
    return result;
}

}  // namespace engine
