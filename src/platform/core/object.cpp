#include "platform/core/object.h"

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t nextFree = 0;
};

struct Table {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stays empty: the "none" id
    std::uint32_t freeHead = 0;
    std::size_t live = 0;
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

Object::Object() {
    Table& t = table();
    std::uint32_t index;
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
    Table& t = table();
    Slot& slot = t.slots[_id.index];
    slot.object = nullptr;
    ++slot.generation;
    slot.nextFree = t.freeHead;
    t.freeHead = _id.index;
    --t.live;
}

bool Object::IsAlive(ObjectId id) {
    const Table& t = table();
    return id.index != 0 && id.index < t.slots.size() && t.slots[id.index].generation == id.generation &&
           t.slots[id.index].object != nullptr;
}

Object* Object::Resolve(ObjectId id) { return IsAlive(id) ? table().slots[id.index].object : nullptr; }

std::size_t Object::LiveCount() { return table().live; }

}  // namespace engine
