#pragma once
// The one place that picks the GL headers and the shader dialect. Desktop builds use a
// GL 3.3 core context; the shaders stay inside what GLES 3.0 also accepts, so a web build
// only swaps this header's choices.
#if defined(__EMSCRIPTEN__) || defined(QUAYSIDE_GLES)
#include <GLES3/gl3.h>
#define QUAYSIDE_GL_ES 1
#else
// glvnd's libGL exports every core entry point, so no loader is needed on Linux.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#define QUAYSIDE_GL_ES 0
#endif

namespace engine::gl {

// Prepended to every shader source.
#if QUAYSIDE_GL_ES
inline constexpr const char* kShaderHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"  // the fragment default is lowp: distance fields would band
    "precision highp sampler2DShadow;\n";
#else
inline constexpr const char* kShaderHeader = "#version 330 core\n";
#endif

}  // namespace engine::gl
