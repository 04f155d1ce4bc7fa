// The harbour's own shapes: the boat's hull, the sea's plane, the road and quay slabs, the coin.
#include <algorithm>
#include <array>
#include <cmath>

#include "look/harbour_look.h"
#include "platform/render/gl/mesh_builder.h"

namespace quayside::look {
namespace {

using engine::kForward;
using engine::kUp;
using engine::Vec3;
using engine::gl::kPi;
using engine::gl::MeshBuilder;
using engine::gl::MeshData;
using engine::gl::Slot;

// A subdivided plane at y = 0; the sea's vertex stage makes the waves.
void AddWater(MeshBuilder& b, int cells) {
    std::vector<std::vector<std::uint32_t>> rows;
    for (int z = 0; z <= cells; ++z) {
        std::vector<std::uint32_t> row;
        for (int x = 0; x <= cells; ++x) {
            Vec3 p{static_cast<float>(x) / static_cast<float>(cells) - 0.5f, 0.0f,
                   static_cast<float>(z) / static_cast<float>(cells) - 0.5f};
            row.push_back(b.Vertex(p, kUp, Slot::Main));
        }
        rows.push_back(row);
    }
    for (std::size_t z = 0; z + 1 < rows.size(); ++z) b.Strip(rows[z], rows[z + 1], false);
}

// The hull: cross-sections lofted from the transom (z = -0.45) to a pointed bow (z = +0.45),
// a deck a little below the gunwale, and a round trim swept along the gunwale.
struct HullLines {
    static constexpr int kStations = 16, kSection = 10;
    static constexpr float kTrim = 0.045f, kDeckDrop = 0.13f;
    static float Station(int s, int stations = kStations) { return static_cast<float>(s) / static_cast<float>(stations); }
    static float Width(float t) {
        float w = t < 0.5f ? 0.84f + 0.16f * std::sin(t / 0.5f * 0.5f * kPi)
                           : std::sqrt(std::max(0.0f, 1.0f - std::pow((t - 0.5f) / 0.5f, 2.0f)));
        return 0.45f * w;
    }
    static float Top(float t) { return 0.12f + 0.2f * t * t * t; }
    static float Bottom(float t) { return -0.45f + 0.3f * std::pow(std::max(0.0f, t - 0.55f) / 0.45f, 2.0f); }
    static float Z(float t) { return -0.45f + 0.9f * t; }
};

// Normals from the finished surface, since the loft has no closed form.
void SmoothNormals(MeshData& mesh, std::size_t firstVertex, std::size_t firstIndex) {
    std::vector<Vec3> smooth(mesh.vertices.size() - firstVertex, Vec3(0.0f));
    for (std::size_t k = firstIndex; k < mesh.indices.size(); k += 3) {
        const Vec3& a = mesh.vertices[mesh.indices[k]].position;
        Vec3 face = glm::cross(mesh.vertices[mesh.indices[k + 1]].position - a, mesh.vertices[mesh.indices[k + 2]].position - a);
        for (int c = 0; c < 3; ++c) smooth[mesh.indices[k + c] - firstVertex] += face;
    }
    for (std::size_t v = 0; v < smooth.size(); ++v) {
        if (glm::dot(smooth[v], smooth[v]) > 1e-12f) mesh.vertices[firstVertex + v].normal = glm::normalize(smooth[v]);
    }
}

// The outer shell, one section a station; returns the sections (the stern's first).
std::vector<std::vector<std::uint32_t>> AddHullShell(MeshBuilder& b) {
    using H = HullLines;
    MeshData& mesh = b.mesh();
    std::size_t shellStart = mesh.vertices.size();
    std::vector<std::vector<std::uint32_t>> sections;
    for (int s = 0; s <= H::kStations; ++s) {
        float t = H::Station(s);
        std::vector<std::uint32_t> section;
        for (int i = 0; i <= H::kSection; ++i) {
            float theta = kPi * (static_cast<float>(i) / H::kSection - 0.5f);
            float y = H::Top(t) - (H::Top(t) - H::Bottom(t)) * std::pow(std::max(0.0f, std::cos(theta)), 0.6f);
            Vec3 p{H::Width(t) * std::sin(theta), y, H::Z(t)};
            Vec3 hint{std::sin(theta), -std::cos(theta), t > 0.6f ? t - 0.6f : 0.0f};
            section.push_back(b.Vertex(p, hint, Slot::Main));
        }
        sections.push_back(section);
    }
    std::size_t shellIndexStart = mesh.indices.size();
    for (std::size_t s = 0; s + 1 < sections.size(); ++s) b.Strip(sections[s], sections[s + 1], false);
    SmoothNormals(mesh, shellStart, shellIndexStart);
    return sections;
}

// A flat cap over the stern section, up to the gunwale line.
void AddTransom(MeshBuilder& b, const std::vector<std::uint32_t>& sternSection) {
    using H = HullLines;
    std::vector<std::uint32_t> transom;
    for (std::uint32_t index : sternSection) transom.push_back(b.Vertex(b.mesh().vertices[index].position, -kForward, Slot::Main));
    b.Fan(b.Vertex({0.0f, 0.5f * (H::Top(0.0f) + H::Bottom(0.0f)), H::Z(0.0f)}, -kForward, Slot::Main), transom);
}

// The deck across each station, inset from the gunwale and dropped a little, and the inner
// walls up to the gunwale in the hull's colour, so the boat reads as a coloured shell from
// above; the trim hides the seam.
void AddDeck(MeshBuilder& b) {
    using H = HullLines;
    std::vector<std::uint32_t> left, right;
    for (int s = 0; s <= H::kStations; ++s) {
        float t = H::Station(s);
        float w = H::Width(t) * 0.94f, y = H::Top(t) - H::kDeckDrop, z = H::Z(t);
        left.push_back(b.Vertex({-w, y, z}, kUp, Slot::Light));
        right.push_back(b.Vertex({w, y, z}, kUp, Slot::Light));
    }
    b.Strip(left, right, false);
    for (float side : {-1.0f, 1.0f}) {
        std::vector<std::uint32_t> low, high;
        for (int s = 0; s <= H::kStations; ++s) {
            float t = H::Station(s);
            Vec3 inward{-side, 0.0f, 0.0f};
            low.push_back(b.Vertex({side * H::Width(t) * 0.94f, H::Top(t) - H::kDeckDrop, H::Z(t)}, inward, Slot::Main));
            high.push_back(b.Vertex({side * H::Width(t) * 0.98f, H::Top(t), H::Z(t)}, inward, Slot::Main));
        }
        b.Strip(low, high, false);
    }
}

// The shadow map's hull at half the stations, one section a station round the outline the
// trim gives it: up each inner wall to the trim's inner top, over the trim, down the outer
// shell and round the keel; the transom up to the trim's top. It is drawn by its faces turned
// from the sun, and a surface of the full hull turned from the sun is lit only where no such
// face of the caster comes between it and the sun: so the caster's outline keeps to the full
// hull's, and passes outside the trim, whose outer side would otherwise lie in its shadow.
// Some 200 triangles instead of the full hull's 882.
MeshData HullCaster() {
    using H = HullLines;
    constexpr int kStations = 8;
    constexpr float kIn = 0.7f * H::kTrim;  // the trim's inner top, towards the deck
    MeshData mesh;
    MeshBuilder b(mesh);
    std::vector<std::vector<std::uint32_t>> sections;
    std::vector<std::uint32_t> transom;
    for (int s = 0; s <= kStations; ++s) {
        float t = H::Station(s, kStations), w = H::Width(t), top = H::Top(t), z = H::Z(t);
        std::vector<std::uint32_t> section;
        auto add = [&](float x, float y, Vec3 hint, bool outline) {
            section.push_back(b.Vertex({x, y, z}, hint, Slot::Main));
            if (s == 0 && outline) transom.push_back(b.Vertex({x, y, z}, -kForward, Slot::Main));
        };
        // From the deck up the inner wall, over the trim and out to its outer side.
        auto gunwale = [&](float side, bool up) {
            struct Point {
                float x, y;
                Vec3 hint;
                bool outline;
            };
            std::array<Point, 4> points = {{{side * w * 0.94f, top - H::kDeckDrop, {-side, 0.0f, 0.0f}, false},
                                            {side * std::max(w - kIn, 0.0f), top + kIn, {-side, 1.0f, 0.0f}, false},
                                            {side * w, top + H::kTrim, kUp, true},
                                            {side * (w + H::kTrim), top, {side, 0.0f, 0.0f}, true}}};
            if (!up) std::reverse(points.begin(), points.end());
            for (const Point& p : points) add(p.x, p.y, p.hint, p.outline);
        };
        gunwale(-1.0f, true);
        for (int i = 1; i < H::kSection; i += 2) {
            float theta = kPi * (static_cast<float>(i) / H::kSection - 0.5f);
            float y = top - (top - H::Bottom(t)) * std::pow(std::max(0.0f, std::cos(theta)), 0.6f);
            add(w * std::sin(theta), y, {std::sin(theta), -std::cos(theta), 0.0f}, true);
        }
        gunwale(1.0f, false);
        sections.push_back(section);
    }
    for (std::size_t s = 0; s + 1 < sections.size(); ++s) b.Strip(sections[s], sections[s + 1], false);
    b.Fan(b.Vertex({0.0f, 0.5f * (H::Top(0.0f) + H::Bottom(0.0f)), H::Z(0.0f)}, -kForward, Slot::Main), transom);
    return mesh;
}

// A tube along the gunwale loop (right side to the bow, left side back, the stern).
void AddTrim(MeshBuilder& b) {
    using H = HullLines;
    struct LoopPoint {
        Vec3 p, out;
    };
    std::vector<LoopPoint> loop;
    auto sidePoint = [](float side, float t) {
        float dt = 0.01f;
        float t0 = std::max(0.0f, t - dt), t1 = std::min(1.0f, t + dt);
        Vec3 a{side * H::Width(t0), 0.0f, H::Z(t0)}, c{side * H::Width(t1), 0.0f, H::Z(t1)};
        Vec3 tangent = c - a;
        Vec3 out = glm::normalize(Vec3{tangent.z, 0.0f, -tangent.x}) * side;
        if (t >= 1.0f) out = kForward;
        return LoopPoint{{side * H::Width(t), H::Top(t), H::Z(t)}, out};
    };
    for (int s = 0; s <= H::kStations; ++s) loop.push_back(sidePoint(1.0f, H::Station(s)));
    for (int s = H::kStations - 1; s >= 0; --s) loop.push_back(sidePoint(-1.0f, H::Station(s)));
    for (int i = 1; i < 6; ++i) {
        float x = -H::Width(0.0f) + 2.0f * H::Width(0.0f) * static_cast<float>(i) / 6.0f;
        loop.push_back({{x, H::Top(0.0f), H::Z(0.0f)}, -kForward});
    }
    constexpr int kTubeSegments = 6;
    std::vector<std::vector<std::uint32_t>> tube(kTubeSegments);
    for (const LoopPoint& lp : loop) {
        for (int k = 0; k < kTubeSegments; ++k) {
            float a = 2.0f * kPi * static_cast<float>(k) / kTubeSegments;
            Vec3 n = lp.out * std::cos(a) + kUp * std::sin(a);
            tube[static_cast<std::size_t>(k)].push_back(b.Vertex(lp.p + n * H::kTrim, n, Slot::Trim));
        }
    }
    for (int k = 0; k < kTubeSegments; ++k) {
        b.Strip(tube[static_cast<std::size_t>(k)], tube[static_cast<std::size_t>((k + 1) % kTubeSegments)], true);
    }
}

}  // namespace

MeshData BuildLookMesh(LookMesh mesh) {
    MeshData data;
    MeshBuilder b(data);
    switch (mesh) {
        case LookMesh::Hull:
            AddTransom(b, AddHullShell(b).front());
            AddDeck(b);
            AddTrim(b);
            break;
        case LookMesh::Water: AddWater(b, 80); break;
        case LookMesh::Road: AddSlab(b, Vec3(0.5f), 0.02f, 0.02f, 2, 2); break;
        case LookMesh::Quay: AddSlab(b, Vec3(0.5f), 0.03f, 0.03f, 3, 2); break;
        case LookMesh::Coin:
            AddSlab(b, {0.5f, 0.06f, 0.5f}, 0.5f, 0.04f, 12, 3);
            engine::gl::RotateToFaceZ(data);
            break;
    }
    return data;
}

MeshData BuildLookCasterMesh(LookMesh mesh) { return mesh == LookMesh::Hull ? HullCaster() : MeshData{}; }

}  // namespace quayside::look
