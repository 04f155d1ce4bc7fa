#pragma once
// GLSL sources of the renderer's programs, without the version line (Program adds it).
// Written to the common subset of GLSL 3.30 core and GLSL ES 3.00.
#include <string>

namespace engine::gl {
struct RenderLook;
struct SurfaceLook;
}

namespace engine::gl::shaders {

// The vertex inputs are declared once, in vertex_layouts.h.
// UiShape values from this on are the look's icons (RenderLook::icons, in atlas order).
inline constexpr int kFirstIcon = 10;
// An icon cell spans -kIconSpan..kIconSpan of icon units; the drawing keeps inside -1..1, so
// every cell has an empty border and smaller mip levels never mix in a neighbour.
inline constexpr float kIconSpan = 1.16f;
// How a particle looks (ParticleInstance params.x).
enum ParticleLook { kConfetti = 0, kSmoke = 1, kSpark = 2 };

// Sprite shapes from this on are the look's marks (RenderLook::marks, in order).
inline constexpr int kFirstMark = 10;

// A mesh program: the plain lit surface, or a look's (render_look.h).
std::string MeshVertex(const SurfaceLook* look);
// The lit programs filter the shadow map with one tap or two (ShadowAt, shaders.cpp).
std::string MeshFragment(const SurfaceLook* look, int shadowTaps);
std::string ShadowVertex();
std::string ShadowFragment();
std::string SpriteVertex();
std::string SpriteFragment(const RenderLook& look, int shadowTaps);
// A triangle over the whole screen, on the far plane or halfway.
std::string SkyVertex(bool farPlane = true);
std::string SkyFragment();
std::string OverlayVertex();
std::string LineFragment();
std::string TextFragment();
std::string SmoothFragment();  // with SkyVertex: a full-screen pass (halfway, after the next)
std::string SmoothFlatFragment();  // with SkyVertex, before it where the target has depth
std::string PresentFragment();  // with SkyVertex: the output, texel for texel, onto the window
std::string ParticleVertex();
std::string ParticleFragment();
// The interface (ui_shaders.cpp).
std::string UiVertex();
std::string UiFragment();
std::string IconVertex();
std::string IconFragment(const RenderLook& look);  // paints the look's icons

}  // namespace engine::gl::shaders
