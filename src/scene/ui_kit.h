#pragma once
// The interface's building kit, shared by the files that build it: the look (colours,
// margins, anchors) and the maker of interface objects. ui_hud.cpp builds the HUD and the
// settings, ui_popups.cpp the popups, ui_scene.cpp the rest and the whole. Nothing outside
// src/scene includes this.
#include <string>

#include "core/enums.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "ui/hud_panels.h"

namespace quayside {
class CurrencyPanel;
}  // namespace quayside

namespace quayside::ui_kit {
using namespace engine;

inline Color Hex(unsigned rgb, float alpha = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

// The interface's look: white rounded cards over a dimmed harbour, navy glass pills for the
// HUD, and big saturated buttons whose colour says what they do (green on, orange pay, blue retry).
inline const Color kInk = Hex(0x2B2D42);
inline const Color kMutedInk = Hex(0x6B7280);
inline const Color kCard = Hex(0xFFFFFF);
inline const Color kCardTint = Hex(0xEEF2F7);
inline const Color kDim = Hex(0x0B1026, 0.6f);
inline const Color kPill = kHudPillColor;
inline const Color kGreen = Hex(0x34C759);
inline const Color kOrange = Hex(0xFF9F1C);
inline const Color kBlue = Hex(0x2F80ED);
inline const Color kRed = Hex(0xE8384F);
inline const Color kGold = Hex(0xFFC93C);
inline const Color kPurple = Hex(0x9B5DE5);
inline const Color kTrackOff = Hex(0xC7CBD1);
inline const Color kSea = Hex(0x1F6FD6);

inline constexpr float kMargin = 48.0f;   // from the screen's edges to the HUD
inline constexpr float kPillHeight = 112.0f;
inline constexpr Vec2 kCentre{0.5f, 0.5f};
inline constexpr Vec2 kTopLeft{0.0f, 1.0f};
inline constexpr Vec2 kTopRight{1.0f, 1.0f};
inline constexpr Vec2 kBottomRight{1.0f, 0.0f};
inline constexpr Vec2 kLeft{0.0f, 0.5f};
inline constexpr Vec2 kRight{1.0f, 0.5f};

// Makes interface objects. Everything is built under a canvas that is still inactive, so the
// components wake with their fields already set.
class Ui {
public:
    explicit Ui(Scene& scene) : _scene(scene) {}

    GameObject* Stretched(const std::string& name, GameObject* parent, float inset = 0.0f) {
        GameObject* o = _scene.CreateObject(name, parent);
        o->AddComponent<RectTransform>()->Stretch(inset);
        return o;
    }

    GameObject* Box(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size) {
        GameObject* o = _scene.CreateObject(name, parent);
        o->AddComponent<RectTransform>()->Place(anchor, position, size);
        return o;
    }

    Image* Paint(GameObject* o, Color color, float cornerRadius = 0.0f, const std::string& sprite = "",
                 bool takesTouches = true) {
        auto* image = o->AddComponent<Image>();
        image->color = color;
        image->cornerRadius = cornerRadius;
        image->sprite = sprite;
        image->raycastTarget = takesTouches;
        return image;
    }

    // An icon that never takes touches.
    Image* Icon(const std::string& name, GameObject* parent, const std::string& sprite, Vec2 anchor, Vec2 position,
                float side, Color color = Color::White()) {
        Image* image = Paint(Box(name, parent, anchor, position, {side, side}), color, 0.0f, sprite, false);
        image->preserveAspect = true;
        return image;
    }

    Text* Write(GameObject* o, const std::string& text, float fontSize, Color color,
                TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = true) {
        auto* label = o->AddComponent<Text>();
        label->text = text;
        label->fontSize = fontSize;
        label->color = color;
        label->alignment = alignment;
        label->bold = bold;
        return label;
    }

    Text* Label(const std::string& name, GameObject* parent, const std::string& text, float fontSize, Color color,
                Vec2 position, Vec2 size, Vec2 anchor = kCentre, TextAnchor alignment = TextAnchor::MiddleCenter) {
        return Write(Box(name, parent, anchor, position, size), text, fontSize, color, alignment);
    }

    // A rounded button with a centred caption; a soft darker lip under it reads as pressable.
    Button* MakeButton(const std::string& name, GameObject* parent, Vec2 position, Vec2 size, Color fill,
                       const std::string& caption, float captionSize, Vec2 anchor = kCentre) {
        GameObject* o = Box(name, parent, anchor, position, size);
        float radius = size.y * 0.36f;
        GameObject* lip = Stretched("Lip", o);
        lip->GetComponent<RectTransform>()->anchoredPosition = {0.0f, -10.0f};
        Paint(lip, {fill.r * 0.75f, fill.g * 0.75f, fill.b * 0.75f, fill.a}, radius, "", false);
        Image* face = Paint(Stretched("Face", o), fill, radius, "", false);
        // The button's own clear image takes the touches, so captions and icons never block them.
        Paint(o, Color::Clear(), radius);
        auto* button = o->AddComponent<Button>();
        button->targetGraphic = face;
        if (!caption.empty()) {
            Text* text = Write(Stretched("Caption", o), caption, captionSize, Color::White());
            text->outlineColor = {0.0f, 0.0f, 0.0f, 0.18f};
            text->outlineWidth = 3.0f;
        }
        return button;
    }

    GameObject* Dim(GameObject* parent) {
        GameObject* dim = Stretched("Dim", parent);
        Paint(dim, kDim);  // takes touches: nothing under a popup can be dragged
        return dim;
    }

    GameObject* Card(GameObject* parent, Vec2 size, Vec2 position = {0.0f, 0.0f}) {
        GameObject* card = Box("Card", parent, kCentre, position, size);
        GameObject* shadow = Stretched("Shadow", card);
        shadow->GetComponent<RectTransform>()->anchoredPosition = {0.0f, -14.0f};
        Paint(shadow, Hex(0x000000, 0.18f), 64.0f, "", false);
        Paint(Stretched("Face", card), kCard, 64.0f);
        return card;
    }

    // A coloured banner across the card's top edge with the popup's title.
    void Ribbon(GameObject* card, const std::string& title, Color color) {
        Vec2 size = card->GetComponent<RectTransform>()->sizeDelta;
        GameObject* ribbon = Box("Ribbon", card, {0.5f, 1.0f}, {0.0f, -20.0f}, {size.x - 120.0f, 150.0f});
        ribbon->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
        Paint(ribbon, color, 44.0f, "", false);
        Write(Stretched("Title", ribbon), title, 76.0f, Color::White());
    }

    GameObject* Hidden(GameObject* o) {
        o->SetActive(false);
        return o;
    }

private:
    Scene& _scene;
};

// A pill on the HUD: a panel object placed at an anchor, its holder filling it.
template <class Panel>
Panel* HudPill(Ui& ui, const std::string& name, GameObject* parent, PanelType type, Vec2 anchor, Vec2 position,
               Vec2 size, bool shown) {
    GameObject* o = ui.Box(name, parent, anchor, position, size);
    auto* panel = o->AddComponent<Panel>();
    panel->Type = type;
    GameObject* holder = ui.Stretched("Holder", o);
    ui.Paint(holder, kPill, size.y * 0.5f);
    panel->holder = holder;
    if (!shown) holder->SetActive(false);
    return panel;
}

// The HUD under `hud` and the settings over `canvas`; returns the coin panel, the first of
// the balances (a 3D reward coin flies to the first found).
CurrencyPanel* BuildHud(Ui& ui, GameObject* canvas, GameObject* hud, bool tester);
// The next-level and fail popups and the play-on notice, in that order.
void BuildPopups(Ui& ui, GameObject* canvas);

}  // namespace quayside::ui_kit
