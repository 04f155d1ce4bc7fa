#include "platform/render/gl/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace engine::gl {
namespace {

constexpr float kPi = 3.14159265358979f;

// Appends triangles so that cross(b - a, c - a) points outward, judged by the vertex normals;
// generators then never have to get the index order right by hand. Slivers are dropped: the
// swept corners of a fully rounded outline collapse to points.
class Builder {
public:
    explicit Builder(MeshData& mesh) : _mesh(mesh) {}

    std::uint32_t Vertex(const Vec3& p, const Vec3& n, Slot slot) {
        _mesh.vertices.push_back({p, glm::normalize(n), static_cast<float>(slot)});
        return static_cast<std::uint32_t>(_mesh.vertices.size() - 1);
    }

    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& va = _mesh.vertices[a];
        const auto& vb = _mesh.vertices[b];
        const auto& vc = _mesh.vertices[c];
        Vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
        if (glm::dot(face, face) < 1e-14f) return;
        if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0.0f) std::swap(b, c);
        _mesh.indices.insert(_mesh.indices.end(), {a, b, c});
    }

    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // Joins two rings of equal length (closed loops when wrap is set) with quads.
    void Strip(const std::vector<std::uint32_t>& r0, const std::vector<std::uint32_t>& r1, bool wrap) {
        std::size_t n = r0.size();
        std::size_t count = wrap ? n : n - 1;
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t j = (i + 1) % n;
            Quad(r0[i], r0[j], r1[j], r1[i]);
        }
    }

    void Fan(std::uint32_t centre, const std::vector<std::uint32_t>& ring) {
        for (std::size_t i = 0; i < ring.size(); ++i) Triangle(centre, ring[i], ring[(i + 1) % ring.size()]);
    }

    MeshData& mesh() { return _mesh; }

private:
    MeshData& _mesh;
};

struct OutlinePoint {
    Vec2 p;  // x, z
    Vec2 n;  // outward
};

// A rounded rectangle in the x-z plane, counter-clockwise seen from above.
std::vector<OutlinePoint> RoundedRect(float hx, float hz, float radius, int cornerSegments) {
    std::vector<OutlinePoint> outline;
    const Vec2 centres[4] = {{hx - radius, hz - radius}, {-(hx - radius), hz - radius},
                             {-(hx - radius), -(hz - radius)}, {hx - radius, -(hz - radius)}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= cornerSegments; ++i) {
            float a = (static_cast<float>(corner) + static_cast<float>(i) / static_cast<float>(cornerSegments)) * 0.5f * kPi;
            Vec2 n{std::cos(a), std::sin(a)};
            outline.push_back({centres[corner] + n * radius, n});
        }
    }
    return outline;
}

// A slab: a rounded-rectangle outline swept with a bevel of radius `bevel` on its top and
// bottom edges, capped flat. With bevel == corner radius the corners become sphere patches
// (a rounded box); with a circular outline it is a cylinder; with both, a capsule.
void AddSlab(Builder& b, Vec3 half, float cornerRadius, float bevel, int cornerSegments, int bevelSegments,
             Slot slot = Slot::Main) {
    bevel = std::min({bevel, half.x, half.y, half.z});
    cornerRadius = std::clamp(cornerRadius, bevel, std::min(half.x, half.z));
    auto inner = RoundedRect(half.x - bevel, half.z - bevel, cornerRadius - bevel, cornerSegments);

    struct ProfilePoint {
        float out, up, nOut, nUp;
    };
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= bevelSegments; ++i) {  // top edge, from the cap outwards
        float a = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(bevelSegments);
        profile.push_back({bevel * std::sin(a), half.y - bevel + bevel * std::cos(a), std::sin(a), std::cos(a)});
    }
    for (int i = 0; i <= bevelSegments; ++i) {  // bottom edge, from the side inwards
        float a = 0.5f * kPi * (1.0f + static_cast<float>(i) / static_cast<float>(bevelSegments));
        profile.push_back({bevel * std::sin(a), -(half.y - bevel) + bevel * std::cos(a), std::sin(a), std::cos(a)});
    }

    std::vector<std::vector<std::uint32_t>> rings(profile.size());
    for (std::size_t j = 0; j < profile.size(); ++j) {
        const ProfilePoint& pp = profile[j];
        for (const OutlinePoint& o : inner) {
            Vec3 p{o.p.x + o.n.x * pp.out, pp.up, o.p.y + o.n.y * pp.out};
            Vec3 n{o.n.x * pp.nOut, pp.nUp, o.n.y * pp.nOut};
            rings[j].push_back(b.Vertex(p, n, slot));
        }
    }
    for (std::size_t j = 0; j + 1 < rings.size(); ++j) b.Strip(rings[j], rings[j + 1], true);
    b.Fan(b.Vertex({0.0f, half.y, 0.0f}, {0.0f, 1.0f, 0.0f}, slot), rings.front());
    b.Fan(b.Vertex({0.0f, -half.y, 0.0f}, {0.0f, -1.0f, 0.0f}, slot), rings.back());
}

void AddBox(Builder& b) {
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n(0.0f);
            n[axis] = sign;
            Vec3 u(0.0f), v(0.0f);
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            Vec3 c = n * 0.5f;
            b.Quad(b.Vertex(c - u - v, n, Slot::Main), b.Vertex(c + u - v, n, Slot::Main),
                   b.Vertex(c + u + v, n, Slot::Main), b.Vertex(c - u + v, n, Slot::Main));
        }
    }
}

void AddSphere(Builder& b, float radius, int slices, int stacks) {
    std::vector<std::vector<std::uint32_t>> rings;
    for (int s = 1; s < stacks; ++s) {
        float phi = kPi * static_cast<float>(s) / static_cast<float>(stacks);
        std::vector<std::uint32_t> ring;
        for (int i = 0; i < slices; ++i) {
            float theta = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(slices);
            Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            ring.push_back(b.Vertex(n * radius, n, Slot::Main));
        }
        rings.push_back(ring);
    }
    for (std::size_t s = 0; s + 1 < rings.size(); ++s) b.Strip(rings[s], rings[s + 1], true);
    b.Fan(b.Vertex({0.0f, radius, 0.0f}, kUp, Slot::Main), rings.front());
    b.Fan(b.Vertex({0.0f, -radius, 0.0f}, -kUp, Slot::Main), rings.back());
}

void AddWater(Builder& b, int cells) {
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
void AddHull(Builder& b) {
    constexpr int kStations = 16, kSection = 10;
    constexpr float kTrim = 0.045f, kDeckDrop = 0.13f;
    auto width = [](float t) {
        float w = t < 0.5f ? 0.84f + 0.16f * std::sin(t / 0.5f * 0.5f * kPi)
                           : std::sqrt(std::max(0.0f, 1.0f - std::pow((t - 0.5f) / 0.5f, 2.0f)));
        return 0.45f * w;
    };
    auto top = [](float t) { return 0.12f + 0.2f * t * t * t; };
    auto bottom = [](float t) { return -0.45f + 0.3f * std::pow(std::max(0.0f, t - 0.55f) / 0.45f, 2.0f); };
    auto stationZ = [](float t) { return -0.45f + 0.9f * t; };

    // Outer shell; normals from the finished surface, since the loft has no closed form.
    MeshData& mesh = b.mesh();
    std::size_t shellStart = mesh.vertices.size();
    std::vector<std::vector<std::uint32_t>> sections;
    for (int s = 0; s <= kStations; ++s) {
        float t = static_cast<float>(s) / kStations;
        std::vector<std::uint32_t> section;
        for (int i = 0; i <= kSection; ++i) {
            float theta = kPi * (static_cast<float>(i) / kSection - 0.5f);
            float y = top(t) - (top(t) - bottom(t)) * std::pow(std::max(0.0f, std::cos(theta)), 0.6f);
            Vec3 p{width(t) * std::sin(theta), y, stationZ(t)};
            Vec3 hint{std::sin(theta), -std::cos(theta), t > 0.6f ? t - 0.6f : 0.0f};
            section.push_back(b.Vertex(p, hint, Slot::Main));
        }
        sections.push_back(section);
    }
    std::size_t shellIndexStart = mesh.indices.size();
    for (std::size_t s = 0; s + 1 < sections.size(); ++s) b.Strip(sections[s], sections[s + 1], false);
    std::vector<Vec3> smooth(mesh.vertices.size() - shellStart, Vec3(0.0f));
    for (std::size_t k = shellIndexStart; k < mesh.indices.size(); k += 3) {
        const Vec3& a = mesh.vertices[mesh.indices[k]].position;
        Vec3 face = glm::cross(mesh.vertices[mesh.indices[k + 1]].position - a, mesh.vertices[mesh.indices[k + 2]].position - a);
        for (int c = 0; c < 3; ++c) smooth[mesh.indices[k + c] - shellStart] += face;
    }
    for (std::size_t v = 0; v < smooth.size(); ++v) {
        if (glm::dot(smooth[v], smooth[v]) > 1e-12f) mesh.vertices[shellStart + v].normal = glm::normalize(smooth[v]);
    }

    // Transom: a flat cap over the stern section, up to the gunwale line.
    std::vector<std::uint32_t> transom;
    for (std::uint32_t index : sections.front()) transom.push_back(b.Vertex(mesh.vertices[index].position, -kForward, Slot::Main));
    b.Fan(b.Vertex({0.0f, 0.5f * (top(0.0f) + bottom(0.0f)), stationZ(0.0f)}, -kForward, Slot::Main), transom);

    // Deck: across each station, inset from the gunwale and dropped a little.
    std::vector<std::uint32_t> left, right;
    for (int s = 0; s <= kStations; ++s) {
        float t = static_cast<float>(s) / kStations;
        float w = width(t) * 0.94f, y = top(t) - kDeckDrop, z = stationZ(t);
        left.push_back(b.Vertex({-w, y, z}, kUp, Slot::Deck));
        right.push_back(b.Vertex({w, y, z}, kUp, Slot::Deck));
    }
    b.Strip(left, right, false);
    // Inner walls from the deck up to the gunwale, in the hull's colour so the boat reads as a
    // coloured shell from above; the trim hides the seam.
    for (float side : {-1.0f, 1.0f}) {
        std::vector<std::uint32_t> low, high;
        for (int s = 0; s <= kStations; ++s) {
            float t = static_cast<float>(s) / kStations;
            Vec3 inward{-side, 0.0f, 0.0f};
            low.push_back(b.Vertex({side * width(t) * 0.94f, top(t) - kDeckDrop, stationZ(t)}, inward, Slot::Main));
            high.push_back(b.Vertex({side * width(t) * 0.98f, top(t), stationZ(t)}, inward, Slot::Main));
        }
        b.Strip(low, high, false);
    }

    // Trim: a tube along the gunwale loop (right side to the bow, left side back, the stern).
    struct LoopPoint {
        Vec3 p, out;
    };
    std::vector<LoopPoint> loop;
    auto sidePoint = [&](float side, float t) {
        float dt = 0.01f;
        float t0 = std::max(0.0f, t - dt), t1 = std::min(1.0f, t + dt);
        Vec3 a{side * width(t0), 0.0f, stationZ(t0)}, c{side * width(t1), 0.0f, stationZ(t1)};
        Vec3 tangent = c - a;
        Vec3 out = glm::normalize(Vec3{tangent.z, 0.0f, -tangent.x}) * side;
        if (t >= 1.0f) out = kForward;
        return LoopPoint{{side * width(t), top(t), stationZ(t)}, out};
    };
    for (int s = 0; s <= kStations; ++s) loop.push_back(sidePoint(1.0f, static_cast<float>(s) / kStations));
    for (int s = kStations - 1; s >= 0; --s) loop.push_back(sidePoint(-1.0f, static_cast<float>(s) / kStations));
    for (int i = 1; i < 6; ++i) {
        float x = -width(0.0f) + 2.0f * width(0.0f) * static_cast<float>(i) / 6.0f;
        loop.push_back({{x, top(0.0f), stationZ(0.0f)}, -kForward});
    }
    constexpr int kTubeSegments = 6;
    std::vector<std::vector<std::uint32_t>> tube(kTubeSegments);
    for (const LoopPoint& lp : loop) {
        for (int k = 0; k < kTubeSegments; ++k) {
            float a = 2.0f * kPi * static_cast<float>(k) / kTubeSegments;
            Vec3 n = lp.out * std::cos(a) + kUp * std::sin(a);
            tube[static_cast<std::size_t>(k)].push_back(b.Vertex(lp.p + n * kTrim, n, Slot::Trim));
        }
    }
    for (int k = 0; k < kTubeSegments; ++k) b.Strip(tube[static_cast<std::size_t>(k)], tube[static_cast<std::size_t>((k + 1) % kTubeSegments)], true);
}

void RotateToFaceZ(MeshData& mesh) {
    for (MeshVertex& v : mesh.vertices) {
        v.position = {v.position.x, -v.position.z, v.position.y};
        v.normal = {v.normal.x, -v.normal.z, v.normal.y};
    }
}

}  // namespace

// Segment counts: round enough for a cube a hundred pixels across on a phone, and no more,
// since a software renderer shades every vertex of every instance on one thread.
MeshData BuildMesh(MeshKind kind) {
    MeshData mesh;
    Builder b(mesh);
    switch (kind) {
        case MeshKind::Box: AddBox(b); break;
        case MeshKind::RoundedBox: AddSlab(b, Vec3(0.5f), 0.13f, 0.13f, 3, 3); break;
        case MeshKind::Tile: AddSlab(b, {0.5f, 0.05f, 0.5f}, 0.17f, 0.035f, 6, 3); break;
        case MeshKind::Cylinder: AddSlab(b, Vec3(0.5f), 0.5f, 0.04f, 10, 3); break;
        case MeshKind::Sphere: AddSphere(b, 0.5f, 32, 16); break;
        case MeshKind::Capsule: AddSlab(b, {0.25f, 0.5f, 0.25f}, 0.25f, 0.25f, 5, 5); break;
        case MeshKind::Hull: AddHull(b); break;
        case MeshKind::Water: AddWater(b, 80); break;
        case MeshKind::Road: AddSlab(b, Vec3(0.5f), 0.02f, 0.02f, 2, 2); break;
        case MeshKind::Quay: AddSlab(b, Vec3(0.5f), 0.03f, 0.03f, 3, 2); break;
        case MeshKind::Coin:
            AddSlab(b, {0.5f, 0.06f, 0.5f}, 0.5f, 0.04f, 12, 3);
            RotateToFaceZ(mesh);
            break;
    }
    return mesh;
}

}  // namespace engine::gl
