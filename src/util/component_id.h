#pragma once
// A persistent identity for a scene object: a GUID text kept with the scene. Nothing in play
// reads it; the scene's tools use it to tell objects apart across saves.
#include <string>

#include "platform/core/component.h"
#include "platform/routine/routine.h"

namespace quayside {
using namespace engine;

struct UniqueID {
    std::string Value;
};

class ComponentID : public Component {
public:
    UniqueID _id;  // editor-set

    const std::string& ID() const { return _id.Value; }
    // True when exactly one identity component of the scene, active or not, holds the id.
    static bool IsUnique(const std::string& id);
    // The editing tool's check after the component's settings change: an empty or duplicated
    // id is replaced by a new one, and a duplicate is reported ("DUPLICATE ID FOUND").
    void OnValidate();

    // 36 characters: 32 lower-case hexadecimal digits in groups of 8, 4, 4, 4 and 12.
    static std::string NewGuid();

private:
    void ResetId() { _id.Value = NewGuid(); }
};

// Kept for scene bindings that expect it; its operation completes at once and does nothing.
class GiveUniqueID : public Component {
public:
    Routine GiveUniqueIDCor() { co_return; }
};

}  // namespace quayside
