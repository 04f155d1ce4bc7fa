/*
 * Creates, wakes, steps and destroys a tree of game objects and their components. Components on
 * active objects wake at once, or after the outermost template build ends; enabling queues them
 * for Start, and only after Start do they join the lists that FixedUpdate, Update and LateUpdate
 * walk. Destroy marks and queues, and FlushDestroyed later runs the closing callbacks and frees
 * the memory, so it belongs between passes. Alongside, _typeIndex holds lists of matching
 * components in depth-first tree order, which have to follow every change to the tree.
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <unordered_set>

#include "platform/assets/template.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"

namespace engine {

Scene::Scene(Engine& engine) : _engine(engine) {}

// Tearing down here lets OnDisable and OnDestroy run while the scene's lists still exist.
Scene::~Scene() { DestroyAll(); }

void Scene::LogStepError(const Component* component, const char* step, const std::exception& error) {
    // typeid on the dereferenced pointer gives the component's dynamic type, so the text names the
    // derived class. A null component is reported as "scene".
    std::string where = component ? component->gameObject().name + " (" + UnqualifiedTypeName(typeid(*component)) + ")"
                                  : std::string("scene");
    Log::Error(std::string(step) + " of " + where + ": " + error.what());
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = object.get();
    _objects.push_back(std::move(object));
    if (parent) {
        raw->_parent = parent;
        parent->_children.push_back(raw);
        raw->RefreshActiveInHierarchy();
    } else {
        _roots.push_back(raw);
    }
    // During a build the object is only noted; WakeBuilt wakes it once the outermost build is
    // done.
    if (InBuild()) _built.push_back(raw);
    return raw;
}

GameObject* Scene::Instantiate(const Template& recipe, GameObject* parent) {
    QS_CHECK(recipe, "Instantiate was given an empty template; register it before use");
    // While the depth is above zero, Activate, Deactivate and OnAttached hold back the callbacks
    // of the objects being built. A template that instantiates another raises it to 2, and the
    // inner call returns at depth 1 without waking anything.
    ++_buildDepth;
    GameObject* root = nullptr;
    try {
        root = recipe.Build(*this);
    } catch (...) {
        --_buildDepth;
        throw;
    }
    QS_CHECK(root, "template " + recipe.name() + " built no object");
    // Parented before the depth drops, so Awake already sees the final parent.
    if (parent) root->SetParent(parent, false);
    --_buildDepth;
    if (InBuild()) return root;

    WakeBuilt();
    return root;
}

GameObject* Scene::Instantiate(const Template& recipe, const Vec3& position, const Quat& rotation, GameObject* parent) {
    // Place before waking, so Awake sees the final placement.
    ++_buildDepth;
    GameObject* root = nullptr;
    try {
        // The extra level taken above makes this call return unwoken: the depth goes 1, 2, 1 and
        // reaches 0 only after the placement below.
        root = Instantiate(recipe, parent);
    } catch (...) {
        --_buildDepth;
        throw;
    }
    root->SetPosition(position);
    root->SetRotation(rotation);
    --_buildDepth;
    if (InBuild()) return root;
    WakeBuilt();
    return root;
}

// Wakes the built trees depth-first, outermost first; a nested build's tree may have been
// parented into the outer one or left at the top.
void Scene::WakeBuilt() {
    // The list is taken over first, because an Awake below may instantiate another template, which
    // fills and wakes a _built of its own.
    std::vector<GameObject*> built = std::move(_built);
    _built.clear();
    std::unordered_set<GameObject*> inBuild(built.begin(), built.end());
    for (GameObject* object : built) {
        // Activate descends into children, so an object whose parent came from the same build is
        // left to that parent. If the build made A, its child B and a loose C, only A and C are
        // started from here.
        if (object->_parent && inBuild.count(object->_parent)) continue;
        if (object->activeInHierarchy()) Activate(object);
    }
}

void Scene::OnAttached(Component* component) {
    ListBehaviour(component);
    IndexAdd(component);
    // An object made by the running build wakes with its tree. A component added during a build to
    // an object that existed before is not covered by WakeBuilt, so it goes on to wake now.
    if (InBuild() && std::find(_built.begin(), _built.end(), &component->gameObject()) != _built.end()) return;
    if (component->gameObject().activeInHierarchy()) Awaken(component);
}

void Scene::Awaken(Component* component) {
    if (!component->_awoken) {
        // Set before the call, so Awake runs at most once even if it leads back here.
        component->_awoken = true;
        Guard(component, "Awake", [&] { component->Awake(); });
    }
    // Checked after Awake, which may itself have disabled or destroyed the component or
    // deactivated its object.
    if (component->_enabled && !component->_enableCalled && !component->_destroyMarked &&
        component->gameObject().activeInHierarchy()) {
        EnableCalled(component);
    }
}

void Scene::EnableCalled(Component* component) {
    component->_enableCalled = true;
    // A component disabled and enabled again before its Start is queued twice; RunPendingStarts
    // skips the second entry by _started.
    if (!component->_started) _pendingStart.emplace_back(component);
    Guard(component, "OnEnable", [&] { component->OnEnable(); });
}

void Scene::DisableCalled(Component* component) {
    // Cleared before the call, so a nested deactivation from within OnDisable does not call it a
    // second time.
    component->_enableCalled = false;
    Guard(component, "OnDisable", [&] { component->OnDisable(); });
}

void Scene::Activate(GameObject* object) {
    if (InBuild()) return;  // the build wakes its tree when it ends
    // Snapshot: Awake and OnEnable may add components or children.
    std::vector<Ref<Component>> components;
    // Refs rather than raw pointers, so an entry removed by an earlier callback reads as none.
    for (auto& c : object->_components) components.emplace_back(c.get());
    for (auto& ref : components) {
        Component* c = ref.Get();
        if (c && object->activeInHierarchy()) Awaken(c);
    }
    std::vector<Ref<GameObject>> children(object->_children.begin(), object->_children.end());
    for (auto& ref : children) {
        GameObject* child = ref.Get();
        // An earlier callback may have switched the child off, moved it to another parent or
        // deactivated this object, so all of it is tested again for each child.
        if (child && child->_activeSelf && child->_parent == object && object->activeInHierarchy()) Activate(child);
    }
}

void Scene::Deactivate(GameObject* object) {
    if (InBuild()) return;
    std::vector<Ref<Component>> components;
    for (auto& c : object->_components) components.emplace_back(c.get());
    for (auto& ref : components) {
        Component* c = ref.Get();
        if (!c) continue;
        // Routines stop for disabled components too; OnDisable goes only to those whose OnEnable
        // was called, which keeps the two paired.
        _engine.routines().StopAll(c);
        if (c->_enableCalled) DisableCalled(c);
    }
    std::vector<Ref<GameObject>> children(object->_children.begin(), object->_children.end());
    for (auto& ref : children) {
        GameObject* child = ref.Get();
        // A child that is itself switched off was already inactive, and so was everything below
        // it.
        if (child && child->_activeSelf) Deactivate(child);
    }
}

void Scene::ReparentRoot(GameObject* object, GameObject* oldParent) {
    // Expects _parent to hold the new parent already. _roots changes only when the object gains
    // its first parent or loses its last; a move between two parents leaves it alone.
    if (!oldParent && object->_parent) {
        _roots.erase(std::find(_roots.begin(), _roots.end(), object));
    } else if (oldParent && !object->_parent) {
        _roots.push_back(object);
    }
}

void Scene::Destroy(GameObject* object, float delaySeconds) {
    if (!object) return;
    // A delayed destroy marks nothing yet: the object stays findable and keeps running until
    // DueDelayedDestroys passes it back here without a delay.
    if (delaySeconds > 0.0f) {
        _delayedDestroys.push_back({Ref<GameObject>(object), _engine.clock().time + delaySeconds});
        return;
    }
    if (object->_destroyMarked) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    // The whole subtree leaves the type index now, although its memory lives on until the flush.
    // Components already marked were taken out of the index when they were marked.
    for (GameObject* o : subtree) {
        o->_destroyMarked = true;
        for (auto& c : o->_components) {
            if (!c->_destroyMarked) IndexRemove(c.get());
            c->_destroyMarked = true;
        }
    }
    // Only the top object is queued, since RemoveObject collects the subtree again and so also
    // catches children added in the meantime.
    _destroyQueue.emplace_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || component->_destroyMarked) return;
    IndexRemove(component);
    component->_destroyMarked = true;
    _componentDestroyQueue.emplace_back(component);
}

void Scene::SetPersistent(GameObject* object) { object->_persistent = true; }

void Scene::CollectSubtree(GameObject* object, std::vector<GameObject*>& out) const {
    out.push_back(object);
    for (GameObject* child : object->_children) CollectSubtree(child, out);
}

GameObject* Scene::FindObject(const std::string& name) const {
    GameObject* found = nullptr;
    auto visit = [&](auto&& self, GameObject* o) -> bool {
        // An object that is switched off hides its whole subtree from the search. Otherwise the
        // first match in depth-first order wins, with roots taken in list order.
        if (!o->_activeSelf) return false;
        if (o->name == name) {
            found = o;
            return true;
        }
        for (GameObject* child : o->_children) {
            if (self(self, child)) return true;
        }
        return false;
    };
    for (GameObject* root : _roots) {
        if (visit(visit, root)) break;
    }
    return found;
}

void Scene::RunPendingStarts() {
    // Index loop: a Start may make objects whose Start runs in this same pass.
    for (std::size_t i = 0; i < _pendingStart.size(); ++i) {
        Component* c = _pendingStart[i].Get();
        // A component that is disabled right now loses its place in the queue, but since _started
        // stays false, EnableCalled queues it again when it is next enabled.
        if (!c || c->_started || c->_destroyMarked || !c->isActiveAndEnabled()) continue;
        c->_started = true;
        _startedToList.emplace_back(c);
        Guard(c, "Start", [&] { c->Start(); });
    }
    _pendingStart.clear();
    // Joining the step lists waits until every Start of this pass has run.
    ListStarted();
}

void Scene::ListBehaviour(Component* component) {
    component->_attachOrder = ++_attachCount;
    // The slot remembers the component's position, so UnlistBehaviour can find it without a
    // search.
    component->_behaviourSlots[kAllList] = static_cast<std::int32_t>(_behaviours[kAllList].size());
    _behaviours[kAllList].push_back(component);
}

void Scene::ListStarted() {
    std::vector<Component*> started;
    for (const Ref<Component>& ref : _startedToList) {
        if (Component* c = ref.Get()) started.push_back(c);
    }
    _startedToList.clear();
    if (started.empty()) return;
    // Attach order, not the order of Start, decides who steps first. A component enabled late
    // therefore takes its place among the older ones.
    auto attachedBefore = [](const Component* a, const Component* b) { return a->_attachOrder < b->_attachOrder; };
    std::sort(started.begin(), started.end(), attachedBefore);
    CompactBehaviourLists();  // no holes, so every entry has its order to merge by
    for (int list = kFixedUpdateList; list < kListCount; ++list) {
        std::vector<Component*>& items = _behaviours[list];
        auto old = static_cast<std::ptrdiff_t>(items.size());
        // Usually the newest components, which go last and move nothing.
        auto from = std::upper_bound(items.begin(), items.end(), started.front(), attachedBefore) - items.begin();
        items.insert(items.end(), started.begin(), started.end());
        // Both halves are sorted, so only the part from the first affected position is merged.
        // With attach orders 1, 2, 5 listed and 3, 6 started, from is 2, the list becomes 1, 2, 5,
        // 3, 6 and the merge yields 1, 2, 3, 5, 6; slots 2 to 4 are then rewritten.
        std::inplace_merge(items.begin() + from, items.begin() + old, items.end(), attachedBefore);
        for (auto i = static_cast<std::size_t>(from); i < items.size(); ++i) {
            items[i]->_behaviourSlots[list] = static_cast<std::int32_t>(i);
        }
    }
}

void Scene::UnlistBehaviour(Component* component, int list) {
    std::int32_t& slot = component->_behaviourSlots[list];
    if (slot < 0) return;
    // Leaves a hole instead of erasing, because a pass may be walking this list and erasing would
    // shift the next component under its index. Slot -1 means not listed, which makes a repeated
    // call harmless.
    _behaviours[list][static_cast<std::size_t>(slot)] = nullptr;
    slot = -1;
    _behaviourHoles[list] = true;
}

void Scene::CompactBehaviourLists() {
    for (int list = 0; list < kListCount; ++list) {
        // Must not run during a pass, whose saved count would then reach past the shortened list.
        if (!_behaviourHoles[list]) continue;
        std::vector<Component*>& items = _behaviours[list];
        std::size_t kept = 0;
        for (Component* c : items) {
            if (!c) continue;
            c->_behaviourSlots[list] = static_cast<std::int32_t>(kept);
            // kept never overtakes the read position, so nothing unread is overwritten: a, null, b
            // becomes a, b, with b's slot changed from 2 to 1.
            items[kept++] = c;
        }
        items.resize(kept);
        _behaviourHoles[list] = false;
    }
}

namespace {
template <class F>
void ForEachRunning(const std::vector<Component*>& behaviours, F&& step) {
    // Components join the lists only between passes, when they start; the count guards it.
    std::size_t count = behaviours.size();
    // Walks by index and reads each entry afresh: a component unlisted earlier in the pass shows
    // up as null, and growth of the vector does not invalidate the walk.
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = behaviours[i];
        if (c) step(c);
    }
}
}  // namespace

template <class Call>
void Scene::RunStep(int list, const char* name, std::uint8_t step, Call call) {
    ForEachRunning(_behaviours[list], [&](Component* c) {
        if (!c->_enabled || !c->_gameObject->_activeInHierarchy) return;
        Guard(c, name, [&] { call(c); });
        // Tested after the call, so a bit set during the step itself takes effect at once. The
        // component leaves this list only and keeps its other steps.
        if (c->_emptySteps & step) UnlistBehaviour(c, list);
    });
}

void Scene::FixedUpdate() {
    RunStep(kFixedUpdateList, "FixedUpdate", Component::kFixedUpdateStep, [](Component* c) { c->FixedUpdate(); });
}

void Scene::Update() {
    RunStep(kUpdateList, "Update", Component::kUpdateStep, [](Component* c) { c->Update(); });
}

void Scene::LateUpdate() {
    RunStep(kLateUpdateList, "LateUpdate", Component::kLateUpdateStep, [](Component* c) { c->LateUpdate(); });
}

void Scene::ApplicationQuit() {
    ForEachRunning(_behaviours[kAllList], [](Component* c) {
        // Walks the list of all attached components, so disabled ones and those on inactive
        // objects are told as well, provided they have woken.
        if (c->_awoken && !c->_destroyMarked) Guard(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    });
}

void Scene::DueDelayedDestroys() {
    double now = _engine.clock().time;
    std::vector<GameObject*> due;
    std::erase_if(_delayedDestroys, [&](const DelayedDestroy& d) {
        GameObject* o = d.object.Get();
        if (!o) return true;
        // The tolerance lets a clock that falls just short of the due time through rounding count
        // as due, instead of waiting another frame.
        if (now + kTimeEpsilon < d.dueTime) return false;
        due.push_back(o);
        return true;
    });
    // An object with several due entries is destroyed once, as Destroy returns early when it is
    // already marked.
    for (GameObject* o : due) Destroy(o);
}

void Scene::FlushDestroyed() {
    DueDelayedDestroys();
    // Destroyed steps may destroy more; those go in the same flush.
    while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
        // Taking the queue over lets the callbacks below queue further destroys without disturbing
        // this walk; the outer loop picks those up.
        std::vector<Ref<Component>> components = std::move(_componentDestroyQueue);
        _componentDestroyQueue.clear();
        for (auto& ref : components) {
            Component* c = ref.Get();
            if (!c) continue;
            _engine.routines().StopAll(c);
            if (c->_enableCalled) DisableCalled(c);
            if (c->_awoken) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
            // Has to come before the erase, which frees the component and would leave the lists
            // pointing at it.
            for (int list = 0; list < kListCount; ++list) UnlistBehaviour(c, list);
            auto& owned = c->_gameObject->_components;
            owned.erase(std::find_if(owned.begin(), owned.end(), [&](auto& p) { return p.get() == c; }));
        }

        std::vector<Ref<GameObject>> objects = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (auto& ref : objects) {
            if (GameObject* o = ref.Get()) RemoveObject(o);
        }
    }
    CompactBehaviourLists();
}

void Scene::RemoveObject(GameObject* object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    // Read once up front, before the callbacks can change it. OnDisable then reaches the whole
    // subtree before the first OnDestroy, so no component is destroyed while a neighbour still
    // counts as enabled.
    bool wasActive = object->activeInHierarchy();
    for (GameObject* o : subtree) {
        for (auto& c : o->_components) {
            _engine.routines().StopAll(c.get());
            if (wasActive && c->_enableCalled) DisableCalled(c.get());
        }
    }
    for (GameObject* o : subtree) {
        for (auto& c : o->_components) {
            if (c->_awoken) Guard(c.get(), "OnDestroy", [&] { c->OnDestroy(); });
        }
    }
    // Components added to the subtree after it was marked are still indexed.
    for (GameObject* o : subtree) {
        // Done while the subtree is still attached, because IndexRemove searches by tree position
        // and needs the parent links.
        for (auto& c : o->_components) IndexRemove(c.get());
    }
    // Detach the subtree's root; its descendants go with it.
    if (object->_parent) {
        auto& siblings = object->_parent->_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), object));
        object->_parent = nullptr;
        object->RefreshActiveInHierarchy();
    } else {
        _roots.erase(std::find(_roots.begin(), _roots.end(), object));
    }
    for (GameObject* o : subtree) {
        for (auto& c : o->_components) {
            for (int list = 0; list < kListCount; ++list) UnlistBehaviour(c.get(), list);
        }
    }
    std::unordered_set<GameObject*> removed(subtree.begin(), subtree.end());
    // Children before parents, so a component's destructor never sees a dead parent.
    std::vector<std::unique_ptr<GameObject>> doomed;
    // Ownership moves out first, so no destructor runs while _objects is being compacted.
    std::erase_if(_objects, [&](std::unique_ptr<GameObject>& p) {
        if (!removed.count(p.get())) return false;
        doomed.push_back(std::move(p));
        return true;
    });
    // _objects is in creation order, so reversing puts the newest objects first.
    std::reverse(doomed.begin(), doomed.end());
    doomed.clear();
}

std::uint64_t Scene::NextIndexVersion() {
    static std::uint64_t versions = 0;  // shared by every scene, so no two lists share a number
    return ++versions;
}

void Scene::FillEntry(TypeEntry& entry) const {
    entry.items.clear();
    entry.version = NextIndexVersion();
    auto visit = [&](auto&& self, GameObject* o) -> void {
        // An object's components come before those of its children, the same order
        // DepthFirstBefore defines. The two must agree, or the binary searches in IndexAdd and
        // IndexRemove miss.
        for (auto& c : o->_components) {
            if (!c->_destroyMarked && entry.matches(c.get())) entry.items.push_back(c.get());
        }
        for (GameObject* child : o->_children) self(self, child);
    };
    for (GameObject* root : _roots) visit(visit, root);
}

namespace {
int Depth(const GameObject* o) {
    int depth = 0;
    for (; o->parent(); o = o->parent()) ++depth;
    return depth;
}

template <class V, class P>
std::ptrdiff_t IndexIn(const std::vector<V>& list, const P* item) {
    // Taking the address of *v lets one search serve both owning and raw pointers. An item that is
    // not in the list yields the list's size.
    auto at = std::find_if(list.begin(), list.end(), [&](const V& v) { return &*v == item; });
    return at - list.begin();
}
}  // namespace

// Walks both objects up to a common parent; no allocation, as inserts run this a dozen times.
bool Scene::DepthFirstBefore(const Component* a, const Component* b) const {
    const GameObject* x = &a->gameObject();
    const GameObject* y = &b->gameObject();
    if (x == y) return IndexIn(x->_components, a) < IndexIn(x->_components, b);
    // The deeper object is lifted to the other's level first. For a on R/A/X and b on R/B the
    // depths are 2 and 1, so x rises to A; A and B share the parent R, and their order among R's
    // children decides.
    int dx = Depth(x), dy = Depth(y);
    for (; dx > dy; --dx) {
        x = x->_parent;
        if (x == y) return false;  // b's object is an ancestor: its components come first
    }
    for (; dy > dx; --dy) {
        y = y->_parent;
        if (y == x) return true;
    }
    // Ends for two separate trees as well: both parents are then null and the order in _roots
    // decides.
    while (x->_parent != y->_parent) {
        x = x->_parent;
        y = y->_parent;
    }
    const std::vector<GameObject*>& siblings = x->_parent ? x->_parent->_children : _roots;
    return IndexIn(siblings, x) < IndexIn(siblings, y);
}

void Scene::IndexAdd(Component* component) {
    // Only types that already have an entry are kept up to date; FillEntry collects a list from
    // the tree as a whole.
    for (auto& [type, entry] : _typeIndex) {
        if (!entry.matches(component)) continue;
        std::vector<Component*>& items = entry.items;
        entry.version = NextIndexVersion();
        // Most additions land last (a new object's components, a template built at the top).
        if (items.empty() || DepthFirstBefore(items.back(), component)) {
            items.push_back(component);
            continue;
        }
        auto at = std::upper_bound(items.begin(), items.end(), component,
                                   [&](const Component* c, const Component* item) { return DepthFirstBefore(c, item); });
        items.insert(at, component);
    }
}

void Scene::IndexRemove(Component* component) {
    for (auto& [type, entry] : _typeIndex) {
        std::vector<Component*>& items = entry.items;
        if (items.empty() || !entry.matches(component)) continue;
        if (items.back() == component) {
            items.pop_back();
            entry.version = NextIndexVersion();
            continue;
        }
        auto at = std::lower_bound(items.begin(), items.end(), component,
                                   [&](const Component* item, const Component* c) { return DepthFirstBefore(item, c); });
        // A component that is not in the list leaves it and its version untouched, so a repeated
        // removal does nothing.
        if (at != items.end() && *at == component) {
            items.erase(at);
            entry.version = NextIndexVersion();
        }
    }
}

void Scene::IndexSubtree(GameObject* object, bool add) {
    // To move a subtree, remove it while the old parent links stand and add it once the new ones
    // are set, since both directions search by tree position.
    if (_typeIndex.empty()) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        for (auto& c : o->_components) {
            if (c->_destroyMarked) continue;
            if (add) {
                IndexAdd(c.get());
            } else {
                IndexRemove(c.get());
            }
        }
    }
}

void Scene::DestroyAll() {
    // A callback run by the flush may ask for the teardown again; the nested call returns and the
    // outer one finishes the work.
    if (_tearingDown) return;
    _tearingDown = true;
    std::vector<GameObject*> roots = _roots;
    // Persistent roots go too, as the flag is not consulted here.
    for (GameObject* root : roots) Destroy(root);
    FlushDestroyed();
    // What is left refers to objects that are gone or to work that will no longer happen, so
    // nothing carries over if the scene is filled again.
    _delayedDestroys.clear();
    _pendingStart.clear();
    _startedToList.clear();
    _tearingDown = false;
}

}  // namespace engine
