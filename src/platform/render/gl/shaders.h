#pragma once
// GLSL sources of the renderer's programs, without the version line (Program adds it).
// Written to the common subset of GLSL 3.30 core and GLSL ES 3.00.
#include <string>

namespace engine::gl::shaders {

// Attribute locations shared by the C++ side and the sources.
inline constexpr int kPosition = 0, kNormal = 1, kSlot = 2;
inline constexpr int kInstanceModel = 3;  // four columns: 3..6
inline constexpr int kInstanceColor = 7, kInstanceTrim = 8, kInstanceParams = 9;
inline constexpr int kOverlayPosition = 0, kOverlayUv = 1, kOverlayColor = 2;
inline constexpr int kParticlePosition = 0, kParticleColor = 1, kParticleParams = 2;  // per instance
inline constexpr int kUiAttributeCount = 6;  // vec4s of UiVertex, locations 0..5
// An icon cell spans -kIconSpan..kIconSpan of icon units; the drawing keeps inside -1..1, so
// every cell has an empty border and smaller mip levels never mix in a neighbour.
inline constexpr float kIconSpan = 1.16f;
// How a particle looks (ParticleInstance params.x).
enum ParticleLook { kConfetti = 0, kSmoke = 1, kSpark = 2 };

// What the mesh shader paints on a surface; one program each.
enum Surface { kPlain = 0, kWater = 1, kRoad = 2, kQuay = 3, kCoin = 4, kSurfaceCount = 5 };

std::string MeshVertex(int surface);
std::string MeshFragment(int surface);
std::string ShadowVertex();
std::string ShadowFragment();
std::string SpriteVertex();
std::string SpriteFragment();
std::string SkyVertex();
std::string SkyFragment();
std::string OverlayVertex();
std::string LineFragment();
std::string TextFragment();
std::string SmoothFragment();  // with SkyVertex: a full-screen pass
std::string PresentFragment();  // with SkyVertex: the output, texel for texel, onto the window
std::string ParticleVertex();
std::string ParticleFragment();
// The interface (ui_shaders.cpp).
std::string UiVertex();
std::string UiFragment();
std::string IconVertex();
std::string IconFragment();

}  // namespace engine::gl::shaders
