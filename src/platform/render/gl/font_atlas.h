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

namespace engine::gl {

class FontAtlas {
public:
    // The fonts tried in order: the rounded game font, then a plain fallback.
    static std::vector<std::string> DefaultFontPaths();

    // Bakes the first font that loads; false when none does.
    bool Load(const std::vector<std::string>& paths);
    const std::string& path() const { return _path; }

    int width() const { return _width; }
    int height() const { return _height; }
    const std::vector<std::uint8_t>& pixels() const { return _pixels; }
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

private:
    struct Glyph {
        Vec2 offset{0.0f}, size{0.0f};  // baked pixels, y up from the baseline
        Vec2 uv0{0.0f}, uv1{0.0f};
        float advance = 0.0f;
    };
    const Glyph* Find(char32_t c) const;

    std::string _path;
    int _width = 0, _height = 0;
    std::vector<std::uint8_t> _pixels;
    std::unordered_map<char32_t, Glyph> _glyphs;
    float _lineHeight = 1.0f, _ascent = 0.0f, _descent = 0.0f;  // baked pixels
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine::gl
