// The colour symbols on cubes and boats' flags: simple marks that fill most of their square,
// told apart by outline alone, so a colour is never the only cue.
#include "look/harbour_look.h"

namespace quayside::look {

std::string MarkLibrary() { return ""; }  // the sprite program's Segment serves the chevron

// Each mark is a sprite name and the body of a GLSL function of p that returns a signed distance,
// negative inside, with y pointing up. Every path through a body must therefore return a value.
// For the circle, p = (0.5, 0) gives 0.5 - 0.78 = -0.28, which is inside, and the outline is where
// the result is 0. Only the chevron calls a helper from outside its own body; the others use GLSL
// built-ins alone.
std::vector<engine::gl::MarkLook> HarbourMarks() {
    // Most bodies fold p with abs first, so one half or quarter of the shape describes the whole.
    // Plus also swaps the axes so that q.y is the longer one: p = (0.5, 0.1) becomes (0.1, 0.5),
    // and max(0.1 - 0.27, 0.5 - 0.85) = -0.17 lies inside an arm. Cross does the same after a turn
    // of 45 degrees. Ring is a band of radii from 0.36 to 0.8, and Moon cuts one circle out of
    // another by negating its distance. Heart works at 1 / 1.5 scale, so its result is multiplied
    // by 1.5 to be a distance in p's units again.
    return {
        {"Symbol/Circle", "return length(p) - 0.78;"},
        {"Symbol/Triangle", R"(  // point up
        const float k = 1.7320508;
        vec2 q = vec2(abs(p.x) - 0.85, p.y + 0.2 + 0.85 / k);
        if (q.x + k * q.y > 0.0) q = vec2(q.x - k * q.y, -k * q.x - q.y) / 2.0;
        q.x -= clamp(q.x, -1.7, 0.0);
        return -length(q) * sign(q.y);)"},
        {"Symbol/Square", "vec2 q = abs(p) - vec2(0.58); return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - 0.12;"},
        {"Symbol/Star", R"(  // five points, one up
        const vec2 k1 = vec2(0.809016994, -0.587785252);
        const vec2 k2 = vec2(-k1.x, k1.y);
        vec2 q = vec2(abs(p.x), p.y + 0.08);
        q -= 2.0 * max(dot(k1, q), 0.0) * k1;
        q -= 2.0 * max(dot(k2, q), 0.0) * k2;
        q.x = abs(q.x);
        q.y -= 0.95;
        vec2 ba = 0.45 * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
        float h = clamp(dot(q, ba) / dot(ba, ba), 0.0, 0.95);
        return length(q - ba * h) * sign(q.y * ba.x - q.x * ba.y);)"},
        {"Symbol/Drop", R"(  // point up
        const float r1 = 0.55, r2 = 0.06, len = 1.05;
        vec2 q = vec2(abs(p.x), p.y + 0.3);
        float b = (r1 - r2) / len, a = sqrt(1.0 - b * b);
        float k = dot(q, vec2(-b, a));
        if (k < 0.0) return length(q) - r1;
        if (k > a * len) return length(q - vec2(0.0, len)) - r2;
        return dot(q, vec2(a, b)) - r1;)"},
        {"Symbol/Diamond", "vec2 q = abs(p); return (q.x * 0.95 + q.y * 0.62 - 0.62 * 0.95) / length(vec2(0.95, 0.62));"},
        {"Symbol/Heart", R"(  // point down
        vec2 q = vec2(abs(p.x), p.y) / 1.5 + vec2(0.0, 0.55);
        float d;
        if (q.y + q.x > 1.0) {
            d = length(q - vec2(0.25, 0.75)) - 0.35355339;
        } else {
            vec2 e = q - vec2(0.0, 1.0), f = q - 0.5 * max(q.x + q.y, 0.0);
            d = sqrt(min(dot(e, e), dot(f, f))) * sign(q.x - q.y);
        }
        return d * 1.5;)"},
        {"Symbol/Plus", "vec2 q = abs(p); q = q.x > q.y ? q.yx : q; return max(q.x - 0.27, q.y - 0.85);"},
        {"Symbol/Hexagon", "vec2 q = abs(p); return max(q.x * 0.866 + q.y * 0.5, q.y) - 0.72;"},
        {"Symbol/Moon", "return max(length(p) - 0.8, -(length(p - vec2(0.42, 0.28)) - 0.62));"},
        {"Symbol/Ring", "return abs(length(p) - 0.58) - 0.22;"},
        {"Symbol/Cross",
         "vec2 q = abs(vec2(p.x + p.y, p.x - p.y) * 0.70710678); q = q.x > q.y ? q.yx : q; return max(q.x - 0.24, q.y - 0.9);"},
        {"Symbol/Chevron",
         "return min(Segment(p, vec2(-0.62, -0.25), vec2(0.0, 0.4)), Segment(p, vec2(0.0, 0.4), vec2(0.62, -0.25))) - 0.24;"},
    };
}

}  // namespace quayside::look
