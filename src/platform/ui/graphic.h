#pragma once
// What an interface element shows: images and text labels on RectTransforms. Plain fields
// only; the renderer reads them each frame (through the element's rectangle, the canvas
// groups above it and the draw order of canvas.h) and changes nothing.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::White();
    // Whether the hit test sees this element. Images default to yes, labels to no, so a
    // caption on a button never stands between the finger and the button.
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // color.a times every CanvasGroup alpha above.
    float EffectiveAlpha() const;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    std::string sprite;          // a sprite name (one of the look's icons); empty draws a plain shape
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;     // 0..1, Filled images only
    float cornerRadius = 0.0f;   // reference units; half the height gives a pill
    bool preserveAspect = false;
};

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;  // UTF-8
    float fontSize = 40.0f;  // reference units per line
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    Color outlineColor = Color::Clear();
    float outlineWidth = 0.0f;  // reference units; 0 draws no outline

    // Per-character offsets from the laid-out place, in reference units, by character index
    // (code points of text, spaces included). Missing entries read as zero.
    std::vector<Vec2> characterOffsets;
    int characterCount() const;
    bool IsCharacterVisible(int index) const;  // not white space
    Vec2 CharacterOffset(int index) const;
    void SetCharacterOffset(int index, const Vec2& offset);
};

}  // namespace engine
