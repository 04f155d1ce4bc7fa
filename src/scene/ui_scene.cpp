/*
 * Builds the whole interface in code under one canvas that stays inactive until its parts are
 * wired, then wakes it in a single step. BuildInterface registers the assets, makes the canvas
 * manager and the event system, and then adds the canvas layers from back to front: HUD, popups,
 * flying coins, the admin panel for testers, and the loading cover over everything. The coin panel
 * that BuildHud returns is passed on as the target of the flying coins. The 3D reward coin stands
 * apart from the canvas: its builder is handed to a template asset instead of being called here.
 */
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
#include "ui/canvas_manager.h"
#include "ui/coin_animation.h"
#include "ui/coin_reward_3d.h"
#include "ui/currency_panel.h"
#include "ui/fail_popup_panel.h"
#include "ui/hud_panels.h"
#include "ui/next_level_panel.h"
#include "ui/settings_controls.h"
#include "scene/ui_kit.h"

namespace quayside {
namespace {
using namespace ui_kit;

// Reads the icon from coinPanel without a null check, so the HUD has to be built first and its
// coin panel must already have its icon set.
void BuildCoinFlight(Ui& ui, GameObject* canvas, CurrencyPanel* coinPanel) {
    GameObject* o = ui.Stretched("CoinFlight", canvas);
    auto* flight = o->AddComponent<CoinAnimation>();
    flight->currencyType = CurrencyTypes::COIN;
    flight->_target = coinPanel->currencyIcon;
    // Eight coins in a loose ring above the middle, where the won popup's button was.
    constexpr std::array<Vec2, 8> kRing = {Vec2{0.0f, 90.0f},  {64.0f, 64.0f},  {90.0f, 0.0f},  {64.0f, -64.0f},
                                           {0.0f, -90.0f}, {-64.0f, -64.0f}, {-90.0f, 0.0f}, {-64.0f, 64.0f}};
    for (std::size_t i = 0; i < kRing.size(); ++i) {
        // The ring is even because the diagonal offsets of 64 and 64 lie about 90.5 from its
        // centre, close to the 90 on the axes. The added vector moves the ring as a whole: the
        // first coin rests at {0, -110}.
        Image* coin = ui.Icon("Coin" + std::to_string(i), o, "Coin", kCentre, kRing[i] + Vec2(0.0f, -200.0f), 84.0f,
                              kGold);
        // Zero scale keeps the coins out of sight while their objects stay active, so the flight
        // has to scale them up to show them.
        coin->gameObject().localScale = Vec3(0.0f);
        flight->_coins.emplace_back(&coin->gameObject());
    }
}

// The cover is opaque and its paint takes touches, so while it is shown nothing beneath can be
// seen or pressed. That relies on its being the last layer added to the canvas. The component sits
// on the outer object and can wake while the cover is hidden.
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

    // The caption and the click handler use the same constant, so the button cannot promise a
    // different amount from the one it adds. The moves button follows the same pattern.
    Button* time = ui.MakeButton("AdminAddTime", card, {0.0f, 160.0f}, {700.0f, 140.0f}, kOrange,
                                 "+" + FormatGeneral(kAdminSeconds) + " Seconds", 56.0f);
    time->onClick.AddListener([] {
        // The manager is looked up at each click and not captured, so it may be created or
        // replaced after this panel is built. With no manager the click does nothing.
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
    // The reference is captured by value because the handler outlives this function. The field is
    // handed over again on each click, before GetCustomLevel, so this also works for a manager
    // that did not exist when the panel was built.
    go->onClick.AddListener([typed] {
        LevelManager* levels = LevelManager::Instance.Get();
        if (!levels) return;
        levels->inputField = typed;
        levels->GetCustomLevel();
    });
    if (LevelManager* levels = LevelManager::Instance.Get()) levels->inputField = field;

    ui.Label("Keys", card, "Key C: +10000 to every balance", 36.0f, kMutedInk, {0.0f, -340.0f}, {800.0f, 60.0f});
}

// Builds world objects with a mesh and a text mesh, so it needs no canvas. The root and the coin
// have an animator each, which lets the coin move on its own while the root carries the caption
// and the sparkle along.
GameObject* BuildCoinReward(Scene& scene) {
    GameObject* root = scene.CreateObject("CoinReward3D");
    auto* reward = root->AddComponent<CoinReward3D>();
    reward->holderAnim = root->AddComponent<Animator>();
    GameObject* coin = scene.CreateObject("Coin", root);
    coin->localScale = Vec3(0.6f);
    auto* mesh = coin->AddComponent<MeshRenderer>();
    mesh->mesh = look::kCoin;
    // The name must match the one in RegisterInterfaceAssets. If the material is not found, the
    // coin is still built and the renderer keeps what it had.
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
    // The check above looks for the template alone and stands for both assets, so the material
    // goes in first: once the template is found, its material is there as well. An asset added to
    // this function falls under the same check.
    assets.Emplace<Material>("UI/CoinGold", Material{"UI/CoinGold", kGold, 0.7f});
    assets.Emplace<Template>(CoinReward3D::kTemplate, CoinReward3D::kTemplate, BuildCoinReward);
}

// The tester flag decides whether the admin panel is built and the admin keys work, and it is
// passed on to the HUD. No level manager is needed at this point, since the admin buttons look it
// up when clicked.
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
    CurrencyPanel* coins = BuildHud(ui, canvas, hud, tester);
    BuildPopups(ui, canvas);
    BuildCoinFlight(ui, canvas, coins);
    if (tester) BuildAdmin(ui, canvas);
    BuildLoadingCover(ui, canvas);

    // Its Start, at the first frame, shows the balances on the panels registered by then.
    scene.CreateObject("CurrencyManager")->AddComponent<CurrencyManager>()->adminKeysEnabled = tester;

    canvas->SetActive(true);
    // Asked for after the canvas has woken, so the panel has had its chance to register; without
    // an instance the caption is simply not animated.
    if (LoadingScreenPanel* loading = LoadingScreenPanel::Instance.Get()) loading->LoadingTextAnim();
}

}  // namespace quayside
