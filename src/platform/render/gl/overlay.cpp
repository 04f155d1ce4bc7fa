/*
 * Turns lines and labels into triangles appended to a caller's vertex list; nothing here clears
 * that list or calls GL. A line takes two passes: the first finds a sideways offset for each
 * point, the second joins neighbouring points with quads that share those offsets. A label takes
 * one quad per laid-out glyph, scaled by the line height along the camera's right and up axes.
 */
#include "platform/render/gl/overlay.h"

#include <algorithm>

namespace engine::gl {
namespace {

Vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Gives a zero vector for a near-zero length instead of dividing by it, so repeated points put no
// NaN into the vertices.
Vec3 Direction(const Vec3& v) {
    float length = glm::length(v);
    return length > 1e-8f ? v / length : Vec3(0.0f);
}

void Quad(std::vector<OverlayVertex>& out, const OverlayVertex& a, const OverlayVertex& b, const OverlayVertex& c,
          const OverlayVertex& d) {
    out.insert(out.end(), {a, b, c, a, c, d});
}

}  // namespace

void AppendLine(const LineItem& line, const ViewAxes& view, std::vector<OverlayVertex>& out) {
    const auto& p = line.points;
    std::size_t n = p.size();
    if (n < 2 || line.width <= 0.0f) return;
    Vec4 color = ToVec4(line.color);
    std::vector<Vec3> side(n, Vec3(0.0f));
    for (std::size_t i = 0; i < n; ++i) {
        Vec3 before = i > 0 ? Direction(p[i] - p[i - 1]) : Vec3(0.0f);
        Vec3 after = i + 1 < n ? Direction(p[i + 1] - p[i]) : Vec3(0.0f);
        Vec3 tangent = Direction(before + after);
        // In perspective the direction to the eye differs from point to point; an orthographic
        // view has one for all.
        Vec3 toCamera = view.orthographic ? -view.forward : view.position - p[i];
        Vec3 s = Direction(glm::cross(tangent, toCamera));
        // Mitred: widen the joint so both segments keep their width; sharp turns are capped.
        Vec3 segment = glm::dot(after, after) > 0.0f ? after : before;
        // A right-angle turn gives a dot of about 0.707 and a factor of 1.41; the 0.5 floor limits
        // the factor to 2.
        float miter = 1.0f / std::max(glm::dot(tangent, segment), 0.5f);
        side[i] = s * (0.5f * line.width * miter);
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (glm::length(p[i + 1] - p[i]) < 1e-6f) continue;
        Quad(out, {p[i] - side[i], {0.0f, -1.0f}, color}, {p[i + 1] - side[i + 1], {1.0f, -1.0f}, color},
             {p[i + 1] + side[i + 1], {1.0f, 1.0f}, color}, {p[i] + side[i], {0.0f, 1.0f}, color});
    }
}

void AppendText(const TextItem& text, const FontAtlas& font, const ViewAxes& view, std::vector<OverlayVertex>& out) {
    Vec4 color = ToVec4(text.color);
    Vec3 right = view.right * text.lineHeight, up = view.up * text.lineHeight;
    for (const FontAtlas::Quad& q : font.Layout(text.text)) {
        auto at = [&](float x, float y) { return text.position + right * x + up * y; };
        Quad(out, {at(q.p0.x, q.p0.y), q.uv0, color}, {at(q.p1.x, q.p0.y), {q.uv1.x, q.uv0.y}, color},
             {at(q.p1.x, q.p1.y), q.uv1, color}, {at(q.p0.x, q.p1.y), {q.uv0.x, q.uv1.y}, color});
    }
}

}  // namespace engine::gl
