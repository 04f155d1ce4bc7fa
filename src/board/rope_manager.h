#pragma once
// Makes the ropes of linked cube groups from a template and removes them all when a new level
// is built. One instance, in the scene for the whole run.
#include <vector>

#include "platform/core/component.h"

namespace engine {
class Template;
class VerletRope;
}  // namespace engine

namespace quayside {
using namespace engine;

class RopeManager : public Component {
public:
    static inline Ref<RopeManager> Instance;

    const Template* ropePrefab = nullptr;
    std::vector<Ref<GameObject>> solvers;

    VerletRope* GetRope();
    void ResetRopes();

protected:
    void Awake() override { Instance = this; }
};

}  // namespace quayside
