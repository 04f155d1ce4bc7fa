/*
 * Generates the built-in solids as indexed triangles. BuildMesh picks dimensions and segment
 * counts, and AddBox, AddSphere or AddSlab emit vertices through a MeshBuilder and join them with
 * quads, strips and fans. All of those end in Triangle, which fixes the winding from the vertex
 * normals, so a generator has to supply outward normals but may list corners in either direction.
 */
#include "platform/render/gl/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace engine::gl {

std::uint32_t MeshBuilder::Vertex(const Vec3& p, const Vec3& n, Slot slot) {
    // The normal must not be zero, since normalising it would give NaN and defeat the winding test
    // in Triangle.
    _mesh.vertices.push_back({p, glm::normalize(n), static_cast<float>(slot)});
    return static_cast<std::uint32_t>(_mesh.vertices.size() - 1);
}

void MeshBuilder::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const auto& va = _mesh.vertices[a];
    const auto& vb = _mesh.vertices[b];
    const auto& vc = _mesh.vertices[c];
    Vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
    // The cross product's squared length is four times the squared area, so this drops triangles
    // under about 5e-8 in area. They have no dependable direction for the test below.
    if (glm::dot(face, face) < 1e-14f) return;
    // The summed normals stand for outward; a face pointing against them has two corners swapped.
    if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0.0f) std::swap(b, c);
    _mesh.indices.insert(_mesh.indices.end(), {a, b, c});
}

void MeshBuilder::Strip(const std::vector<std::uint32_t>& r0, const std::vector<std::uint32_t>& r1, bool wrap) {
    std::size_t n = r0.size();
    // An open strip has one quad fewer than points, so r0 must not be empty: n - 1 is unsigned and
    // would wrap.
    std::size_t count = wrap ? n : n - 1;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t j = (i + 1) % n;
        Quad(r0[i], r0[j], r1[j], r1[i]);
    }
}

void MeshBuilder::Fan(std::uint32_t centre, const std::vector<std::uint32_t>& ring) {
    for (std::size_t i = 0; i < ring.size(); ++i) Triangle(centre, ring[i], ring[(i + 1) % ring.size()]);
}

namespace {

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
        // Both ends of each quarter arc are included, so 3 segments give 16 points in all. The
        // straight sides arise when a ring joins one corner's last point to the next corner's
        // first.
        for (int i = 0; i <= cornerSegments; ++i) {
            float a = (static_cast<float>(corner) + static_cast<float>(i) / static_cast<float>(cornerSegments)) * 0.5f * kPi;
            Vec2 n{std::cos(a), std::sin(a)};
            outline.push_back({centres[corner] + n * radius, n});
        }
    }
    return outline;
}

void AddBox(MeshBuilder& b) {
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n(0.0f);
            n[axis] = sign;
            Vec3 u(0.0f), v(0.0f);
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            Vec3 c = n * 0.5f;
            // Each face gets four vertices of its own, since sharing them between faces would
            // blend the normals and round the edges in shading.
            b.Quad(b.Vertex(c - u - v, n, Slot::Main), b.Vertex(c + u - v, n, Slot::Main),
                   b.Vertex(c + u + v, n, Slot::Main), b.Vertex(c - u + v, n, Slot::Main));
        }
    }
}

void AddSphere(MeshBuilder& b, float radius, int slices, int stacks) {
    std::vector<std::vector<std::uint32_t>> rings;
    // Rings skip the poles, which the fans below close with single vertices. At least 2 stacks are
    // needed, or there is no ring to take front() and back() from.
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

}  // namespace

void AddSlab(MeshBuilder& b, Vec3 half, float cornerRadius, float bevel, int cornerSegments, int bevelSegments,
             Slot slot) {
    bevel = std::min({bevel, half.x, half.y, half.z});
    // bevel is already limited to the smallest half extent, so the clamp's lower bound cannot
    // exceed its upper one.
    cornerRadius = std::clamp(cornerRadius, bevel, std::min(half.x, half.z));
    // The outline is inset by the bevel, which the profile adds back. For the capsule, 0.25 - 0.25
    // leaves every point on the axis, and the sweep alone makes the round ends.
    auto inner = RoundedRect(half.x - bevel, half.z - bevel, cornerRadius - bevel, cornerSegments);

    struct ProfilePoint {
        float out, up, nOut, nUp;
    };
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= bevelSegments; ++i) {  // top edge, from the cap outwards
        float a = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(bevelSegments);
        profile.push_back({bevel * std::sin(a), half.y - bevel + bevel * std::cos(a), std::sin(a), std::cos(a)});
    }
    // This half starts at the same outward distance and sideways normal where the top half ended,
    // so the strip between them is the vertical wall. The tile's runs from 0.05 - 0.035 = 0.015
    // down to -0.015.
    for (int i = 0; i <= bevelSegments; ++i) {  // bottom edge, from the side inwards
        float a = 0.5f * kPi * (1.0f + static_cast<float>(i) / static_cast<float>(bevelSegments));
        profile.push_back({bevel * std::sin(a), -(half.y - bevel) + bevel * std::cos(a), std::sin(a), std::cos(a)});
    }

    std::vector<std::vector<std::uint32_t>> rings(profile.size());
    for (std::size_t j = 0; j < profile.size(); ++j) {
        const ProfilePoint& pp = profile[j];
        for (const OutlinePoint& o : inner) {
            Vec3 p{o.p.x + o.n.x * pp.out, pp.up, o.p.y + o.n.y * pp.out};
            // A unit outline normal combined with a unit profile normal is again unit length.
            // Points that coincide at a sharp inner corner still differ here, which spreads them
            // into a rounded patch.
            Vec3 n{o.n.x * pp.nOut, pp.nUp, o.n.y * pp.nOut};
            rings[j].push_back(b.Vertex(p, n, slot));
        }
    }
    for (std::size_t j = 0; j + 1 < rings.size(); ++j) b.Strip(rings[j], rings[j + 1], true);
    // The first ring's normals also point straight up, so the cap shades flat; the last ring
    // matches the bottom in the same way.
    b.Fan(b.Vertex({0.0f, half.y, 0.0f}, {0.0f, 1.0f, 0.0f}, slot), rings.front());
    b.Fan(b.Vertex({0.0f, -half.y, 0.0f}, {0.0f, -1.0f, 0.0f}, slot), rings.back());
}


void RotateToFaceZ(MeshData& mesh) {
    for (MeshVertex& v : mesh.vertices) {
        // A quarter turn about x, which takes +y to +z. Being a rotation and not a mirror, it
        // keeps the triangles' winding valid.
        v.position = {v.position.x, -v.position.z, v.position.y};
        v.normal = {v.normal.x, -v.normal.z, v.normal.y};
    }
}


MeshData BuildMesh(MeshKind kind, MeshDetail detail) {
    MeshData mesh;
    MeshBuilder b(mesh);
    // Segments at each detail: full, reduced, the caster's. Each shape is the same solid at
    // all three, so the caster cannot drift from it.
    auto n = [detail](int full, int reduced, int caster) {
        return detail == MeshDetail::Full ? full : detail == MeshDetail::Reduced ? reduced : caster;
    };
    switch (kind) {
        case MeshKind::Box:
            // The caster box stays empty, so whoever asks for it must handle a mesh without
            // indices.
            if (detail != MeshDetail::Caster) AddBox(b);
            break;
        case MeshKind::RoundedBox: AddSlab(b, Vec3(0.5f), 0.13f, 0.13f, n(3, 2, 1), n(3, 2, 1)); break;
        case MeshKind::Tile: AddSlab(b, {0.5f, 0.05f, 0.5f}, 0.17f, 0.035f, n(6, 4, 2), n(3, 2, 1)); break;
        // The game's cylinders are thin (masts, the rope's coil): 24 sides are round there.
        case MeshKind::Cylinder: AddSlab(b, Vec3(0.5f), 0.5f, 0.04f, n(6, 6, 3), n(2, 2, 1)); break;
        case MeshKind::Sphere: AddSphere(b, 0.5f, n(32, 20, 16), n(20, 12, 10)); break;
        case MeshKind::Capsule: AddSlab(b, {0.25f, 0.5f, 0.25f}, 0.25f, 0.25f, n(5, 3, 3), n(5, 3, 3)); break;
    }
    return mesh;
}

}  // namespace engine::gl
