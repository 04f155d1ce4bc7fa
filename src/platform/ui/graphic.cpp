/*
 * Answers the questions about graphics and labels that need more than a plain field: combined
 * alpha, and characters addressed by code point. The character methods of Text share one scan that
 * finds where each UTF-8 code point begins.
 */
#include "platform/ui/graphic.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

// Continuation bytes have 10 as their top two bits. In the pair C3 A9, C3 masks to C0 and starts a
// character, while A9 masks to 80 and is skipped.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first byte of each code point of a UTF-8 text.
std::vector<std::size_t> CodePointStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuationByte(text[i])) starts.push_back(i);
    }
    return starts;
}

}  // namespace

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

float Graphic::EffectiveAlpha() const { return color.a * CanvasGroup::EffectiveAlpha(gameObject()); }

int Text::characterCount() const { return static_cast<int>(CodePointStarts(text).size()); }

bool Text::IsCharacterVisible(int index) const {
    std::vector<std::size_t> starts = CodePointStarts(text);
    if (index < 0 || index >= static_cast<int>(starts.size())) return false;
    // The first byte is enough, because the four blanks tested are single-byte characters.
    char c = text[starts[static_cast<std::size_t>(index)]];
    return !(c == ' ' || c == '\t' || c == '\n' || c == '\r');
}

Vec2 Text::CharacterOffset(int index) const {
    if (index < 0 || index >= static_cast<int>(characterOffsets.size())) return {0.0f, 0.0f};
    return characterOffsets[static_cast<std::size_t>(index)];
}

void Text::SetCharacterOffset(int index, const Vec2& offset) {
    QS_CHECK(index >= 0, "a character index cannot be negative");
    // The list grows only as far as the index written: setting index 4 on an empty list makes five
    // entries.
    if (index >= static_cast<int>(characterOffsets.size())) characterOffsets.resize(static_cast<std::size_t>(index) + 1);
    characterOffsets[static_cast<std::size_t>(index)] = offset;
}

}  // namespace engine
