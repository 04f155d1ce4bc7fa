#pragma once
// The offscreen frame the renderer draws into, and the output that the window shows and
// screenshots read. Two ways to smooth edges:
//   multisampled  the scene and the interface draw into a multisampled colour and depth
//                 buffer, resolved into the output (cheap on GPUs, phones' tilers above all)
//   single        the scene draws into a plain texture with depth, which the renderer's
//                 smoothing pass (FXAA) copies into the output; the interface then draws
//                 straight into the output (a software renderer shades every sample, so
//                 multisampling would cost it twice the frame). The output shares the
//                 scene's depth buffer, which the smoothing pass uses to mark edges.
#include <cstdint>
#include <vector>

#include "platform/render/gl/gl_compat.h"

namespace engine::gl {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Recreates the buffers when the size or the samples change (samples 0 or 1: single);
    // false if the driver refuses them.
    bool Ensure(int width, int height, int samples);
    bool multisampled() const { return _samples > 1; }
    void BindScene() const;
    GLuint sceneTexture() const { return _sceneColor; }  // single only
    void BindOutput() const;
    void Resolve() const;  // multisampled only: the scene buffer into the output
    // Onto the window's framebuffer, scaled if the sizes differ.
    void BlitToScreen(int screenWidth, int screenHeight) const;
    GLuint outputTexture() const { return _outputColor; }
    // The output as RGBA rows, top row first.
    bool Read(std::vector<std::uint8_t>& rgba, int& width, int& height) const;

    int width() const { return _width; }
    int height() const { return _height; }
    int samples() const { return _samples; }

private:
    void Release();

    int _width = 0, _height = 0, _samples = -1;
    GLuint _sceneFbo = 0, _sceneDepth = 0;
    GLuint _msaaColor = 0;   // multisampled: a renderbuffer
    GLuint _sceneColor = 0;  // single: a texture the smoothing pass reads
    GLuint _outputFbo = 0, _outputColor = 0;  // the output: a texture
};

}  // namespace engine::gl
