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
    // Each pass pulls segment i to length, from the first to the last (points i and i + 1).
    // The segments are not visited pass by pass but on a wavefront, segment i of pass p at
    // step i + 2p: segment i of a pass then still comes after segment i - 1 of its own pass
    // and after segment i + 1 of the pass before, as it does pass by pass, and the segments of
    // one step share no point. So every point sees the same changes in the same order (the
    // same bits), while the processor works on several passes at once instead of waiting on
    // one square root and division after another. The ends are pinned: no segment moves them.
    _now.front() = pa;
    _now.back() = pb;
    const auto n = static_cast<int>(_now.size());
    const int segments = n - 1;
    auto relax = [&](int i) {
        auto at = static_cast<std::size_t>(i);
        Vec3 d = _now[at + 1] - _now[at];
        float length = glm::length(d);
        if (length <= 1e-6f) return;
        Vec3 change = d * ((length - segment) / length);
        bool pinnedA = i == 0, pinnedB = i + 2 == n;
        if (pinnedA && !pinnedB) {
            _now[at + 1] -= change;
        } else if (pinnedB && !pinnedA) {
            _now[at] += change;
        } else if (!pinnedA && !pinnedB) {
            _now[at] += change * 0.5f;
            _now[at + 1] -= change * 0.5f;
        }
    };
    if (iterations > 0) {
        const int steps = segments + 2 * (iterations - 1);
        for (int step = 0; step < steps; ++step) {
            for (int pass = std::max(0, (step - segments + 2) / 2); pass < iterations && 2 * pass <= step; ++pass) {
                relax(step - 2 * pass);
            }
        }
    }
}

void VerletRope::LateUpdate() {
    if (auto* line = GetComponent<LineRenderer>()) line->positions = _now;
}

}  // namespace engine
