/*
 * Owns two framebuffers, one for the scene and one for the finished frame, and moves pixels
 * between them, the window and memory. Ensure has to succeed before the others are useful: it
 * builds both for one size and sample count, and keeps them until either changes. A multisampled
 * scene reaches the output through Resolve, while a single-sample one is left as a texture for a
 * pass drawn by the caller. BlitToScreen and Read take only the output, so it must be filled
 * first.
 */
#include "platform/render/gl/render_target.h"

#include <algorithm>
#include <cstring>

namespace engine::gl {

RenderTarget::~RenderTarget() { Release(); }

// Works on a partly built target too, since GL ignores the name 0 when deleting. The context that
// made the objects must still be current, also when the destructor runs. Resetting the size and
// samples makes the next Ensure build afresh.
void RenderTarget::Release() {
    GLuint framebuffers[] = {_sceneFbo, _outputFbo};
    glDeleteFramebuffers(2, framebuffers);
    GLuint renderbuffers[] = {_msaaColor, _sceneDepth};
    glDeleteRenderbuffers(2, renderbuffers);
    GLuint textures[] = {_sceneColor, _outputColor};
    glDeleteTextures(2, textures);
    _sceneFbo = _outputFbo = _msaaColor = _sceneDepth = _outputColor = _sceneColor = 0;
    _width = _height = 0;
    _samples = -1;
}

bool RenderTarget::Ensure(int width, int height, int samples) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Clamped before the comparison below, so a request for 8 where the driver allows 4 becomes 4
    // each time and does not rebuild every frame.
    samples = std::clamp(samples, 0, static_cast<int>(maxSamples));
    // One sample and none mean the same here; folding them together avoids a rebuild when a caller
    // switches between the two.
    if (samples == 1) samples = 0;
    if (width == _width && height == _height && samples == _samples && _sceneFbo) return true;
    Release();
    _width = width;
    _height = height;
    // Must be set before the branch below, because multisampled() reads it.
    _samples = samples;

    glGenFramebuffers(1, &_sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
    glGenRenderbuffers(1, &_sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, _sceneDepth);
    if (multisampled()) {
        glGenRenderbuffers(1, &_msaaColor);
        glBindRenderbuffer(GL_RENDERBUFFER, _msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _msaaColor);
        glBindRenderbuffer(GL_RENDERBUFFER, _sceneDepth);
        // Depth takes the same sample count as colour, or the framebuffer would be incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    } else {
        glGenTextures(1, &_sceneColor);
        glBindTexture(GL_TEXTURE_2D, _sceneColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // GL's default minifying filter expects mipmaps; with only level 0 present, the texture
        // would be incomplete without this.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _sceneColor, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, _sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _sceneDepth);
    // Checks the framebuffer bound now, so it has to come before the output's is bound.
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    // A texture, so the window can be given the frame by a plain copy pass (outputTexture).
    glGenTextures(1, &_outputColor);
    glBindTexture(GL_TEXTURE_2D, _outputColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Nearest is enough for a copy pass that maps texels to pixels one to one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &_outputFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _outputFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _outputColor, 0);
    // Single-sample, the smoothing pass marks edges in a depth buffer; the scene's is done with
    // by then.
    if (!multisampled()) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _sceneDepth);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A failed build leaves no half-made objects and no remembered size, so the next call tries
    // again instead of returning early.
    if (!ok) Release();
    return ok;
}

void RenderTarget::BindScene() const {
    glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
    glViewport(0, 0, _width, _height);
}

void RenderTarget::BindOutput() const {
    glBindFramebuffer(GL_FRAMEBUFFER, _outputFbo);
    glViewport(0, 0, _width, _height);
}

// The rectangles are equal because a multisampled blit cannot scale. Depth is left behind, and the
// window's framebuffer is bound afterwards.
void RenderTarget::Resolve() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _outputFbo);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::BlitToScreen(int screenWidth, int screenHeight) const {
    if (!_outputFbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _outputFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    bool same = screenWidth == _width && screenHeight == _height;
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, screenWidth, screenHeight, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns false without touching the arguments when there is no output; after a GL error it also
// returns false, but the arguments have been overwritten.
bool RenderTarget::Read(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    if (!_outputFbo) return false;
    while (glGetError() != GL_NO_ERROR) {
    }  // only this read's errors count
    width = _width;
    height = _height;
    std::size_t row = static_cast<std::size_t>(_width) * 4;
    std::vector<std::uint8_t> flipped(row * static_cast<std::size_t>(_height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _outputFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL's rows run bottom up; images run top down.
    rgba.resize(flipped.size());
    // With a height of 3, image row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < _height; ++y) {
        std::memcpy(rgba.data() + static_cast<std::size_t>(y) * row,
                    flipped.data() + static_cast<std::size_t>(_height - 1 - y) * row, row);
    }
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine::gl
