#pragma once
// A two-dimensional rope hanging from the pointer, drawn as a line: a verlet chain whose first
// point is pinned to the pointer's world point. It draws through the line renderer on its
// object, adding one when there is none. Nothing in the game places one; a scene may.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {
class LineRenderer;
}

namespace quayside {
using namespace engine;

class Rope : public Component {
public:
    struct RopeSegment {
        Vec2 posNow{0.0f};
        Vec2 posOld{0.0f};
        explicit RopeSegment(Vec2 position) : posNow(position), posOld(position) {}
    };

    Ref<LineRenderer> lineRenderer;
    std::vector<RopeSegment> ropeSegments;
    float ropeSegLen = 0.25f;
    int segmentLength = 35;
    float lineWidth = 0.1f;

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    // The pointer's world point in the camera's plane; the fallback without a main camera.
    static Vec2 PointerWorld(Vec2 fallback);
    void ApplyConstraint();
};

}  // namespace quayside
