/*
 * Creates GUID texts and keeps them distinct within the current scene. OnValidate leads: an empty
 * id goes straight to ResetId, and any other is first counted across the scene by IsUnique.
 */
#include "util/component_id.h"

#include <chrono>
#include <cstdio>
#include <random>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"

namespace quayside {

bool ComponentID::IsUnique(const std::string& id) {
    int holders = 0;
    for (ComponentID* c : Engine::Current().scene().FindObjectsOfType<ComponentID>(true)) {
        if (c->ID() == id) ++holders;
    }
    // The component being validated counts itself, so one holder means no duplicate. An id that
    // nobody holds gives false too.
    return holders == 1;
}

void ComponentID::OnValidate() {
    if (_id.Value.empty()) {
        ResetId();
    } else if (!IsUnique(_id.Value)) {
        Log::Error("DUPLICATE ID FOUND");
        // Only this component gets a new id; the other holder keeps the shared one.
        ResetId();
    }
}

std::string ComponentID::NewGuid() {
    // Ids only need to differ, so they come from their own generator, never the game's random.
    static std::mt19937_64 generator(std::random_device{}() ^
                                     static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uint64_t high = generator();
    std::uint64_t low = generator();
    // The third group is the low 16 bits of `high`, and its first digit becomes 4: abcd turns into
    // 4bcd.
    high = (high & ~0xF000ull) | 0x4000ull;                     // version 4
    // The top two bits become 10, so the fourth group starts with 8, 9, a or b: ffff turns into
    // bfff.
    low = (low & ~(0xC000ull << 48)) | (0x8000ull << 48);       // RFC 4122 variant
    // 32 digits, 4 hyphens and the closing zero.
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return text;
}

}  // namespace quayside
