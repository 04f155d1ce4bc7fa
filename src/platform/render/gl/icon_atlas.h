#pragma once
// The interface's icons, painted once by the GPU from the look's vector drawings into an atlas
// of square cells, so the per-frame UI program only samples them. Two layers: the base colour
// (premultiplied, with coverage) and the weight of the Image's own colour, so one baked icon
// shows gold, white or grey as its Image says. Repainted at a larger cell size when the screen
// grows, so icons stay sharp at every window size.
//
// Needs a current GL context for its whole life.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/render/gl/gl_compat.h"
#include "platform/render/gl/shader.h"

namespace engine::gl {

class IconAtlas {
public:
    static constexpr int kColumns = 6;

    IconAtlas() = default;
    ~IconAtlas();
    IconAtlas(const IconAtlas&) = delete;
    IconAtlas& operator=(const IconAtlas&) = delete;

    // The painter's program (shaders::IconFragment) and how many icons it paints; before Init.
    void SetIcons(std::string painterFragment, int count);
    bool Init(std::string& error);
    // Where painted atlases are kept (one file per cell size), keyed by the painter's shader
    // text and the GL renderer, so a changed icon repaints by itself; empty keeps none. Set
    // before Init: with a cache the painter program is built only when a painting is needed.
    void SetCacheFolder(std::string folder) { _cacheFolder = std::move(folder); }
    // Repaints when a screen this tall wants a different cell size; leaves the GL state it
    // found (framebuffer, viewport, program) to the caller to set again.
    void Ensure(int screenHeight);
    // Pixels per icon cell a screen of this height is painted at (a multiple of 32).
    static int CellSizeFor(int screenHeight);

    GLuint base() const { return _base; }
    GLuint tint() const { return _tint; }
    int cellSize() const { return _cell; }
    int rows() const { return std::max(1, (_count + kColumns - 1) / kColumns); }
    bool fromCache() const { return _fromCache; }

private:
    void Paint(int cell);
    void PaintOnGpu(int cell);
    bool BuildPainter(std::string& error);
    std::uint64_t CacheKey(int cell) const;
    bool LoadCached(int cell);
    void SaveCached(int cell);

    Program _painter;
    GLuint _fbo = 0, _base = 0, _tint = 0, _vao = 0, _vbo = 0;
    int _cell = 0;
    std::string _cacheFolder;
    std::string _painterFragment;
    int _count = 0;
    bool _fromCache = false;
    bool _painterBuilt = false;
};

}  // namespace engine::gl
