#pragma once
// Every vertex and instance layout, declared once: the renderer binds its buffers from these
// tables and the shader sources declare their inputs from them, so a location, a size or an
// offset cannot differ between the two.
#include <cstddef>
#include <span>
#include <string>

#include "platform/render/gl/draw_list.h"
#include "platform/render/gl/mesh_builder.h"
#include "platform/render/gl/overlay.h"
#include "platform/render/gl/ui_batch.h"

namespace engine::gl {

struct Attribute {
    int location;
    int components;      // floats, 1 to 4
    std::size_t offset;  // bytes from the start of the vertex or instance
    const char* name;    // as the shader reads it
};
using Layout = std::span<const Attribute>;

inline constexpr std::size_t kColumn = sizeof(Vec4);  // a matrix goes in as four columns

inline constexpr Attribute kMeshVertexLayout[] = {
    {0, 3, offsetof(MeshVertex, position), "a_position"},
    {1, 3, offsetof(MeshVertex, normal), "a_normal"},
    {2, 1, offsetof(MeshVertex, slot), "a_slot"},
};
// Per instance, after the mesh vertex's locations.
inline constexpr Attribute kMeshInstanceLayout[] = {
    {3, 4, offsetof(MeshInstance, model) + 0 * kColumn, "i_model0"},
    {4, 4, offsetof(MeshInstance, model) + 1 * kColumn, "i_model1"},
    {5, 4, offsetof(MeshInstance, model) + 2 * kColumn, "i_model2"},
    {6, 4, offsetof(MeshInstance, model) + 3 * kColumn, "i_model3"},
    {7, 4, offsetof(MeshInstance, color), "i_color"},
    {8, 4, offsetof(MeshInstance, trim), "i_trim"},
    {9, 4, offsetof(MeshInstance, params), "i_params"},
};
inline constexpr Attribute kSpriteInstanceLayout[] = {
    {3, 4, offsetof(SpriteInstance, model) + 0 * kColumn, "i_model0"},
    {4, 4, offsetof(SpriteInstance, model) + 1 * kColumn, "i_model1"},
    {5, 4, offsetof(SpriteInstance, model) + 2 * kColumn, "i_model2"},
    {6, 4, offsetof(SpriteInstance, model) + 3 * kColumn, "i_model3"},
    {7, 4, offsetof(SpriteInstance, color), "i_color"},
    {8, 4, offsetof(SpriteInstance, params), "i_params"},
};
inline constexpr Attribute kOverlayLayout[] = {
    {0, 3, offsetof(OverlayVertex, position), "a_position"},
    {1, 2, offsetof(OverlayVertex, uv), "a_uv"},
    {2, 4, offsetof(OverlayVertex, color), "a_color"},
};
// Per instance, one a particle.
inline constexpr Attribute kParticleLayout[] = {
    {0, 4, offsetof(ParticleInstance, position), "i_position"},
    {1, 4, offsetof(ParticleInstance, color), "i_color"},
    {2, 4, offsetof(ParticleInstance, params), "i_params"},
};
inline constexpr Attribute kUiLayout[] = {
    {0, 4, offsetof(UiVertex, position), "a_position"},
    {1, 4, offsetof(UiVertex, color), "a_color"},
    {2, 4, offsetof(UiVertex, shape), "a_shape"},
    {3, 4, offsetof(UiVertex, fill), "a_fill"},
    {4, 4, offsetof(UiVertex, outline), "a_outline"},
    {5, 4, offsetof(UiVertex, clip), "a_clip"},
};
// The icon painter's quads: xy clip space, zw icon units.
inline constexpr Attribute kIconPainterLayout[] = {{0, 4, 0, "a_position"}};

// The layout as GLSL input declarations.
inline std::string Inputs(Layout layout) {
    static constexpr const char* kTypes[] = {"float", "vec2", "vec3", "vec4"};
    std::string out;
    for (const Attribute& a : layout) {
        out += "layout(location = " + std::to_string(a.location) + ") in " + kTypes[a.components - 1] + " " + a.name + ";\n";
    }
    return out;
}

}  // namespace engine::gl
