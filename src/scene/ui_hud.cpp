// The HUD (progress, balances, timer, moves, the tutorial's caption) and the settings.
#include <algorithm>
#include <array>
#include <string>

#include "flow/level_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/number_format.h"
#include "platform/core/scene.h"
#include "platform/render/particles.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "ui/currency_panel.h"
#include "ui/hud_panels.h"
#include "ui/settings_controls.h"
#include "ui/tutorial_banner.h"
#include "scene/ui_kit.h"

namespace quayside::ui_kit {
namespace {

void BuildProgressPanel(Ui& ui, GameObject* hud) {
    // HudPill makes the panel and its holder; the contents below go under the holder, not the
    // panel's own object.
    auto* panel = HudPill<ProgressPanel>(ui, "ProgressPanel", hud, PanelType::Progress_Panel, {0.5f, 1.0f},
                                         {0.0f, -kMargin}, {380.0f, kPillHeight}, true);
    GameObject* holder = panel->holder.Get();
    panel->levelText = ui.Write(ui.Stretched("LevelText", holder), "Level " + FormatInt(LevelManager::PermenantLevelCount()),
                                60.0f, Color::White());
    // mainText and levelText are the same label, so a write through either one replaces the level
    // number.
    panel->containsText = true;
    panel->mainText = panel->levelText;
    // A thin bar under the number; it appears once something reports progress.
    GameObject* track = ui.Hidden(ui.Box("ProgressBar", holder, {0.5f, 0.0f}, {0.0f, 16.0f}, {320.0f, 18.0f}));
    ui.Paint(track, Hex(0xFFFFFF, 0.25f), 9.0f, "", false);
    Image* fill = ui.Paint(ui.Stretched("Fill", track), kGold, 9.0f, "", false);
    // Filled draws the share given by fillAmount, so the bar starts empty.
    fill->type = ImageType::Filled;
    fill->fillAmount = 0.0f;
    panel->fillBar = fill;
    // A child of the track, so it stays hidden until the bar is shown.
    panel->progressBarPrcntg = ui.Label("Percent", track, "", 28.0f, Color::White(), {0.0f, 0.0f}, {120.0f, 40.0f},
                                        kRight);
}

// Makes one balance pill in the top right corner; y is the only placement that differs between
// currencies, so the caller stacks them.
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
    // The panel and the pulse must hold the same animator, since that is their one link here. The
    // pulse's target is the holder, which leaves the panel's own object alone.
    panel->animator = animator;
    auto* pulse = panel->gameObject().AddComponent<TriggerPulse>();
    pulse->animator = animator;
    pulse->target = holder;
    // 56 is the icon's offset of 8 plus half its 96 width, which puts the burst over the icon's
    // middle. Move or resize the icon and this must follow.
    GameObject* sparkle = ui.Box("ArrivedFX", holder, kLeft, {56.0f, 0.0f}, {10.0f, 10.0f});
    auto* fx = sparkle->AddComponent<ParticleEffect>();
    // Silent until played; with an emission rate of 0, each play gives just the burst of 14
    // particles.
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
    // 152 is the settings button's height of 128 plus a gap of 24, as both hang from the top left
    // corner.
    auto* panel = HudPill<TimerPanel>(ui, "TimerPanel", hud, PanelType::TimerPanel, kTopLeft,
                                      {kMargin, -kMargin - 152.0f}, {260.0f, 104.0f}, false);
    GameObject* holder = panel->holder.Get();
    ui.Icon("Icon", holder, "Clock", kLeft, {14.0f, 0.0f}, 72.0f);
    panel->containsText = true;
    panel->mainText = ui.Label("Time", holder, "00:00", 56.0f, Color::White(), {-26.0f, 0.0f}, {160.0f, 90.0f}, kRight,
                               TextAnchor::MiddleRight);
}

void BuildMoveCountPanel(Ui& ui, GameObject* hud) {
    // Sits below the timer: its offset of 152 plus its height of 104 makes 256, and a gap of 16
    // gives 272. A taller timer pill needs a larger offset here.
    auto* panel = HudPill<MoveCountPanel>(ui, "MoveCountPanel", hud, PanelType::MoveCountPanel, kTopLeft,
                                          {kMargin, -kMargin - 272.0f}, {260.0f, 104.0f}, false);
    GameObject* holder = panel->holder.Get();
    ui.Label("Caption", holder, "Moves", 40.0f, Color::White(), {26.0f, 0.0f}, {130.0f, 80.0f}, kLeft,
             TextAnchor::MiddleLeft);
    panel->containsText = true;
    panel->mainText = ui.Label("Count", holder, "0", 56.0f, Color::White(), {-26.0f, 0.0f}, {100.0f, 90.0f}, kRight,
                               TextAnchor::MiddleRight);
}

// Builds one labelled switch. The track is the part that is pressed and carries both the button
// and the toggle; the row is just its backing.
GameSettingsButton* BuildSettingsRow(Ui& ui, GameObject* card, const std::string& caption, const std::string& name,
                                     SettingsTypes setting, ButtonType type, float y) {
    GameObject* row = ui.Box(caption + "Row", card, kCentre, {0.0f, y}, {740.0f, 140.0f});
    ui.Paint(row, kCardTint, 40.0f, "", false);
    ui.Label("Caption", row, caption, 56.0f, kInk, {40.0f, 0.0f}, {470.0f, 100.0f}, kLeft, TextAnchor::MiddleLeft);

    // The knob sits right (x = +49) while on: the knob look puts "on" at -target, so target is negative.
    constexpr float kKnobTravel = 49.0f;
    GameObject* track = ui.Box(name, row, kRight, {-36.0f, 0.0f}, {190.0f, 92.0f});
    // Green is the look while on; OffTrack covers the whole track with the off colour, so the two
    // states differ by that one child and the knob's place.
    ui.Paint(track, kGreen, 46.0f);
    track->AddComponent<Button>();
    GameObject* offLook = ui.Stretched("OffTrack", track);
    ui.Paint(offLook, kTrackOff, 46.0f, "", false);
    // The knob is built in its on place. The track leaves (190 - 80) / 2 = 55 to each side, so a
    // travel of 49 keeps a 6 unit rim, the same as above and below it: (92 - 80) / 2.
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
    // The component goes on this outer object, which stays active, while the banner inside starts
    // hidden; on the banner itself it would be switched off along with it.
    GameObject* o = ui.Box("TutorialBanner", hud, {0.5f, 0.0f}, {0.0f, 36.0f}, {1000.0f, 124.0f});
    GameObject* banner = ui.Hidden(ui.Stretched("Banner", o));
    ui.Paint(banner, kPill, 62.0f, "", false);
    auto* caption = o->AddComponent<TutorialBanner>();
    caption->holder = banner;
    caption->label = ui.Write(ui.Stretched("Caption", banner, 24.0f), "", 54.0f, Color::White());
}

// The gear button belongs to the HUD, but the panel hangs from the canvas, so it is laid out over
// the whole canvas and does not depend on the HUD object.
void BuildSettings(Ui& ui, GameObject* canvas, GameObject* hud) {
    Button* open = ui.MakeButton("SettingsButton", hud, {kMargin, -kMargin}, {128.0f, 128.0f}, kPill, "", 0.0f, kTopLeft);
    ui.Icon("Gear", &open->gameObject(), "Gear", kCentre, {0.0f, 0.0f}, 80.0f);

    GameObject* panelObject = ui.Stretched("SettingsPanel", canvas);
    auto* panel = panelObject->AddComponent<SettingsPanel>();
    panel->Type = PanelType::Settings_Panel;
    // Only the popup is hidden. The panel object above it stays active, so the components on it
    // are live while the settings are closed.
    GameObject* popup = ui.Hidden(ui.Stretched("Popup", panelObject));
    panel->holder = popup;
    ui.Dim(popup);
    GameObject* card = ui.Card(popup, {860.0f, 1020.0f});
    ui.Ribbon(card, "Settings", kBlue);
    // Rows are 140 high at steps of 160, leaving gaps of 20. The last one ends at -270 and the
    // Done button's top is at -510 + 70 + 140 = -300, so a fifth row needs a taller card or
    // tighter steps.
    BuildSettingsRow(ui, card, "Sound", "SfxToggle", SettingsTypes::SFX, ButtonType::SFX_Button, 280.0f);
    BuildSettingsRow(ui, card, "Music", "MusicToggle", SettingsTypes::MUSIC, ButtonType::Music_Button, 120.0f);
    BuildSettingsRow(ui, card, "Haptics", "HapticToggle", SettingsTypes::HAPTIC, ButtonType::Haptic_Button, -40.0f);
    BuildSettingsRow(ui, card, "Colour symbols", "ColorSymbolsToggle", SettingsTypes::COLOR_SYMBOLS,
                     ButtonType::ColorSymbols_Button, -200.0f);
    Button* close = ui.MakeButton("SettingsCloseButton", card, {0.0f, 70.0f}, {480.0f, 140.0f}, kGreen, "Done", 60.0f,
                                  {0.5f, 0.0f});
    // The popup is held by the panel, this close entry and the opener below; all three must name
    // the same object, or opening and closing would act on different ones.
    auto* closeRegistry = close->gameObject().AddComponent<PanelCloseButtons>();
    closeRegistry->Type = ButtonType::Settings_Popup_Close;
    closeRegistry->holder = popup;

    auto* opener = panelObject->AddComponent<SettingsButton>();
    opener->_holder = popup;
    opener->_settingsButton = open;
    opener->_closeButton = close;
}
}  // namespace

// Builds the whole HUD under `hud`, with the settings panel under `canvas`. The coin panel always
// exists and is the one returned; the diamond and money panels are made for testers alone, so
// other code can't count on finding them.
CurrencyPanel* BuildHud(Ui& ui, GameObject* canvas, GameObject* hud, bool tester) {
    BuildProgressPanel(ui, hud);
    CurrencyPanel* coins = BuildCurrencyPanel(ui, hud, "CoinPanel", PanelType::Coin_Panel, "Coin", kGold, -kMargin);
    if (tester) {
        // Each extra balance sits 128 lower than the one before, starting from the coins at
        // -kMargin.
        BuildCurrencyPanel(ui, hud, "DiamondPanel", PanelType::Diamond_Panel, "Diamond", Hex(0x7FE7FF), -kMargin - 128.0f);
        BuildCurrencyPanel(ui, hud, "MoneyPanel", PanelType::Money_Panel, "Cash", Hex(0x7BE495), -kMargin - 256.0f);
    }
    BuildTimerPanel(ui, hud);
    BuildMoveCountPanel(ui, hud);
    BuildTutorialBanner(ui, hud);
    BuildSettings(ui, canvas, hud);
    return coins;
}

}  // namespace quayside::ui_kit
