#pragma once
// What a game gives the renderer to look like itself: its own mesh shapes and the paint on
// their surfaces, the icons of its interface and the marks its world sprites show. Without
// one the renderer draws the built-in shapes, plain sprites and plain interface rectangles.
//
// The GLSL pieces are written to the common subset of GLSL 3.30 core and GLSL ES 3.00, like
// the renderer's own programs (shaders.h says what each piece can use).
#include <string>
#include <vector>

#include "platform/render/gl/mesh_builder.h"

namespace engine::gl {

// Paint on a mesh's surface; each surface is a program of its own.
struct SurfaceLook {
    std::string name;
    // The vertex stage, optional: defines `void LookVertex(inout vec4 world, inout vec3 normal,
    // inout vec4 color)`, run after the model transform.
    std::string vertex;
    // The pixel stage, optional: defines `vec3 Paint(vec3 albedo, inout float smoothness)`.
    std::string paint;
    // Lit at the vertices by `vertex` (which may then call Shade and Fog): its pixels only
    // pass the colour on. For surfaces that cover much of the screen with gentle shading.
    bool litAtVertices = false;
};

// A mesh shape of the game's own: MeshKind GameMesh(i) draws RenderLook::meshes[i].
struct MeshLook {
    std::string name;
    MeshData mesh;
    int surface = -1;  // an index into RenderLook::surfaces; -1 the plain lit surface
    bool castsShadows = true;
    // The ground under everything (a floor, a lawn): drawn after the other shapes, so the
    // depth test skips the pixels they cover instead of shading them twice (but see
    // RenderSettings::unshadowedFirst).
    bool background = false;
    // Casts, but the shadow map is sized to the other casters: a ground slab's shadow matters
    // only where it falls on what stands on or beside it.
    bool ground = false;
    // Optional: a coarser shape of the same outline that the shadow map draws instead.
    MeshData casterMesh{};
};

// An interface icon, painted once into the icon atlas.
struct IconLook {
    std::vector<std::string> names;  // the Image sprite names that show it
    std::string paint;               // GLSL statements painting the icon at `vec2 p` (-1..1, y up)
};

// A mark a world sprite can show: a distance, negative inside, in a -1..1 square with +y
// away from the camera.
struct MarkLook {
    std::string name;      // the sprite name
    std::string distance;  // GLSL statements returning the distance at `vec2 p`
};

struct RenderLook {
    std::vector<MeshLook> meshes;
    std::vector<SurfaceLook> surfaces;
    std::string iconLibrary;  // GLSL functions the icon painters share
    std::vector<IconLook> icons;
    std::string markLibrary;  // GLSL functions the marks share
    std::vector<MarkLook> marks;
};

}  // namespace engine::gl
