#pragma once
// A sagging rope between two end objects: a verlet chain pinned at both ends, simulated in
// the physics step and drawn through the LineRenderer on the same object. The ends are the
// first two children of the rope's object when it is made; they may then be re-parented
// anywhere (onto two pieces) and the chain follows them.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class VerletRope : public Component {
public:
    int pointCount = 12;
    float slack = 1.15f;        // rope length over the ends' distance
    float gravity = 9.0f;
    int iterations = 12;

    const std::vector<Vec3>& points() const { return _now; }
    GameObject* endA() const;
    GameObject* endB() const;

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void Reset(const Vec3& a, const Vec3& b);
    std::vector<Vec3> _now, _old;
    Ref<GameObject> _endA, _endB;
};

}  // namespace engine
