#pragma once
// How the harbour looks to the renderer: its shapes, the paint on their surfaces, the
// interface's icons and the colour symbols on the cubes. Given to gl::Renderer at start;
// the game's play never reads any of it.
#include <string>

#include "look/harbour_meshes.h"
#include "platform/render/gl/render_look.h"

namespace quayside::look {

engine::gl::RenderLook HarbourLook();

// The parts, each in its own file.
engine::gl::MeshData BuildLookMesh(LookMesh mesh);
// The coarser shape the shadow map draws instead (MeshLook::casterMesh); empty where the
// shape is coarse enough already.
engine::gl::MeshData BuildLookCasterMesh(LookMesh mesh);
std::vector<engine::gl::SurfaceLook> HarbourSurfaces();  // look_surfaces.cpp, by SurfaceOf's numbers
std::string IconLibrary();                               // look_icons.cpp
std::vector<engine::gl::IconLook> HarbourIcons();
std::string MarkLibrary();                               // look_marks.cpp
std::vector<engine::gl::MarkLook> HarbourMarks();

}  // namespace quayside::look
