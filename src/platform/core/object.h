#pragma once
// Objects and weak references.
//
// Every scene object and component is an Object with a slot in one process-wide handle
// table. A Ref<T> stores the slot's index and generation next to the typed pointer; it
// resolves to the pointer only while the slot still holds that generation. When the scene
// removes an object (at the end of the frame it was destroyed in), the slot's generation
// is bumped, so every Ref to it reads as none from then on, also after the slot is reused.
// The table outlives every engine, so a Ref held past an engine's teardown is merely none.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/error.h"

namespace engine {

struct ObjectId {
    std::uint32_t index = 0;  // 0 is never a live slot
    std::uint32_t generation = 0;
    friend bool operator==(ObjectId, ObjectId) = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId objectId() const { return _id; }
    // False once the scene has removed the object; Refs to it read as none from then on.
    // Inline: every Ref asks it each time it is read.
    static bool IsAlive(ObjectId id) {
        const std::vector<Slot>* slots = _slots;
        return slots && id.index != 0 && id.index < slots->size() && (*slots)[id.index].generation == id.generation &&
               (*slots)[id.index].object != nullptr;
    }
    static Object* Resolve(ObjectId id);
    // Number of live objects in the process, for leak tests.
    static std::size_t LiveCount();

    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
        std::uint32_t nextFree = 0;
    };

private:
    // The table's slots while the table exists (it is made on first use and gone only at
    // the process's exit); none before and after.
    static inline const std::vector<Slot>* _slots = nullptr;
    friend struct ObjectTable;

    ObjectId _id;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* pointer) : _pointer(pointer) {
        if (pointer) _id = ObjectOf(pointer)->objectId();
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    // The object, or nullptr once it has been removed (or if the Ref was never set).
    T* Get() const { return _pointer && Object::IsAlive(_id) ? _pointer : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }

    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }

    ObjectId id() const { return _id; }
    void Reset() { *this = Ref(); }

    // A dead Ref compares equal to none and to every other dead Ref.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(ObjectOf(Get())) == static_cast<const void*>(ObjectOf(other.Get()));
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* pointer) const { return Get() == pointer; }
    // By handle, stable across the object's death: Refs can key ordered maps.
    bool operator<(const Ref& other) const {
        return _id.index != other._id.index ? _id.index < other._id.index : _id.generation < other._id.generation;
    }

private:
    static const Object* ObjectOf(const T* pointer) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return pointer;
        } else {
            return pointer ? dynamic_cast<const Object*>(pointer) : nullptr;
        }
    }
    T* Checked() const {
        T* p = Get();
        QS_CHECK(p, _pointer ? "Ref used after its object was destroyed; test the Ref (if (ref)) before use"
                             : "Ref used before it was set; assign it in the template or before the first frame");
        return p;
    }

    T* _pointer = nullptr;
    ObjectId _id;
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& from) {
    return Ref<T>(dynamic_cast<T*>(from.Get()));
}

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    std::size_t operator()(const engine::Ref<T>& ref) const {
        auto id = ref.id();
        return std::hash<std::uint64_t>()((std::uint64_t(id.index) << 32) | id.generation);
    }
};
