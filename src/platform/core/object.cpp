/*
 * Gives each Object a slot in one table made on first use. The constructor takes a slot from a
 * free list threaded through vacated slots, or grows the table, and the destructor hands the slot
 * back.
 */
#include "platform/core/object.h"

namespace engine {

struct ObjectTable {
    using Slot = Object::Slot;
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stays empty: the "none" id
    std::uint32_t freeHead = 0;
    std::size_t live = 0;

    ObjectTable() { Object::_slots = &slots; }
    ~ObjectTable() { Object::_slots = nullptr; }
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;
};

namespace {
ObjectTable& table() {
    static ObjectTable t;
    return t;
}
}  // namespace

Object::Object() {
    ObjectTable& t = table();
    std::uint32_t index;
    // Index 0 ends the free list, as slot 0 is never handed out.
    if (t.freeHead != 0) {
        index = t.freeHead;
        t.freeHead = t.slots[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& slot = t.slots[index];
    slot.object = this;
    _id = {index, slot.generation};
    ++t.live;
}

Object::~Object() {
    ObjectTable& t = table();
    Slot& slot = t.slots[_id.index];
    slot.object = nullptr;
    // Outdates ids already handed out: an id {5, 1} no longer matches slot 5 once it is at
    // generation 2.
    ++slot.generation;
    slot.nextFree = t.freeHead;
    t.freeHead = _id.index;
    --t.live;
}

Object* Object::Resolve(ObjectId id) { return IsAlive(id) ? table().slots[id.index].object : nullptr; }

std::size_t Object::LiveCount() { return table().live; }

}  // namespace engine
