#pragma once
// The offscreen frame: a multisampled colour and depth target the scene draws into, resolved
// into a plain colour target that the window shows and screenshots read.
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

    // Recreates the buffers when the size changes; false if the driver refuses them.
    bool Ensure(int width, int height, int samples);
    void BindForDrawing() const;
    void Resolve() const;
    // Onto the window's framebuffer, scaled if the sizes differ.
    void BlitToScreen(int screenWidth, int screenHeight) const;
    // The resolved frame as RGBA rows, top row first.
    bool Read(std::vector<std::uint8_t>& rgba, int& width, int& height) const;

    int width() const { return _width; }
    int height() const { return _height; }
    int samples() const { return _samples; }

private:
    void Release();

    int _width = 0, _height = 0, _samples = 0;
    GLuint _msaaFbo = 0, _msaaColor = 0, _msaaDepth = 0;
    GLuint _resolveFbo = 0, _resolveColor = 0;
};

}  // namespace engine::gl
