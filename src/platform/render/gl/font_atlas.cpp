/*
 * Bakes a font's glyphs into one distance-field texture and lays out text as quads over it. Load
 * takes the first usable font and fills the atlas from the cache file or, failing that, through
 * Bake, whose result it then saves. Layout and LayoutLines decode UTF-8, look glyphs up through
 * Find and divide by the line height, so their output is in line heights and not in pixels. Both
 * return nothing until a font has been loaded.
 */
#include "platform/render/gl/font_atlas.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "platform/render/gl/baked_cache.h"

namespace engine::gl {
namespace {

constexpr float kBakePixels = 44.0f;  // glyph height in the atlas; the field keeps it sharp larger
constexpr int kAtlasSize = 1024;
constexpr std::uint64_t kCacheFormat = 1;  // raise when the bake or its layout changes
// The outline sits at 128 and the field drops to 0 at the padding's outer edge; a padding of 8,
// say, would give 16 steps per pixel.
constexpr float kDistanceScale = 128.0f / static_cast<float>(FontAtlas::kPadding);  // field steps per baked pixel

bool ReadFile(const std::string& path, std::vector<unsigned char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !bytes.empty();
}

// The order matters twice: it is part of the cache key, and if the atlas fills up the later
// characters are the ones dropped, so plain ASCII comes first.
std::vector<char32_t> BakedCharacters() {
    std::vector<char32_t> chars;
    for (char32_t c = 0x20; c < 0x7F; ++c) chars.push_back(c);
    for (char32_t c = 0xA0; c <= 0xFF; ++c) chars.push_back(c);
    for (char32_t c : {U'€', U'•', U'…', U'×', U'’', U'“', U'”'}) chars.push_back(c);
    return chars;
}

}  // namespace

std::vector<std::string> FontAtlas::DefaultFontPaths() {
#ifdef __EMSCRIPTEN__
    return {"/assets/fonts/Quicksand-Bold.ttf"};  // the browser build's data package
#endif
    return {"/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

// The font file is read even when the cache is used, because its bytes are part of the key.
// Returns false, with the atlas as it was, when none of the paths holds a usable font.
bool FontAtlas::Load(const std::vector<std::string>& paths, const std::string& cacheFile) {
    for (const std::string& candidate : paths) {
        std::vector<unsigned char> bytes;
        // The font info points into bytes rather than copying them, so bytes must outlive the call
        // to Bake.
        stbtt_fontinfo font;
        if (!ReadFile(candidate, bytes)) continue;
        int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&font, bytes.data(), offset)) continue;
        _path = candidate;
        // The key: the font's bytes and every setting of the bake.
        std::uint64_t key = Fnv1a(bytes.data(), bytes.size(), kFnvSeed ^ kCacheFormat);
        const float settings[] = {kBakePixels, static_cast<float>(kAtlasSize), static_cast<float>(kPadding), kDistanceScale};
        key = Fnv1a(settings, sizeof settings, key);
        std::vector<char32_t> chars = BakedCharacters();
        key = Fnv1a(chars.data(), chars.size() * sizeof(char32_t), key);
        if (!cacheFile.empty()) {
            // A blob that fails partway may already have replaced the metrics and some glyphs;
            // Bake sets those members afresh.
            if (auto blob = ReadBaked(cacheFile, key); blob && Deserialise(*blob)) {
                _fromCache = true;
                return true;
            }
        }
        _fromCache = false;
        Bake(font);
        // The result is ignored on purpose of use: a failed write means another bake at the next
        // start, while this atlas is complete.
        if (!cacheFile.empty()) WriteBaked(cacheFile, key, Serialise());
        return true;
    }
    return false;
}

void FontAtlas::Bake(const stbtt_fontinfo& font) {
    float scale = stbtt_ScaleForPixelHeight(&font, kBakePixels);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    _ascent = static_cast<float>(ascent) * scale;
    _descent = static_cast<float>(descent) * scale;
    // The descent is negative, so subtracting it adds: 800 - (-200) + 90 = 1090 font units, at a
    // scale of 0.044 about 48 pixels.
    _lineHeight = static_cast<float>(ascent - descent + gap) * scale;

    _width = _height = kAtlasSize;
    _pixels.assign(static_cast<std::size_t>(_width * _height), 0);
    _glyphs.clear();
    // Shelf packing: glyphs left to right, a new row when one does not fit.
    int x = 1, y = 1, rowHeight = 0;
    for (char32_t c : BakedCharacters()) {
        int glyphIndex = stbtt_FindGlyphIndex(&font, static_cast<int>(c));
        // Index 0 means the font lacks the character; leaving it out lets Find fall back to '?'.
        // The space is kept regardless, for its advance.
        if (glyphIndex == 0 && c != U' ') continue;
        Glyph g;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&font, glyphIndex, &advance, &bearing);
        g.advance = static_cast<float>(advance) * scale;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf = stbtt_GetGlyphSDF(&font, scale, glyphIndex, kPadding, 128, kDistanceScale, &w, &h, &xoff, &yoff);
        if (sdf) {
            // The extra 1 keeps an empty pixel between neighbours so that filtered sampling does
            // not pick up the next glyph. At x = 990 a glyph 40 wide needs 1031 of 1024 and starts
            // a new row.
            if (x + w + 1 > _width) {
                x = 1;
                y += rowHeight + 1;
                rowHeight = 0;
            }
            if (y + h + 1 > _height) {
                stbtt_FreeSDF(sdf, nullptr);
                break;  // the atlas is full; the rest draw as '?'
            }
            for (int row = 0; row < h; ++row) {
                std::copy_n(sdf + row * w, w, _pixels.begin() + (y + row) * _width + x);
            }
            stbtt_FreeSDF(sdf, nullptr);
            // The bitmap's offset counts downwards from the baseline and layout counts upwards, so
            // the bottom edge is negated: yoff -30 with h 38 puts it at -8, below the baseline.
            g.offset = {static_cast<float>(xoff), -static_cast<float>(yoff + h)};
            g.size = {static_cast<float>(w), static_cast<float>(h)};
            g.uv0 = {static_cast<float>(x) / static_cast<float>(_width), static_cast<float>(y) / static_cast<float>(_height)};
            g.uv1 = {static_cast<float>(x + w) / static_cast<float>(_width),
                     static_cast<float>(y + h) / static_cast<float>(_height)};
            x += w + 1;
            rowHeight = std::max(rowHeight, h);
        }
        // Reached without a bitmap too, as for the space, which then moves the pen and draws
        // nothing.
        _glyphs[c] = g;
    }
}

// Deserialise reads these values back in the same order and types. Glyphs go out as raw memory, so
// a change to the Glyph struct changes the blob, and the pixel count is not stored because width
// and height give it.
std::vector<std::uint8_t> FontAtlas::Serialise() const {
    BlobWriter out;
    out.Put(_width);
    out.Put(_height);
    out.Put(_lineHeight);
    out.Put(_ascent);
    out.Put(_descent);
    out.Put(static_cast<std::uint32_t>(_glyphs.size()));
    for (const auto& [c, g] : _glyphs) {
        out.Put(static_cast<std::uint32_t>(c));
        out.Put(g);
    }
    out.PutBytes(_pixels.data(), _pixels.size());
    return out.blob;
}

bool FontAtlas::Deserialise(const std::vector<std::uint8_t>& blob) {
    BlobReader in(blob);
    int width = 0, height = 0;
    std::uint32_t count = 0;
    // The dimensions and glyph count are checked before they size a buffer or drive the loop.
    if (!in.Get(width) || !in.Get(height) || width != kAtlasSize || height != kAtlasSize || !in.Get(_lineHeight) ||
        !in.Get(_ascent) || !in.Get(_descent) || !in.Get(count) || count > 4096) {
        return false;
    }
    _glyphs.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t c = 0;
        Glyph g;
        if (!in.Get(c) || !in.Get(g)) return false;
        _glyphs[static_cast<char32_t>(c)] = g;
    }
    _width = width;
    _height = height;
    _pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The blob must end exactly after the pixels; a remainder means that its layout is not this
    // one.
    return in.GetBytes(_pixels.data(), _pixels.size()) && in.atEnd();
}

// Gives null when neither the character nor '?' was baked; the layout code then skips the
// character without moving the pen. The pointer refers into the glyph map, so do not keep it
// across a Load.
const FontAtlas::Glyph* FontAtlas::Find(char32_t c) const {
    auto it = _glyphs.find(c);
    if (it != _glyphs.end()) return &it->second;
    it = _glyphs.find(U'?');
    return it != _glyphs.end() ? &it->second : nullptr;
}

std::vector<FontAtlas::Quad> FontAtlas::Layout(std::string_view utf8) const {
    std::vector<Quad> quads;
    if (_glyphs.empty()) return quads;
    std::u32string text = DecodeUtf8(utf8);
    int lineCount = 1 + static_cast<int>(std::count(text.begin(), text.end(), U'\n'));
    // Centre the block between the first line's ascent and the last line's descent.
    float top = _ascent, bottom = -static_cast<float>(lineCount - 1) * _lineHeight + _descent;
    // With ascent 35, descent -9 and line height 44, two lines span 35 to -53, so the centre is
    // -9. The baselines land at 9 and -35, and the block reaches from 44 to -44.
    float centreY = 0.5f * (top + bottom);

    std::size_t lineStart = 0;
    for (int line = 0; line < lineCount; ++line) {
        std::size_t lineEnd = text.find(U'\n', lineStart);
        if (lineEnd == std::u32string::npos) lineEnd = text.size();
        float width = 0.0f;
        for (std::size_t i = lineStart; i < lineEnd; ++i) {
            // Measured with the same fallback as the drawing loop below, so a line containing '?'
            // substitutes is still centred.
            if (const Glyph* g = Find(text[i])) width += g->advance;
        }
        float pen = -0.5f * width;
        float baseline = -static_cast<float>(line) * _lineHeight - centreY;
        for (std::size_t i = lineStart; i < lineEnd; ++i) {
            const Glyph* g = Find(text[i]);
            if (!g) continue;
            if (g->size.x > 0.0f) {
                Vec2 p0{pen + g->offset.x, baseline + g->offset.y};
                // The v coordinates are swapped because atlas rows run downwards while the quad's
                // first corner is its bottom left.
                quads.push_back({p0 / _lineHeight, (p0 + g->size) / _lineHeight, {g->uv0.x, g->uv1.y}, {g->uv1.x, g->uv0.y}});
            }
            pen += g->advance;
        }
        lineStart = lineEnd + 1;
    }
    return quads;
}

// How far the field, read as 0 to 1, changes over one line height if it were not clamped: a line
// height of 44 pixels at 16 steps per pixel gives 44 * 16 / 255, about 2.76.
float FontAtlas::fieldPerLineHeight() const { return _lineHeight * kDistanceScale / 255.0f; }

// Breaks text into lines no wider than maxWidth where spaces allow, or at newlines alone when
// maxWidth is zero or less. Lines start at x = 0 on a baseline of 0, and the caller places them
// using the line number and widths. The stored character index counts decoded code points, not
// bytes.
FontAtlas::TextLines FontAtlas::LayoutLines(std::string_view utf8, float maxWidth) const {
    TextLines out;
    if (_glyphs.empty()) return out;
    std::u32string text = DecodeUtf8(utf8);
    auto advanceOf = [&](char32_t c) {
        const Glyph* g = Find(c);
        return g ? g->advance / _lineHeight : 0.0f;
    };

    // Line ranges [first, last) of code points; a space a line was broken at belongs to neither.
    struct Range {
        std::size_t first, last;
    };
    std::vector<Range> ranges;
    std::size_t start = 0, lastSpace = std::u32string::npos;
    float width = 0.0f, widthAtSpace = 0.0f;
    // Runs one past the end so that the end of the text closes the last line as a newline would;
    // empty text therefore still gives one line of width 0.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            ranges.push_back({start, i});
            start = i + 1;
            lastSpace = std::u32string::npos;
            width = 0.0f;
            continue;
        }
        if (text[i] == U' ') {
            lastSpace = i;
            widthAtSpace = width;
        }
        width += advanceOf(text[i]);
        // A space past the edge does not cause a break, and a word with no space before it on the
        // line overruns instead of being split.
        if (maxWidth > 0.0f && width > maxWidth && lastSpace != std::u32string::npos && text[i] != U' ') {
            ranges.push_back({start, lastSpace});
            start = lastSpace + 1;
            // What remains is the part of the word already measured. With advances of 1 and a
            // maximum of 5, "aaa bbb" breaks at the second b: 6 - (3 + 1) = 2, the "bb" carried
            // over.
            width -= widthAtSpace + advanceOf(U' ');
            lastSpace = std::u32string::npos;
        }
    }

    for (std::size_t line = 0; line < ranges.size(); ++line) {
        float pen = 0.0f;
        for (std::size_t i = ranges[line].first; i < ranges[line].last; ++i) {
            const Glyph* g = Find(text[i]);
            if (!g) continue;
            if (g->size.x > 0.0f) {
                Vec2 p0 = (Vec2(pen * _lineHeight, 0.0f) + g->offset) / _lineHeight;
                Quad q{p0, p0 + g->size / _lineHeight, {g->uv0.x, g->uv1.y}, {g->uv1.x, g->uv0.y}};
                out.glyphs.push_back({q, static_cast<int>(i), static_cast<int>(line)});
            }
            pen += g->advance / _lineHeight;
        }
        out.widths.push_back(pen);
    }
    return out;
}

// Malformed input does not stop decoding: a bad lead byte, a cut-off sequence or a wrong
// continuation byte gives U+FFFD and moves on a single byte, so the next valid character is still
// found. That code point is not among the baked ones, so it draws as '?'.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        int extra = byte < 0x80 ? 0 : (byte >> 5) == 0x6 ? 1 : (byte >> 4) == 0xE ? 2 : (byte >> 3) == 0x1E ? 3 : -1;
        auto length = static_cast<std::size_t>(extra + 1);
        if (extra < 0 || i + length > text.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask drops the lead byte's length bits. For E2 82 AC extra is 2 and the mask 0x0F,
        // leaving 2; the two continuation bytes then make it 0x82 and 0x20AC, the euro sign.
        char32_t c = extra == 0 ? byte : byte & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(c);
        i += length;
    }
    return out;
}

}  // namespace engine::gl
