/*
 * Simulates a chain of points hanging from the pointer. Each fixed step moves the free points by
 * their momentum and gravity, then pulls the links back to length; the frame update just copies
 * the points into the line renderer.
 */
#include "board/rope.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"

namespace quayside {

Vec2 Rope::PointerWorld(Vec2 fallback) {
    Camera* camera = Camera::main();
    if (!camera) return fallback;
    Vec2 screen = Input::Current().mousePosition();
    Vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
    return {world.x, world.y};
}

void Rope::Start() {
    // Drawn like the other ropes: through a line renderer, the object's own or a new one.
    lineRenderer = GetComponent<LineRenderer>();
    if (!lineRenderer) lineRenderer = gameObject().AddComponent<LineRenderer>();
    Vec2 start = PointerWorld(Vec2(gameObject().position()));
    for (int i = 0; i < segmentLength; ++i) ropeSegments.emplace_back(Vec2(start.x, start.y - float(i) * ropeSegLen));
}

void Rope::Update() {
    if (!lineRenderer) return;
    lineRenderer->width = lineWidth;
    lineRenderer->positions.resize(static_cast<std::size_t>(segmentLength));
    for (int i = 0; i < segmentLength && i < static_cast<int>(ropeSegments.size()); ++i) {
        Vec2 p = ropeSegments[static_cast<std::size_t>(i)].posNow;
        lineRenderer->positions[static_cast<std::size_t>(i)] = {p.x, p.y, 0.0f};
    }
}

void Rope::FixedUpdate() {
    Vec2 gravity(0.0f, -1.5f);
    // Point 0 is left out: ApplyConstraint pins it to the pointer.
    for (std::size_t i = 1; i < ropeSegments.size(); ++i) {
        RopeSegment& s = ropeSegments[i];
        Vec2 velocity = s.posNow - s.posOld;
        s.posOld = s.posNow;
        // Speed is not stored but is the last step's displacement. With a 0.02 s step gravity adds
        // 0.03, so a point starting at rest falls 0.03 and then 0.06, links aside.
        s.posNow += velocity + gravity * Time::fixedDeltaTime();
    }
    // Correcting one link disturbs the next, so the passes are repeated to bring them near their
    // length.
    for (int pass = 0; pass < 50; ++pass) ApplyConstraint();
}

void Rope::ApplyConstraint() {
    if (ropeSegments.empty()) return;
    ropeSegments.front().posNow = PointerWorld(ropeSegments.front().posNow);
    auto unit = [](Vec2 v) {
        float length = glm::length(v);
        // Two points in one place give no direction; zero leaves them as they are instead of
        // dividing by zero.
        return length <= 1e-5f ? Vec2(0.0f) : v / length;
    };
    for (std::size_t i = 0; i + 1 < ropeSegments.size(); ++i) {
        RopeSegment a = ropeSegments[i];
        RopeSegment b = ropeSegments[i + 1];
        float dist = glm::length(a.posNow - b.posNow);
        float error = std::abs(dist - ropeSegLen);
        Vec2 direction(0.0f);
        if (dist > ropeSegLen) direction = unit(a.posNow - b.posNow);
        if (dist < ropeSegLen) direction = unit(b.posNow - a.posNow);
        Vec2 change = direction * error;
        // With a length of 0.25 and a distance of 0.45, both ends move 0.10 towards each other; on
        // the first link the pinned point stays and the second takes the whole 0.20.
        if (i != 0) {
            a.posNow -= change * 0.5f;
            b.posNow += change * 0.5f;
        } else {
            b.posNow += change;
        }
        ropeSegments[i] = a;
        ropeSegments[i + 1] = b;
    }
}

}  // namespace quayside
