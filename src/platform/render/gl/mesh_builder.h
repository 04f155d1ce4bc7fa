#pragma once
// The built-in shapes as triangle lists, made once on the CPU, and the builder a game's own
// shapes are made with. Everything here is plain data so the shapes can be checked without a
// GL context.
//
// Every shape fits the unit box [-0.5, 0.5]^3 at scale 1, centred on the origin; the object's
// scale gives it its size:
//   Box, RoundedBox  the full unit box (RoundedBox with softly rounded edges and corners)
//   Tile             a flat rounded tile, 0.1 thick
//   Cylinder         axis along y, diameter 1, height 1
//   Sphere           diameter 1
//   Capsule          axis along y, diameter 0.5, height 1
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/renderers.h"

namespace engine::gl {

// Which material a vertex takes its colour from.
enum class Slot : std::uint8_t {
    Main = 0,   // sharedMaterials[0]
    Trim = 1,   // sharedMaterials[1], else the main colour
    Light = 2,  // the main colour, lightened
};

struct MeshVertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    float slot = 0.0f;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, outward faces wound the same way
};

// How finely a built-in shape is made.
enum class MeshDetail {
    // Round enough for a shape a hundred pixels across on a phone's full-size frame.
    Full,
    // Fewer segments, as round in a 540 x 960 frame, where the game's shapes are a few dozen
    // pixels across and the full detail's finest triangles a pixel or two: what a software
    // renderer draws, which sets up every triangle on one thread and shades at least a 4 x 4
    // block for each, however small.
    Reduced,
    // The shadow map's only: a shadow's soft edge a few texels long does not show the
    // difference, and the light's pass sets up every caster triangle too. Empty where the
    // shape is as coarse already (the box).
    Caster,
};

// A built-in shape (kind below kBuiltInMeshCount; others come empty).
MeshData BuildMesh(MeshKind kind, MeshDetail detail = MeshDetail::Full);

inline constexpr float kPi = 3.14159265358979f;

// Appends triangles so that cross(b - a, c - a) points outward, judged by the vertex normals;
// generators then never have to get the index order right by hand. Slivers are dropped: the
// swept corners of a fully rounded outline collapse to points.
class MeshBuilder {
public:
    explicit MeshBuilder(MeshData& mesh) : _mesh(mesh) {}

    std::uint32_t Vertex(const Vec3& p, const Vec3& n, Slot slot);
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // Joins two rings of equal length (closed loops when wrap is set) with quads.
    void Strip(const std::vector<std::uint32_t>& r0, const std::vector<std::uint32_t>& r1, bool wrap);
    void Fan(std::uint32_t centre, const std::vector<std::uint32_t>& ring);

    MeshData& mesh() { return _mesh; }

private:
    MeshData& _mesh;
};

// A slab: a rounded-rectangle outline swept with a bevel of radius `bevel` on its top and
// bottom edges, capped flat. With bevel == corner radius the corners become sphere patches
// (a rounded box); with a circular outline it is a cylinder; with both, a capsule.
void AddSlab(MeshBuilder& b, Vec3 half, float cornerRadius, float bevel, int cornerSegments, int bevelSegments,
             Slot slot = Slot::Main);
// Turns a shape made lying in the x-z plane to stand facing -z and +z.
void RotateToFaceZ(MeshData& mesh);

}  // namespace engine::gl
