// The searches by type read an index kept up as the scene changes; whatever the changes, it
// must answer exactly as a plain depth-first walk of the hierarchy does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "support/engine_fixture.h"

namespace {
using namespace engine;
using testing_support::EngineTest;

class Base : public Component {};
// A search for Base must return these as well, so one component can belong to several types'
// lists.
class Derived : public Base {};
class Other : public Component {};
class Mark {
public:
    // The virtual destructor makes Mark polymorphic, which WalkFirstEnabled needs to cast from a
    // Mark pointer across to Component.
    virtual ~Mark() = default;
};
class Marked : public Component, public Mark {};  // found through an interface, not a Component

class SceneIndexTest : public EngineTest {
protected:
    // The reference: roots in order, an object's components in order, then its children;
    // components marked for destruction skipped; inactive subtrees skipped unless asked.
    template <class T>
    std::vector<T*> Walk(bool includeInactive) const {
        std::vector<T*> found;
        // A lambda cannot name itself, so it is passed to itself as the first argument in order to
        // recurse.
        auto visit = [&](auto&& self, GameObject* o) -> void {
            // Returning here drops the children too, so testing activeSelf at each level amounts
            // to testing the whole chain of parents.
            if (!includeInactive && !o->activeSelf()) return;
            for (const auto& c : o->components()) {
                if (marked.count(c.get())) continue;
                if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
            }
            for (GameObject* child : o->children()) self(self, child);
        };
        for (GameObject* root : engine->scene().roots()) visit(visit, root);
        return found;
    }
    template <class T>
    T* WalkFirstEnabled() const {
        for (T* c : Walk<T>(false)) {
            // T may be an interface such as Mark that has no enabled(), so the flag is read
            // through the Component side of the same object.
            if (dynamic_cast<Component*>(c)->enabled()) return c;
        }
        return nullptr;
    }
    template <class T>
    void ExpectSame(const std::string& where) {
        // The list's version is new whenever the list is another.
        std::vector<const void*> list;
        // Untyped pointers let one map keep the lists of unrelated types. They are only compared,
        // never followed.
        for (T* c : scene().FindObjectsOfType<T>(true)) list.push_back(c);
        std::uint64_t version = scene().ObjectsOfTypeVersion<T>();
        // The first lookup creates an empty list with version 0, so a first list with anything in
        // it must come with a nonzero version.
        Seen& last = seen[std::type_index(typeid(T))];
        if (list != last.list) {
            EXPECT_NE(version, last.version) << where;
        }
        last = {list, version};
        EXPECT_EQ(scene().FindObjectsOfType<T>(true), Walk<T>(true)) << where;
        EXPECT_EQ(scene().FindObjectsOfType<T>(false), Walk<T>(false)) << where;
        EXPECT_EQ(scene().FindObjectOfType<T>(), WalkFirstEnabled<T>()) << where;
    }
    // Mirrors what destroying an object does to searches: its components and those of all its
    // descendants drop out at once, though the objects stay in the hierarchy until the frame ends.
    void MarkSubtree(GameObject* o) {
        for (const auto& c : o->components()) marked.insert(c.get());
        for (GameObject* child : o->children()) MarkSubtree(child);
    }

    std::set<const Component*> marked;
    struct Seen {
        std::vector<const void*> list;
        std::uint64_t version = 0;
    };
    std::map<std::type_index, Seen> seen;  // each type's list and version when last compared
};

TEST_F(SceneIndexTest, RandomChangesNeverPartTheIndexFromADepthFirstWalk) {
    for (unsigned seed : {1u, 2u, 3u}) {
        engine.reset();  // one engine at a time
        engine = std::make_unique<Engine>();
        // These pointers belong to the engine just replaced. Left in, one could match the address
        // of a new component, and Walk would skip it.
        marked.clear();
        std::mt19937 random(seed);
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
        std::vector<Ref<GameObject>> objects;
        std::vector<Ref<Component>> components;
        // Forgets refs whose target is gone and tells whether any remain. It has to run before a
        // pick that will be dereferenced, and pick itself needs a nonzero count.
        auto live = [](auto& refs) {
            std::erase_if(refs, [](const auto& r) { return !r.Get(); });
            return !refs.empty();
        };
        for (int step = 0; step < 600; ++step) {
            std::string where = "seed " + std::to_string(seed) + ", step " + std::to_string(step);
            int what = static_cast<int>(pick(10));
            if (what <= 1 || !live(objects)) {
                // For what 0 or 1 the short circuit skips live, so a picked ref may be dead. Its
                // Get then gives null, which simply makes another root.
                GameObject* parent = objects.empty() || pick(4) == 0 ? nullptr : objects[pick(objects.size())].Get();
                objects.emplace_back(scene().CreateObject("o" + std::to_string(step), parent));
            } else if (what <= 3) {
                GameObject* o = objects[pick(objects.size())].Get();
                switch (pick(4)) {
                    case 0: components.emplace_back(o->AddComponent<Base>()); break;
                    case 1: components.emplace_back(o->AddComponent<Derived>()); break;
                    case 2: components.emplace_back(o->AddComponent<Other>()); break;
                    default: components.emplace_back(o->AddComponent<Marked>()); break;
                }
            } else if (what == 4) {
                GameObject* o = objects[pick(objects.size())].Get();
                GameObject* to = pick(5) == 0 ? nullptr : objects[pick(objects.size())].Get();
                // An object cannot go below its own descendant, as SetParent throws on a cycle, so
                // such picks are passed over.
                if (!to || !to->IsChildOf(o)) o->SetParent(to, pick(2) == 0);
            } else if (what == 5) {
                GameObject* o = objects[pick(objects.size())].Get();
                o->SetActive(!o->activeSelf());
            } else if (what == 6 && live(components)) {
                Component* c = components[pick(components.size())].Get();
                if (pick(2) == 0) {
                    c->SetEnabled(!c->enabled());
                } else {
                    // Recorded straight away because searches stop finding the component when
                    // Destroy is called, not when the frame removes it.
                    marked.insert(c);
                    scene().Destroy(c);
                }
            } else if (what == 7 && pick(3) == 0) {
                GameObject* o = objects[pick(objects.size())].Get();
                // Only the first Destroy of an object adds to the record; a repeat leaves it as it
                // is.
                if (!o->isDestroyMarked()) MarkSubtree(o);
                scene().Destroy(o);
            } else if (what == 8) {
                Frames(1);  // removes what was destroyed
                // Drops the pointers that no ref resolves to any more. Every component made here
                // has a ref in the list, so those are exactly the removed ones, and their
                // addresses may be handed to new components that Walk must not skip.
                std::erase_if(marked, [&](const Component* c) {
                    return std::none_of(components.begin(), components.end(), [&](auto& r) { return r.Get() == c; });
                });
            }
            // Other is first asked for late, so its index is made from a grown scene.
            ExpectSame<Base>(where);
            ExpectSame<Derived>(where);
            ExpectSame<Mark>(where);
            if (step >= 300) ExpectSame<Other>(where);
            // Stops at the first mismatch, whose message names the seed and step; later steps
            // would mostly repeat it.
            if (HasFailure()) return;
        }
    }
}

TEST_F(SceneIndexTest, AMovedSubtreeIsFoundAtItsNewPlace) {
    GameObject* a = scene().CreateObject("a");
    GameObject* b = scene().CreateObject("b");
    GameObject* child = scene().CreateObject("child", a);
    auto* inA = a->AddComponent<Base>();
    auto* inB = b->AddComponent<Base>();
    auto* inChild = child->AddComponent<Derived>();
    EXPECT_EQ(scene().FindObjectsOfType<Base>(), (std::vector<Base*>{inA, inChild, inB}));
    child->SetParent(b);
    // The child now comes after b's own component, since an object's components precede its
    // children.
    EXPECT_EQ(scene().FindObjectsOfType<Base>(), (std::vector<Base*>{inA, inB, inChild}));
    child->SetParent(nullptr);
    a->SetParent(child);
    // The roots are now b and child, with a below child, so the walk meets inB, inChild, inA.
    EXPECT_EQ(scene().FindObjectsOfType<Base>(), (std::vector<Base*>{inB, inChild, inA}));
    child->SetActive(false);
    // Switching child off hides a as well, although a itself was never switched off.
    EXPECT_EQ(scene().FindObjectsOfType<Base>(), (std::vector<Base*>{inB}));
    EXPECT_EQ(scene().FindObjectsOfType<Base>(true), (std::vector<Base*>{inB, inChild, inA}));
    scene().Destroy(b);
    // No frame has run since the Destroy, so being marked is enough to leave the list.
    EXPECT_EQ(scene().FindObjectsOfType<Base>(true), (std::vector<Base*>{inChild, inA}));
}

}  // namespace
