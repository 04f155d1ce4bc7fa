#include "scene/ui_scene.h"

#include <algorithm>
#include <array>
#include <string>

#include "flow/currency_manager.h"
#include "flow/level_manager.h"
#include "look/harbour_meshes.h"
#include "platform/anim/animator.h"
#include "platform/assets/assets.h"
#include "platform/assets/template.h"
#include "platform/core/game_object.h"
#include "platform/core/number_format.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "ui/admin_panel.h"
#include "ui/board_helpers.h"
#include "ui/canvas_manager.h"
#include "ui/coin_animation.h"
#include "ui/coin_reward_3d.h"
#include "ui/currency_panel.h"
#include "ui/fail_popup_panel.h"
#include "ui/hud_panels.h"
#include "ui/next_level_panel.h"
#include "ui/settings_controls.h"
#include "ui/tutorial_banner.h"

namespace quayside {
namespace {

Color Hex(unsigned rgb, float alpha = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

// The interface's look: white rounded cards over a dimmed harbour, navy glass pills for the
// HUD, and big saturated buttons whose colour says what they do (green on, orange pay, blue retry).
const Color kInk = Hex(0x2B2D42);
const Color kMutedInk = Hex(0x6B7280);
const Color kCard = Hex(0xFFFFFF);
const Color kCardTint = Hex(0xEEF2F7);
const Color kDim = Hex(0x0B1026, 0.6f);
const Color kPill = kHudPillColor;
const Color kGreen = Hex(0x34C759);
const Color kOrange = Hex(0xFF9F1C);
const Color kBlue = Hex(0x2F80ED);
const Color kRed = Hex(0xE8384F);
const Color kGold = Hex(0xFFC93C);
const Color kPurple = Hex(0x9B5DE5);
const Color kTrackOff = Hex(0xC7CBD1);
const Color kSea = Hex(0x1F6FD6);

constexpr float kMargin = 48.0f;   // from the screen's edges to the HUD
constexpr float kPillHeight = 112.0f;
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kTopLeft{0.0f, 1.0f};
constexpr Vec2 kTopRight{1.0f, 1.0f};
constexpr Vec2 kBottomRight{1.0f, 0.0f};
constexpr Vec2 kLeft{0.0f, 0.5f};
constexpr Vec2 kRight{1.0f, 0.5f};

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

void BuildProgressPanel(Ui& ui, GameObject* hud) {
    auto* panel = HudPill<ProgressPanel>(ui, "ProgressPanel", hud, PanelType::Progress_Panel, {0.5f, 1.0f},
                                         {0.0f, -kMargin}, {380.0f, kPillHeight}, true);
    GameObject* holder = panel->holder.Get();
    panel->levelText = ui.Write(ui.Stretched("LevelText", holder), "Level " + FormatInt(LevelManager::PermenantLevelCount()),
                                60.0f, Color::White());
    panel->containsText = true;
    panel->mainText = panel->levelText;
    // A thin bar under the number; it appears once something reports progress.
    GameObject* track = ui.Hidden(ui.Box("ProgressBar", holder, {0.5f, 0.0f}, {0.0f, 16.0f}, {320.0f, 18.0f}));
    ui.Paint(track, Hex(0xFFFFFF, 0.25f), 9.0f, "", false);
    Image* fill = ui.Paint(ui.Stretched("Fill", track), kGold, 9.0f, "", false);
    fill->type = ImageType::Filled;
    fill->fillAmount = 0.0f;
    panel->fillBar = fill;
    panel->progressBarPrcntg = ui.Label("Percent", track, "", 28.0f, Color::White(), {0.0f, 0.0f}, {120.0f, 40.0f},
                                        kRight);
}

CurrencyPanel* BuildCurrencyPanel(Ui& ui, GameObject* hud, const std::string& name, PanelType type,
                                  const std::string& icon, Color iconColor, float y) {
    auto* panel = HudPill<CurrencyPanel>(ui, name, hud, type, kTopRight, {-kMargin, y}, {280.0f, kPillHeight}, true);
    GameObject* holder = panel->holder.Get();
    Image* iconImage = ui.Icon("Icon", holder, icon, kLeft, {8.0f, 0.0f}, 96.0f, iconColor);
    panel->currencyIcon = iconImage->rectTransform();
    panel->containsText = true;
    panel->mainText = ui.Label("Amount", holder, "0", 56.0f, Color::White(), {-28.0f, 0.0f}, {150.0f, 90.0f}, kRight,
                               TextAnchor::MiddleRight);
    panel->containsAnimation = true;
    auto* animator = panel->gameObject().AddComponent<Animator>();
    panel->animator = animator;
    auto* pulse = panel->gameObject().AddComponent<TriggerPulse>();
    pulse->animator = animator;
    pulse->target = holder;
    GameObject* sparkle = ui.Box("ArrivedFX", holder, kLeft, {56.0f, 0.0f}, {10.0f, 10.0f});
    auto* fx = sparkle->AddComponent<ParticleEffect>();
    fx->playOnAwake = false;
    fx->burstCount = 14;
    fx->emissionRate = 0.0f;
    fx->duration = 0.2f;
    fx->startColor = kGold;
    fx->startLifetime = 0.5f;
    fx->gravityModifier = 0.0f;
    panel->arrivedFX = fx;
    return panel;
}

void BuildTimerPanel(Ui& ui, GameObject* hud) {
    auto* panel = HudPill<TimerPanel>(ui, "TimerPanel", hud, PanelType::TimerPanel, kTopLeft,
                                      {kMargin, -kMargin - 152.0f}, {260.0f, 104.0f}, false);
    GameObject* holder = panel->holder.Get();
    ui.Icon("Icon", holder, "Clock", kLeft, {14.0f, 0.0f}, 72.0f);
    panel->containsText = true;
    panel->mainText = ui.Label("Time", holder, "00:00", 56.0f, Color::White(), {-26.0f, 0.0f}, {160.0f, 90.0f}, kRight,
                               TextAnchor::MiddleRight);
}

void BuildMoveCountPanel(Ui& ui, GameObject* hud) {
    auto* panel = HudPill<MoveCountPanel>(ui, "MoveCountPanel", hud, PanelType::MoveCountPanel, kTopLeft,
                                          {kMargin, -kMargin - 272.0f}, {260.0f, 104.0f}, false);
    GameObject* holder = panel->holder.Get();
    ui.Label("Caption", holder, "Moves", 40.0f, Color::White(), {26.0f, 0.0f}, {130.0f, 80.0f}, kLeft,
             TextAnchor::MiddleLeft);
    panel->containsText = true;
    panel->mainText = ui.Label("Count", holder, "0", 56.0f, Color::White(), {-26.0f, 0.0f}, {100.0f, 90.0f}, kRight,
                               TextAnchor::MiddleRight);
}

GameSettingsButton* BuildSettingsRow(Ui& ui, GameObject* card, const std::string& caption, const std::string& name,
                                     SettingsTypes setting, ButtonType type, float y) {
    GameObject* row = ui.Box(caption + "Row", card, kCentre, {0.0f, y}, {740.0f, 140.0f});
    ui.Paint(row, kCardTint, 40.0f, "", false);
    ui.Label("Caption", row, caption, 56.0f, kInk, {40.0f, 0.0f}, {470.0f, 100.0f}, kLeft, TextAnchor::MiddleLeft);

    // The knob sits right (x = +49) while on: the knob look puts "on" at -target, so target is negative.
    constexpr float kKnobTravel = 49.0f;
    GameObject* track = ui.Box(name, row, kRight, {-36.0f, 0.0f}, {190.0f, 92.0f});
    ui.Paint(track, kGreen, 46.0f);
    track->AddComponent<Button>();
    GameObject* offLook = ui.Stretched("OffTrack", track);
    ui.Paint(offLook, kTrackOff, 46.0f, "", false);
    GameObject* knob = ui.Box("Knob", track, kCentre, {kKnobTravel, 0.0f}, {80.0f, 80.0f});
    ui.Paint(knob, Color::White(), 40.0f, "", false);

    auto* toggle = track->AddComponent<GameSettingsButton>();
    toggle->Type = type;
    toggle->settingsType = setting;
    toggle->_isToggle = true;
    toggle->toggleCircle = knob->GetComponent<RectTransform>();
    toggle->offSpriteToggle = offLook;
    toggle->toggleCircleTargetXPos = -kKnobTravel;
    toggle->toggleCircleFirstScale = 1.0f;
    toggle->toggleCircleOffColor = {255, 255, 255, 255};  // the knob while on
    toggle->toggleCircleOnColor = {245, 245, 247, 255};   // the knob while off
    return toggle;
}

// The tutorial's caption: large white bold on the HUD's navy, at the bottom over the sea.
void BuildTutorialBanner(Ui& ui, GameObject* hud) {
    GameObject* o = ui.Box("TutorialBanner", hud, {0.5f, 0.0f}, {0.0f, 36.0f}, {1000.0f, 124.0f});
    GameObject* banner = ui.Hidden(ui.Stretched("Banner", o));
    ui.Paint(banner, kPill, 62.0f, "", false);
    auto* caption = o->AddComponent<TutorialBanner>();
    caption->holder = banner;
    caption->label = ui.Write(ui.Stretched("Caption", banner, 24.0f), "", 54.0f, Color::White());
}

void BuildSettings(Ui& ui, GameObject* canvas, GameObject* hud) {
    Button* open = ui.MakeButton("SettingsButton", hud, {kMargin, -kMargin}, {128.0f, 128.0f}, kPill, "", 0.0f, kTopLeft);
    ui.Icon("Gear", &open->gameObject(), "Gear", kCentre, {0.0f, 0.0f}, 80.0f);

    GameObject* panelObject = ui.Stretched("SettingsPanel", canvas);
    auto* panel = panelObject->AddComponent<SettingsPanel>();
    panel->Type = PanelType::Settings_Panel;
    GameObject* popup = ui.Hidden(ui.Stretched("Popup", panelObject));
    panel->holder = popup;
    ui.Dim(popup);
    GameObject* card = ui.Card(popup, {860.0f, 1020.0f});
    ui.Ribbon(card, "Settings", kBlue);
    BuildSettingsRow(ui, card, "Sound", "SfxToggle", SettingsTypes::SFX, ButtonType::SFX_Button, 280.0f);
    BuildSettingsRow(ui, card, "Music", "MusicToggle", SettingsTypes::MUSIC, ButtonType::Music_Button, 120.0f);
    BuildSettingsRow(ui, card, "Haptics", "HapticToggle", SettingsTypes::HAPTIC, ButtonType::Haptic_Button, -40.0f);
    BuildSettingsRow(ui, card, "Colour symbols", "ColorSymbolsToggle", SettingsTypes::COLOR_SYMBOLS,
                     ButtonType::ColorSymbols_Button, -200.0f);
    Button* close = ui.MakeButton("SettingsCloseButton", card, {0.0f, 70.0f}, {480.0f, 140.0f}, kGreen, "Done", 60.0f,
                                  {0.5f, 0.0f});
    auto* closeRegistry = close->gameObject().AddComponent<PanelCloseButtons>();
    closeRegistry->Type = ButtonType::Settings_Popup_Close;
    closeRegistry->holder = popup;

    auto* opener = panelObject->AddComponent<SettingsButton>();
    opener->_holder = popup;
    opener->_settingsButton = open;
    opener->_closeButton = close;
}

GameObject* InfoBlock(Ui& ui, GameObject* card, const std::string& name, const std::string& icon, Color iconColor,
                      const std::string& text) {
    GameObject* block = ui.Box(name, card, kCentre, {0.0f, 200.0f}, {800.0f, 340.0f});
    ui.Icon("Icon", block, icon, {0.5f, 1.0f}, {0.0f, -10.0f}, 200.0f, iconColor);
    ui.Label("Text", block, text, 60.0f, kInk, {0.0f, 40.0f}, {780.0f, 90.0f}, {0.5f, 0.0f});
    return block;
}

GameObject* OfferBlock(Ui& ui, GameObject* card, const std::string& name, Ref<Text>& caption) {
    GameObject* offer = ui.Box(name, card, kCentre, {0.0f, -50.0f}, {800.0f, 150.0f});
    ui.Paint(offer, kCardTint, 40.0f, "", false);
    caption = ui.Label("Amount", offer, "", 60.0f, kBlue, {0.0f, 22.0f}, {760.0f, 80.0f});
    ui.Label("Question", offer, "Keep playing?", 38.0f, kMutedInk, {0.0f, -40.0f}, {760.0f, 56.0f});
    return offer;
}

void BuildFailPopup(Ui& ui, GameObject* canvas) {
    GameObject* panelObject = ui.Stretched("FailPopupPanel", canvas);
    auto* panel = panelObject->AddComponent<FailPopupPanel>();
    panel->Type = PanelType::Level_Failed_Panel;
    GameObject* popup = ui.Hidden(ui.Stretched("Popup", panelObject));
    panel->holder = popup;
    panel->_holder = popup;

    GameObject* content = ui.Stretched("Content", popup);
    panel->canvasGroup = content->AddComponent<CanvasGroup>();
    ui.Dim(content);
    GameObject* card = ui.Card(content, {900.0f, 1200.0f});
    ui.Ribbon(card, "Level Failed", kRed);

    panel->normalInfo = InfoBlock(ui, card, "NormalInfo", "BoardFull", kBlue, "The board is full!");
    panel->timeInfo = InfoBlock(ui, card, "TimeInfo", "Clock", kOrange, "Time's up!");
    panel->moveInfo = InfoBlock(ui, card, "MoveInfo", "Moves", kPurple, "Out of moves!");
    panel->_extraTimeInfo = OfferBlock(ui, card, "ExtraTimeInfo", panel->extraTimeText);
    panel->_extraMoveInfo = OfferBlock(ui, card, "ExtraMoveInfo", panel->extraMoveText);

    Button* playOn = ui.MakeButton("PlayOnButton", card, {0.0f, -250.0f}, {620.0f, 170.0f}, kOrange, "", 0.0f);
    GameObject* playOnObject = &playOn->gameObject();
    ui.Label("Caption", playOnObject, "Play On", 60.0f, Color::White(), {50.0f, 4.0f}, {300.0f, 120.0f}, kLeft,
             TextAnchor::MiddleLeft);
    ui.Icon("Coin", playOnObject, "Coin", kRight, {-170.0f, 4.0f}, 72.0f, kGold);
    panel->reviveText = ui.Label("Price", playOnObject, "100", 56.0f, Color::White(), {-40.0f, 4.0f}, {130.0f, 100.0f},
                                 kRight, TextAnchor::MiddleRight);
    panel->playOnButton = playOn;
    Button* disabled = ui.MakeButton("PlayOnDisabled", card, {0.0f, -250.0f}, {620.0f, 170.0f}, kTrackOff, "Play On",
                                     60.0f);
    disabled->interactable = false;
    panel->disabledPlayOn = ui.Hidden(&disabled->gameObject());

    panel->tryAgainButton = ui.MakeButton("TryAgainButton", card, {0.0f, -450.0f}, {620.0f, 150.0f}, kBlue,
                                          "Try Again", 60.0f);
    panel->revivePrice = kRevivePrice;
    panel->_extraTime = kPlayOnSeconds;
    panel->_extraMoveCount = kPlayOnMoves;

    // Held, the popup fades so the player can study the board; it stays outside the fading group.
    GameObject* peek = ui.Box("HoldToSeeBoard", popup, kCentre, {360.0f, 420.0f}, {120.0f, 120.0f});
    ui.Paint(peek, kBlue, 60.0f);
    ui.Icon("Eye", peek, "Eye", kCentre, {0.0f, 0.0f}, 72.0f);
    peek->AddComponent<HoldToSeeBoard>()->_canvasGroup = panel->canvasGroup;
}

void BuildPlayOnNotice(Ui& ui, GameObject* canvas) {
    GameObject* o = ui.Stretched("PlayOnNotice", canvas);
    auto* notice = o->AddComponent<PlayOnUI>();
    GameObject* holder = ui.Hidden(ui.Box("Notice", o, kCentre, {0.0f, 430.0f}, {620.0f, 240.0f}));
    ui.Paint(holder, kCard, 48.0f, "", false);
    notice->holder = holder;
    ui.Icon("Coin", holder, "Coin", kCentre, {-120.0f, 50.0f}, 72.0f, kGold);
    notice->coinText = ui.Label("Coins", holder, "-100", 60.0f, kRed, {40.0f, 50.0f}, {240.0f, 90.0f});
    GameObject* seconds = ui.Box("Seconds", holder, kCentre, {0.0f, -55.0f}, {560.0f, 90.0f});
    notice->secondHolder = seconds;
    notice->secondText = ui.Write(seconds, "", 56.0f, kGreen);
    GameObject* moves = ui.Box("Moves", holder, kCentre, {0.0f, -55.0f}, {560.0f, 90.0f});
    notice->moveHolder = moves;
    notice->moveText = ui.Write(moves, "", 56.0f, kGreen);
}

}  // namespace

std::vector<NewFeatureInfos> FeatureList() {
    return {{"FeatureLinkedCubes", 2, "Linked cubes"}, {"FeatureSpawners", 1, "Spawners"}, {"FeatureTimer", 1, "The clock"},
            {"FeatureMoveLimit", 1, "Move budgets"}, {"FeatureRopes", 9, "Long ropes"}};
}

std::vector<NewFeatureInfos> FeatureList(const Catalogue& catalogue) {
    struct Feature {
        const char* sprite;
        const char* name;
        bool (*brings)(const LevelData&);
    };
    static const Feature kFeatures[] = {
        {"FeatureLinkedCubes", "Linked cubes", [](const LevelData& l) { return !l.groups.empty(); }},
        {"FeatureSpawners", "Spawners", [](const LevelData& l) { return !l.spawners.empty(); }},
        {"FeatureTimer", "The clock", [](const LevelData& l) { return l.levelTimeBySeconds > 0.0f; }},
        {"FeatureMoveLimit", "Move budgets", [](const LevelData& l) { return l.moveCount > 0; }},
        {"FeatureRopes", "Long ropes",
         [](const LevelData& l) {
             return std::any_of(l.groups.begin(), l.groups.end(), [](const GroupLayout& g) { return g.cubes.size() >= 3; });
         }},
    };
    // Each feature at the first level that brings it, in that order; one the catalogue never
    // brings, or brings on its very first level (nothing comes before to announce it), is left out.
    std::vector<std::pair<int, const Feature*>> arrivals;
    for (const Feature& feature : kFeatures) {
        for (std::size_t i = 0; i < catalogue.levels.size(); ++i) {
            if (feature.brings(catalogue.levels[i])) {
                if (i > 0) arrivals.emplace_back(static_cast<int>(i) + 1, &feature);
                break;
            }
        }
    }
    std::stable_sort(arrivals.begin(), arrivals.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Unlocked on the popup of the level just before: the count of wins since the last unlock.
    std::vector<NewFeatureInfos> list;
    int unlockedAfter = 0;
    for (const auto& [level, feature] : arrivals) {
        int after = std::max(level - 1, unlockedAfter + 1);  // two arriving together: one win apart
        list.push_back({feature->sprite, after - unlockedAfter, feature->name});
        unlockedAfter = after;
    }
    return list;
}

void UseCatalogueFeatures(engine::Scene& scene, const Catalogue& catalogue) {
    for (NewFeaturePanelController* strip : scene.FindObjectsOfType<NewFeaturePanelController>(true)) {
        strip->newFeatureInfos = FeatureList(catalogue);
    }
}

namespace {

void BuildFeatureStrip(Ui& ui, GameObject* card, GameObject* popup, NextLevelPanel* panel) {
    GameObject* o = ui.Box("FeatureProgress", card, kCentre, {0.0f, -150.0f}, {780.0f, 230.0f});
    GameObject* strip = ui.Stretched("Strip", o);
    ui.Paint(strip, kCardTint, 44.0f, "", false);
    Image* icon = ui.Icon("FeatureIcon", strip, "", kLeft, {30.0f, 0.0f}, 160.0f);
    Text* caption = ui.Label("Caption", strip, "Next feature", 42.0f, kInk, {220.0f, 46.0f}, {520.0f, 64.0f}, kLeft,
                             TextAnchor::MiddleLeft);
    GameObject* track = ui.Box("Bar", strip, kLeft, {220.0f, -34.0f}, {380.0f, 48.0f});
    ui.Paint(track, kTrackOff, 24.0f, "", false);
    Image* fill = ui.Paint(ui.Stretched("Fill", track), kGreen, 24.0f, "", false);
    fill->type = ImageType::Filled;
    fill->fillAmount = 0.0f;
    Text* progress = ui.Label("Progress", strip, "0/3", 46.0f, kInk, {-30.0f, -34.0f}, {130.0f, 64.0f}, kRight,
                              TextAnchor::MiddleRight);

    // The notice of an earned feature covers the whole popup, so it is the popup's last child.
    GameObject* unlocked = ui.Hidden(ui.Stretched("FeatureUnlocked", popup));
    ui.Dim(unlocked);
    GameObject* noticeCard = ui.Card(unlocked, {820.0f, 920.0f});
    ui.Ribbon(noticeCard, "New Feature!", kPurple);
    Text* earnedName = ui.Label("Text", noticeCard, "", 56.0f, kInk, {0.0f, 250.0f}, {740.0f, 80.0f});
    Image* earned = ui.Icon("FeatureSprite", noticeCard, "", kCentre, {0.0f, 20.0f}, 320.0f);
    Button* close = ui.MakeButton("FeatureUnlockedClose", noticeCard, {0.0f, 80.0f}, {480.0f, 150.0f}, kGreen, "Great!",
                                  64.0f, {0.5f, 0.0f});

    auto* controller = o->AddComponent<NewFeaturePanelController>();
    controller->holder = strip;
    controller->filledImage = fill;
    controller->rewardImage = icon;
    controller->progressText = progress;
    controller->newFeatureInfos = FeatureList();
    controller->_nextLevelPanel = panel;
    controller->newFeatureUnlockedPanel = unlocked;
    controller->newFeatureUnlockedPanelCloseButton = close;
    controller->rewardSprite = earned;
    controller->featureCaption = caption;
    controller->rewardName = earnedName;
}

void BuildNextLevelPopup(Ui& ui, GameObject* canvas) {
    GameObject* panelObject = ui.Stretched("NextLevelPanel", canvas);
    GameObject* popup = ui.Hidden(ui.Stretched("Popup", panelObject));
    ui.Dim(popup);
    GameObject* card = ui.Card(popup, {900.0f, 1180.0f});
    ui.Ribbon(card, "Level Complete!", kGreen);

    // The star (or the new colour) fills the card between the ribbon and the reward line, so no
    // empty band is left when there is no reward.
    GameObject* noNewColor = ui.Box("NoNewColor", card, kCentre, {0.0f, 230.0f}, {600.0f, 330.0f});
    ui.Icon("Star", noNewColor, "Star", kCentre, {0.0f, 0.0f}, 320.0f, kGold);
    GameObject* newColor = ui.Hidden(ui.Box("NewColor", card, kCentre, {0.0f, 230.0f}, {600.0f, 330.0f}));
    ui.Label("Caption", newColor, "New colour!", 52.0f, kInk, {0.0f, -10.0f}, {560.0f, 70.0f}, {0.5f, 1.0f});
    Image* colorImage = ui.Icon("Colour", newColor, "RoundedSquare", kCentre, {0.0f, -30.0f}, 200.0f);
    GameObject* reward = ui.Hidden(ui.Box("Reward", card, kCentre, {0.0f, 20.0f}, {500.0f, 100.0f}));
    ui.Icon("Coin", reward, "Coin", kLeft, {60.0f, 0.0f}, 90.0f, kGold);
    Text* rewardText = ui.Label("Amount", reward, "+0", 64.0f, kInk, {-60.0f, 0.0f}, {280.0f, 100.0f}, kRight,
                                TextAnchor::MiddleRight);

    Button* next = ui.MakeButton("NextLevelButton", card, {0.0f, 110.0f}, {600.0f, 170.0f}, kGreen, "Next Level", 68.0f,
                                 {0.5f, 0.0f});

    auto* panel = panelObject->AddComponent<NextLevelPanel>();
    panel->Type = PanelType::Next_Level_Panel;
    panel->holder = popup;
    panel->_nextLevelButton = next;
    panel->newColorHolder = newColor;
    panel->noNewColor = noNewColor;
    panel->newColorImage = colorImage;
    panel->rewardHolder = reward;
    panel->rewardCount = rewardText;
    BuildFeatureStrip(ui, card, popup, panel);
}

void BuildCoinFlight(Ui& ui, GameObject* canvas, CurrencyPanel* coinPanel) {
    GameObject* o = ui.Stretched("CoinFlight", canvas);
    auto* flight = o->AddComponent<CoinAnimation>();
    flight->currencyType = CurrencyTypes::COIN;
    flight->_target = coinPanel->currencyIcon;
    // Eight coins in a loose ring above the middle, where the won popup's button was.
    constexpr std::array<Vec2, 8> kRing = {Vec2{0.0f, 90.0f},  {64.0f, 64.0f},  {90.0f, 0.0f},  {64.0f, -64.0f},
                                           {0.0f, -90.0f}, {-64.0f, -64.0f}, {-90.0f, 0.0f}, {-64.0f, 64.0f}};
    for (std::size_t i = 0; i < kRing.size(); ++i) {
        Image* coin = ui.Icon("Coin" + std::to_string(i), o, "Coin", kCentre, kRing[i] + Vec2(0.0f, -200.0f), 84.0f,
                              kGold);
        coin->gameObject().localScale = Vec3(0.0f);
        flight->_coins.emplace_back(&coin->gameObject());
    }
}

void BuildLoadingCover(Ui& ui, GameObject* canvas) {
    GameObject* o = ui.Stretched("LoadingPanel", canvas);
    auto* panel = o->AddComponent<LoadingScreenPanel>();
    panel->Type = PanelType::Loading_Panel;
    GameObject* cover = ui.Hidden(ui.Stretched("Cover", o));
    ui.Paint(cover, kSea);
    panel->holder = cover;
    ui.Icon("Boat", cover, "Boat", kCentre, {0.0f, 360.0f}, 300.0f);
    ui.Label("Title", cover, "Quayside", 140.0f, Color::White(), {0.0f, 120.0f}, {900.0f, 180.0f});
    panel->_loadingText = ui.Label("Caption", cover, "Loading...", 64.0f, Hex(0xFFFFFF, 0.9f), {0.0f, -140.0f},
                                   {600.0f, 100.0f});
}

void BuildAdmin(Ui& ui, GameObject* canvas) {
    Button* mini = ui.MakeButton("AdminMiniButton", canvas, {-36.0f, 36.0f}, {120.0f, 120.0f}, kPurple, "Admin", 30.0f,
                                 kBottomRight);
    auto* miniRegistry = mini->gameObject().AddComponent<AdminPanelMiniButton>();
    miniRegistry->Type = ButtonType::AdminPanel_Mini;

    GameObject* panelObject = ui.Stretched("AdminPanel", canvas);
    auto* panel = panelObject->AddComponent<AdminPanel>();
    panel->Type = PanelType::Admin_Panel;
    GameObject* popup = ui.Hidden(ui.Stretched("Popup", panelObject));
    panel->holder = popup;
    ui.Dim(popup);
    GameObject* card = ui.Card(popup, {900.0f, 1200.0f});
    ui.Ribbon(card, "Admin", kPurple);
    Button* close = ui.MakeButton("AdminCloseButton", card, {0.0f, 70.0f}, {480.0f, 130.0f}, kBlue, "Close", 56.0f,
                                  {0.5f, 0.0f});
    auto* closeRegistry = close->gameObject().AddComponent<PanelCloseButtons>();
    closeRegistry->Type = ButtonType::AdminPanel_Close;
    closeRegistry->holder = popup;

    Button* money = ui.MakeButton("AdminAddMoney", card, {0.0f, 330.0f}, {700.0f, 140.0f}, kGreen, "+10K Money", 56.0f);
    auto* element = money->gameObject().AddComponent<AdminPanelButtonElement>();
    element->Type = ButtonType::AdminPanel_Element;
    element->buttonIndex = 0;

    Button* time = ui.MakeButton("AdminAddTime", card, {0.0f, 160.0f}, {700.0f, 140.0f}, kOrange,
                                 "+" + FormatGeneral(kAdminSeconds) + " Seconds", 56.0f);
    time->onClick.AddListener([] {
        if (LevelManager* levels = LevelManager::Instance.Get()) levels->AddTimeAdmin(kAdminSeconds);
    });
    Button* moves = ui.MakeButton("AdminAddMoves", card, {0.0f, -10.0f}, {700.0f, 140.0f}, kOrange,
                                  "+" + FormatInt(kAdminMoves) + " Moves", 56.0f);
    moves->onClick.AddListener([] {
        if (LevelManager* levels = LevelManager::Instance.Get()) levels->AddMoveAdmin(kAdminMoves);
    });

    GameObject* entry = ui.Box("AdminLevelInput", card, kCentre, {-130.0f, -190.0f}, {440.0f, 140.0f});
    ui.Paint(entry, kCardTint, 36.0f);
    auto* field = entry->AddComponent<InputField>();
    field->contentType = InputField::ContentType::IntegerNumber;
    field->characterLimit = 3;
    field->textComponent = ui.Write(ui.Stretched("Text", entry, 24.0f), "", 56.0f, kInk);
    field->placeholder = ui.Write(ui.Stretched("Placeholder", entry, 24.0f), "Level #", 52.0f, kMutedInk,
                                  TextAnchor::MiddleCenter, false);
    Button* go = ui.MakeButton("AdminLevelGo", card, {230.0f, -190.0f}, {220.0f, 140.0f}, kGreen, "Go", 60.0f);
    Ref<InputField> typed(field);
    go->onClick.AddListener([typed] {
        LevelManager* levels = LevelManager::Instance.Get();
        if (!levels) return;
        levels->inputField = typed;
        levels->GetCustomLevel();
    });
    if (LevelManager* levels = LevelManager::Instance.Get()) levels->inputField = field;

    ui.Label("Keys", card, "Key C: +10000 to every balance", 36.0f, kMutedInk, {0.0f, -340.0f}, {800.0f, 60.0f});
}

GameObject* BuildCoinReward(Scene& scene) {
    GameObject* root = scene.CreateObject("CoinReward3D");
    auto* reward = root->AddComponent<CoinReward3D>();
    reward->holderAnim = root->AddComponent<Animator>();
    GameObject* coin = scene.CreateObject("Coin", root);
    coin->localScale = Vec3(0.6f);
    auto* mesh = coin->AddComponent<MeshRenderer>();
    mesh->mesh = look::kCoin;
    if (const Material* gold = Engine::Current().assets().Load<Material>("UI/CoinGold")) mesh->SetSharedMaterial(gold);
    reward->coinMesh = coin;
    reward->coinAnim = coin->AddComponent<Animator>();
    GameObject* caption = scene.CreateObject("Caption", root);
    caption->localPosition = {0.0f, 0.7f, 0.0f};
    auto* text = caption->AddComponent<TextMesh>();
    text->fontSize = 0.5f;
    text->color = kGold;
    reward->_coinAmountText = text;
    GameObject* stars = scene.CreateObject("ShineStars", root);
    auto* sparkle = stars->AddComponent<ParticleEffect>();
    sparkle->loop = true;
    sparkle->emissionRate = 12.0f;
    sparkle->startColor = Hex(0xFFF3B0);
    sparkle->startSize = 0.06f;
    sparkle->gravityModifier = 0.0f;
    sparkle->startSpeed = 0.8f;
    sparkle->coneAngle = 80.0f;
    reward->shineStarVFX = sparkle;
    // A swing to the left that dies out before the coin reaches the icon.
    reward->_coinMotionCurve = {{0.0f, 0.0f}, {0.35f, 0.25f}, {0.8f, 0.12f}, {1.1f, 0.0f}};
    return root;
}

}  // namespace

void RegisterInterfaceAssets(Assets& assets) {
    // Once only: replacing an asset would leave whoever loaded the first one holding a dead pointer.
    if (assets.Has<Template>(CoinReward3D::kTemplate)) return;
    assets.Emplace<Material>("UI/CoinGold", Material{"UI/CoinGold", kGold, 0.7f});
    assets.Emplace<Template>(CoinReward3D::kTemplate, CoinReward3D::kTemplate, BuildCoinReward);
}

void BuildInterface(Engine& engine, bool tester) {
    Scene& scene = engine.scene();
    RegisterInterfaceAssets(engine.assets());
    Ui ui(scene);

    scene.CreateObject("CanvasManager")->AddComponent<CanvasManager>();
    scene.CreateObject("EventSystem")->AddComponent<EventSystem>();

    GameObject* canvas = scene.CreateObject("Canvas");
    canvas->SetActive(false);  // wakes below, fully built
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();

    GameObject* hud = ui.Stretched("HUD", canvas);
    BuildProgressPanel(ui, hud);
    // The coin panel comes first among the balances: a 3D reward coin flies to the first found.
    CurrencyPanel* coins = BuildCurrencyPanel(ui, hud, "CoinPanel", PanelType::Coin_Panel, "Coin", kGold, -kMargin);
    if (tester) {
        BuildCurrencyPanel(ui, hud, "DiamondPanel", PanelType::Diamond_Panel, "Diamond", Hex(0x7FE7FF), -kMargin - 128.0f);
        BuildCurrencyPanel(ui, hud, "MoneyPanel", PanelType::Money_Panel, "Cash", Hex(0x7BE495), -kMargin - 256.0f);
    }
    BuildTimerPanel(ui, hud);
    BuildMoveCountPanel(ui, hud);
    BuildTutorialBanner(ui, hud);
    BuildSettings(ui, canvas, hud);
    BuildNextLevelPopup(ui, canvas);
    BuildFailPopup(ui, canvas);
    BuildPlayOnNotice(ui, canvas);
    BuildCoinFlight(ui, canvas, coins);
    if (tester) BuildAdmin(ui, canvas);
    BuildLoadingCover(ui, canvas);

    // Its Start, at the first frame, shows the balances on the panels registered by then.
    scene.CreateObject("CurrencyManager")->AddComponent<CurrencyManager>()->adminKeysEnabled = tester;

    canvas->SetActive(true);
    if (LoadingScreenPanel* loading = LoadingScreenPanel::Instance.Get()) loading->LoadingTextAnim();
}

}  // namespace quayside
