/*
 * Fills two textures, a base colour and a tint weight, with a grid of icons at the cell size the
 * screen wants. Ensure picks that size and, when it differs from the current one, Paint either
 * uploads stored mipmap levels or draws the icons through a framebuffer, filters the levels and
 * stores them. Init has to come before Ensure, since painting uses the GL names it makes.
 * LoadCached and SaveCached share one blob layout and one key, so a change to either must be made
 * in both.
 */
#include "platform/render/gl/icon_atlas.h"

#include <algorithm>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/render/gl/baked_cache.h"
#include "platform/render/gl/shaders.h"
#include "platform/render/gl/vertex_layouts.h"

namespace engine::gl {
namespace {

// Leaves the texture bound. Only level 0 is allocated here, while the minifying filter samples
// mipmaps, so the caller must supply the remaining levels before the texture is complete. Null
// pixels leave the contents undefined until they are drawn or uploaded.
void Storage(GLuint texture, GLenum internalFormat, GLenum format, int width, int height,
             const std::uint8_t* pixels = nullptr) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

IconAtlas::~IconAtlas() {
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    GLuint textures[] = {_base, _tint};
    glDeleteTextures(2, textures);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_vbo) glDeleteBuffers(1, &_vbo);
}

// The count sets rows(), and with it the atlas height and the cache key. Once the painter is
// built, BuildPainter returns early, so a later fragment would not be compiled.
void IconAtlas::SetIcons(std::string painterFragment, int count) {
    _painterFragment = std::move(painterFragment);
    _count = count;
}

bool IconAtlas::Init(std::string& error) {
    // Without a cache the painter is needed at once: build it now, so its errors stop the start.
    if (_cacheFolder.empty() && !BuildPainter(error)) return false;
    glGenFramebuffers(1, &_fbo);
    glGenTextures(1, &_base);
    glGenTextures(1, &_tint);
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    for (const Attribute& a : kIconPainterLayout) {
        glEnableVertexAttribArray(static_cast<GLuint>(a.location));
        // The vertex array records the buffer bound at this call, so _vbo must be bound first. The
        // stride is one Vec4 because each corner packs its clip position and its drawing
        // coordinate together.
        glVertexAttribPointer(static_cast<GLuint>(a.location), a.components, GL_FLOAT, GL_FALSE, sizeof(Vec4),
                              reinterpret_cast<const void*>(a.offset));
    }
    glBindVertexArray(0);
    return true;
}

int IconAtlas::CellSizeFor(int screenHeight) {
    // The largest icon of a portrait layout spans about a sixth of the screen's height.
    int wanted = (std::max(screenHeight, 1) / 6 + 31) / 32 * 32;
    // The line above rounds a sixth of the height up to a multiple of 32: 1080 gives 180, then
    // 192. Both limits are multiples of 32 too, so clamping keeps that rule; zero or negative
    // heights end at 96.
    return std::clamp(wanted, 96, 512);
}

void IconAtlas::Ensure(int screenHeight) {
    int cell = CellSizeFor(screenHeight);
    // _cell starts at 0 and a wanted size is at least 96, so the first call paints.
    if (cell != _cell) Paint(cell);
}

std::uint64_t IconAtlas::CacheKey(int cell) const {
    // Each hash seeds the next, so the final key depends on every input and on their order.
    std::uint64_t key = Fnv1a(shaders::IconVertex() + _painterFragment);
    const int layout[] = {cell, kColumns, rows(), _count};
    key = Fnv1a(layout, sizeof layout, key);
    for (GLenum name : {GL_RENDERER, GL_VERSION}) {
        const auto* text = reinterpret_cast<const char*>(glGetString(name));
        // glGetString can return null, from which a std::string must not be constructed.
        key = Fnv1a(text ? std::string(text) : std::string(), key);
    }
    return key;
}

// The cache holds every mipmap level, base then tint, so a start uploads them as they are
// rather than have the driver filter them again (slow on a software renderer). Reading
// textures back needs desktop GL; elsewhere the atlas is painted every run.
#if !QUAYSIDE_GL_ES
namespace {
std::string CacheFile(const std::string& folder, int cell) {
    return folder + "/icon-atlas-" + std::to_string(cell) + ".bin";
}
int LevelCount(int width, int height) {
    // The OR has the same top bit as the larger side, so the count runs until both sides reach 1.
    // For 1152 x 768 that is 11 levels, the last being 1152 >> 10 = 1 wide.
    int levels = 1;
    while ((width | height) >> levels) ++levels;
    return levels;
}
std::size_t LevelPixels(int width, int height, int level) {
    // The shorter side shifts down to 0 before the longer one is done; GL keeps such a side at 1.
    return static_cast<std::size_t>(std::max(1, width >> level)) * static_cast<std::size_t>(std::max(1, height >> level));
}
}  // namespace
#endif

bool IconAtlas::LoadCached(int cell) {
#if QUAYSIDE_GL_ES
    (void)cell;
    return false;
#else
    if (_cacheFolder.empty()) return false;
    auto blob = ReadBaked(CacheFile(_cacheFolder, cell), CacheKey(cell));
    int width = cell * kColumns, height = cell * rows(), levels = LevelCount(width, height);
    std::size_t expected = 0;
    // Five bytes per pixel: four for the RGBA base and one for the tint.
    for (int level = 0; level < levels; ++level) expected += LevelPixels(width, height, level) * 5;
    // The exact size match keeps the pointer walk below inside the blob.
    if (!blob || blob->size() != expected) return false;
    // Tint rows are tightly packed bytes. The default alignment of 4 would expect padding wherever
    // a level's width is not a multiple of 4, such as 18, and would skew the rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    Storage(_base, GL_RGBA8, GL_RGBA, width, height);
    Storage(_tint, GL_R8, GL_RED, width, height);
    const std::uint8_t* at = blob->data();
    for (int level = 0; level < levels; ++level) {
        int w = std::max(1, width >> level), h = std::max(1, height >> level);
        std::size_t pixels = LevelPixels(width, height, level);
        glBindTexture(GL_TEXTURE_2D, _base);
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, at);
        glBindTexture(GL_TEXTURE_2D, _tint);
        glTexImage2D(GL_TEXTURE_2D, level, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, at + pixels * 4);
        at += pixels * 5;
    }
    return true;
#endif
}

void IconAtlas::SaveCached(int cell) {
#if QUAYSIDE_GL_ES
    (void)cell;
#else
    if (_cacheFolder.empty()) return;
    int width = cell * kColumns, height = cell * rows(), levels = LevelCount(width, height);
    std::vector<std::uint8_t> blob;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int level = 0; level < levels; ++level) {
        // The old size is taken before the resize, as the offset where this level's base starts;
        // its tint follows after pixels * 4 bytes.
        std::size_t pixels = LevelPixels(width, height, level), at = blob.size();
        blob.resize(at + pixels * 5);
        glBindTexture(GL_TEXTURE_2D, _base);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, blob.data() + at);
        glBindTexture(GL_TEXTURE_2D, _tint);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RED, GL_UNSIGNED_BYTE, blob.data() + at + pixels * 4);
    }
    // An error still pending from earlier GL calls also prevents the write, so a doubtful readback
    // is not kept for later runs.
    if (glGetError() == GL_NO_ERROR) WriteBaked(CacheFile(_cacheFolder, cell), CacheKey(cell), blob);
#endif
}

void IconAtlas::Paint(int cell) {
    // Recorded before painting, so Ensure does not repeat the work on each call at this size, even
    // if the painter fails to build.
    _cell = cell;
    _fromCache = LoadCached(cell);
    if (!_fromCache) {
        PaintOnGpu(cell);
        // Only level 0 has been drawn; a cached atlas skips this because its file carries the
        // filtered levels.
        for (GLuint texture : {_base, _tint}) {
            glBindTexture(GL_TEXTURE_2D, texture);
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        SaveCached(cell);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

bool IconAtlas::BuildPainter(std::string& error) {
    if (_painterBuilt) return true;
    // A failed build leaves the flag false, so the next painting tries again.
    _painterBuilt = _painter.Build("icon painter", shaders::IconVertex(), _painterFragment, error);
    return _painterBuilt;
}

void IconAtlas::PaintOnGpu(int cell) {
    int width = cell * kColumns, height = cell * rows();
    // With a cache the painter is built only when a painting is wanted (its program is large).
    std::string error;
    if (!BuildPainter(error)) {
        Log::Error("renderer: " + error + "; the icons stay blank");
        return;
    }
    Storage(_base, GL_RGBA8, GL_RGBA, width, height);
    Storage(_tint, GL_R8, GL_RED, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _base, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, _tint, 0);
    const GLenum targets[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(2, targets);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    // The painter's output must land in the textures unchanged; blending would mix it with the
    // cleared background.
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // Cells after the last icon in an unfinished row keep this transparent zero.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    // One quad per icon, so each cell runs only its own drawing.
    _painter.Use();
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    for (int i = 0; i < _count; ++i) {
        // Clip-space corners of the cell, row 0 at the bottom, which is v = 0 in the texture. With
        // 24 icons in 4 rows, icon 8 is column 2, row 1: x0 = -1/3, y0 = -0.5.
        float x0 = static_cast<float>(i % kColumns) / kColumns * 2.0f - 1.0f;
        float y0 = static_cast<float>(i / kColumns) / static_cast<float>(rows()) * 2.0f - 1.0f;
        float x1 = x0 + 2.0f / kColumns, y1 = y0 + 2.0f / static_cast<float>(rows());
        constexpr float s = shaders::kIconSpan;
        const Vec4 quad[4] = {{x0, y0, -s, -s}, {x1, y0, s, -s}, {x0, y1, -s, s}, {x1, y1, s, s}};
        // Fresh storage for each quad lets draws already queued keep their own corners.
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
        _painter.Set("u_icon", i);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine::gl
