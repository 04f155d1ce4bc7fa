#pragma once
// The label font: glyphs baked once into a single-channel signed-distance atlas, so one
// texture draws labels crisply at any size and gives the outline for free. CPU only; the
// renderer uploads `pixels()`.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"

struct stbtt_fontinfo;

namespace engine::gl {

class FontAtlas {
public:
    // The fonts tried in order: the rounded game font, then a plain fallback.
    static std::vector<std::string> DefaultFontPaths();

    // Bakes the first font that loads; false when none does. With a cache file, a bake of
    // the same font file (by its bytes) and the same settings is read from it instead, and a
    // new bake is written there (baked_cache.h).
    bool Load(const std::vector<std::string>& paths, const std::string& cacheFile = "");
    const std::string& path() const { return _path; }
    bool fromCache() const { return _fromCache; }

    int width() const { return _width; }
    int height() const { return _height; }
    const std::vector<std::uint8_t>& pixels() const { return _pixels; }
    // Frees the pixels once they are uploaded (a MB the driver holds a copy of); the layout
    // needs only the glyphs.
    void ReleasePixels() { std::vector<std::uint8_t>().swap(_pixels); }
    // Baked pixels of field around each glyph: room for the outline the text shader draws.
    static constexpr int kPadding = 8;

    // A glyph quad in line-height units (y up, the block centred on the origin) and its
    // atlas rectangle in 0..1 texture coordinates (v down).
    struct Quad {
        Vec2 p0, p1;
        Vec2 uv0, uv1;
    };
    // Lines split at '\n', each centred horizontally, the block centred vertically.
    // Characters the atlas lacks draw as '?'.
    std::vector<Quad> Layout(std::string_view utf8) const;

    // The interface's layout: in line-height units, x from each line's start, y up from that
    // line's baseline. Lines break at '\n' and, when maxWidth is above 0, at the last space
    // that keeps the line within it (a single longer word keeps a line of its own). Each glyph
    // carries its code point index in the text, so per-character offsets find it.
    struct PlacedGlyph {
        Quad quad;
        int index = 0;
        int line = 0;
    };
    struct TextLines {
        std::vector<PlacedGlyph> glyphs;
        std::vector<float> widths;  // one per line
    };
    TextLines LayoutLines(std::string_view utf8, float maxWidth = 0.0f) const;
    // Line-height units: the first line's top above its baseline, and the last line's bottom
    // (negative) below its own.
    float ascent() const { return _ascent / _lineHeight; }
    float descent() const { return _descent / _lineHeight; }
    // How much the stored field (0..1) changes across one line height, for outline widths.
    float fieldPerLineHeight() const;

private:
    struct Glyph {
        Vec2 offset{0.0f}, size{0.0f};  // baked pixels, y up from the baseline
        Vec2 uv0{0.0f}, uv1{0.0f};
        float advance = 0.0f;
    };
    const Glyph* Find(char32_t c) const;
    void Bake(const stbtt_fontinfo& font);
    std::vector<std::uint8_t> Serialise() const;
    bool Deserialise(const std::vector<std::uint8_t>& blob);

    std::string _path;
    int _width = 0, _height = 0;
    std::vector<std::uint8_t> _pixels;
    std::unordered_map<char32_t, Glyph> _glyphs;
    float _lineHeight = 1.0f, _ascent = 0.0f, _descent = 0.0f;  // baked pixels
    bool _fromCache = false;
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine::gl
