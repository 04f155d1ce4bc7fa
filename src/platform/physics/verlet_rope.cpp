#include "platform/physics/verlet_rope.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/render/renderers.h"

namespace engine {

void VerletRope::Awake() {
    if (gameObject().childCount() > 1) {
        _endA = gameObject().GetChild(0);
        _endB = gameObject().GetChild(1);
    }
}

GameObject* VerletRope::endA() const { return _endA.Get(); }
GameObject* VerletRope::endB() const { return _endB.Get(); }

void VerletRope::Reset(const Vec3& a, const Vec3& b) {
    int n = std::max(2, pointCount);
    _now.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) _now[static_cast<std::size_t>(i)] = glm::mix(a, b, float(i) / float(n - 1));
    _old = _now;
}

void VerletRope::Start() {
    if (GameObject *a = endA(), *b = endB(); a && b) Reset(a->position(), b->position());
}

void VerletRope::FixedUpdate() {
    GameObject *a = endA(), *b = endB();
    if (!a || !b) return;
    if (_now.size() < 2) Reset(a->position(), b->position());
    float dt = Time::fixedDeltaTime();
    for (std::size_t i = 1; i + 1 < _now.size(); ++i) {
        Vec3 velocity = (_now[i] - _old[i]) * 0.98f;  // a little air drag keeps it calm
        _old[i] = _now[i];
        _now[i] += velocity + Vec3(0.0f, -gravity * dt * dt, 0.0f);
    }
    Vec3 pa = a->position(), pb = b->position();
    float segment = glm::distance(pa, pb) * slack / float(_now.size() - 1);
    for (int pass = 0; pass < iterations; ++pass) {
        _now.front() = pa;
        _now.back() = pb;
        for (std::size_t i = 0; i + 1 < _now.size(); ++i) {
            Vec3 d = _now[i + 1] - _now[i];
            float length = glm::length(d);
            if (length <= 1e-6f) continue;
            Vec3 change = d * ((length - segment) / length);
            bool pinnedA = i == 0, pinnedB = i + 2 == _now.size();
            if (pinnedA && !pinnedB) {
                _now[i + 1] -= change;
            } else if (pinnedB && !pinnedA) {
                _now[i] += change;
            } else if (!pinnedA && !pinnedB) {
                _now[i] += change * 0.5f;
                _now[i + 1] -= change * 0.5f;
            }
        }
    }
    _now.front() = pa;
    _now.back() = pb;
}

void VerletRope::LateUpdate() {
    if (auto* line = GetComponent<LineRenderer>()) line->positions = _now;
}

}  // namespace engine
