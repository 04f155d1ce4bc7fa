// The renderer on a real GL context (Xvfb and Mesa in CI): frames show the scene where the
// camera says it is, within the draw budget, with shadows, flashes and labels; the window
// runner saves screenshots. Frames are saved under the build's screenshots/ folder for a
// person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "app/window_runner.h"
#include "look/harbour_look.h"
#include "platform/render/camera.h"
#include "platform/render/gl/icon_atlas.h"
#include "platform/render/gl/image_io.h"
#include "platform/render/gl/renderer.h"
#include "platform/render/gl/shaders.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/window/window.h"
#include "render/window_fixture.h"
#include "support/temp_folder.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

using namespace engine;
namespace look = quayside::look;

using testing_support::Brightness;
using testing_support::Distance;
using testing_support::Frame;
using testing_support::NearestHue;
using testing_support::Rgb;
constexpr int kWidth = testing_support::kWindowWidth, kHeight = testing_support::kWindowHeight;

class RenderSmokeTest : public testing_support::WindowRenderTest {
protected:
    // The game's camera framing: above and behind the board, pitched down, portrait.
    Camera* AddCamera() {
        GameObject* eye = scene().CreateObject("Main Camera");
        eye->localPosition = {0.0f, 13.0f, -6.5f};
        eye->SetEulerAngles({62.0f, 0.0f, 0.0f});
        auto* camera = eye->AddComponent<Camera>();
        camera->isMain = true;
        camera->fieldOfView = 52.0f;
        camera->backgroundColor = kBackground;
        return camera;
    }

    MeshRenderer* AddShape(MeshKind kind, const Material* material, const Vec3& position, const Vec3& scale) {
        GameObject* o = scene().CreateObject("shape");
        o->localPosition = position;
        o->localScale = scale;
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = kind;
        if (material) r->sharedMaterials.push_back(material);
        return r;
    }

    SpriteRenderer* AddTile(const Vec3& position) {
        GameObject* o = scene().CreateObject("tile");
        o->localPosition = position;
        auto* s = o->AddComponent<SpriteRenderer>();
        s->size = {0.92f, 0.92f};
        s->color = kTile;
        return s;
    }

    static constexpr Color kBackground{0.55f, 0.82f, 0.95f, 1.0f};
    static constexpr Color kTile{0.93f, 0.89f, 0.80f, 1.0f};
    Material red{"Colors/RED", {0.93f, 0.25f, 0.27f, 1.0f}, 0.4f};
    Material yellow{"Colors/YELLOW", {1.0f, 0.82f, 0.18f, 1.0f}, 0.4f};
    Material blue{"Colors/BLUE", {0.2f, 0.45f, 0.95f, 1.0f}, 0.4f};
    Material green{"Colors/GREEN", {0.3f, 0.8f, 0.35f, 1.0f}, 0.4f};
    Material stone{"Stone", {0.95f, 0.95f, 0.95f, 1.0f}, 0.1f};
    Material sea{"Water", {0.45f, 0.8f, 0.86f, 1.0f}, 0.8f};
    Material planks{"Quay", {0.86f, 0.72f, 0.55f, 1.0f}, 0.1f};
    Material asphalt{"Road", {0.47f, 0.52f, 0.62f, 1.0f}, 0.1f};
    Material cream{"Trim", {0.98f, 0.96f, 0.9f, 1.0f}, 0.3f};
    Material skin{"Skin", {1.0f, 0.84f, 0.7f, 1.0f}, 0.2f};
    Material gold{"Coin", {1.0f, 0.78f, 0.2f, 1.0f}, 0.8f};

};

TEST_F(RenderSmokeTest, CubesShowWhereTheCameraProjectsThem) {
    AddCamera();
    for (int x = -1; x <= 1; ++x) {
        for (int z = -1; z <= 1; ++z) AddTile({static_cast<float>(x), 0.0f, static_cast<float>(z)});
    }
    struct Placed {
        const Material* material;
        Vec3 position;
    };
    std::vector<Placed> cubes = {{&red, {-1, 0.4f, 1}}, {&yellow, {1, 0.4f, 1}}, {&blue, {-1, 0.4f, -1}}, {&green, {1, 0.4f, -1}}};
    for (const Placed& c : cubes) AddShape(MeshKind::RoundedBox, c.material, c.position, Vec3(0.8f));

    Frame f = Draw("smoke_cubes");
    ASSERT_EQ(f.width, kWidth);
    ASSERT_EQ(f.height, kHeight);

    // The corners show the sky, which is the camera's background with a gentle gradient.
    for (Vec2 corner : {Vec2(2, 2), Vec2(kWidth - 3, 2), Vec2(2, kHeight - 3), Vec2(kWidth - 3, kHeight - 3)}) {
        EXPECT_LT(Distance(f.At(static_cast<int>(corner.x), static_cast<int>(corner.y)), kBackground), 45.0f)
            << "corner " << corner.x << "," << corner.y;
    }
    // Each cube's top face, where the camera puts it, shows that cube's colour.
    std::vector<Color> palette = {kBackground, kTile, red.color, yellow.color, blue.color, green.color};
    for (std::size_t i = 0; i < cubes.size(); ++i) {
        Vec2 p = ScreenOf(cubes[i].position + Vec3(0.0f, 0.4f, 0.0f));
        int matches = 0, samples = 0;
        for (int dy = -4; dy <= 4; dy += 2) {
            for (int dx = -4; dx <= 4; dx += 2) {
                matches += NearestHue(f.At(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy), palette) == static_cast<int>(i) + 2;
                ++samples;
            }
        }
        EXPECT_GT(matches, samples * 3 / 4) << cubes[i].material->name << " at " << p.x << "," << p.y;
    }
    // Between the cubes, at the board's centre, the tile shows rather than the sky.
    Vec2 centre = ScreenOf({0.0f, 0.0f, 0.0f});
    EXPECT_LT(Distance(f.At(static_cast<int>(centre.x), static_cast<int>(centre.y)), kTile), 60.0f);
}

TEST_F(RenderSmokeTest, AHundredCubesOnAHarbourStayWithinTheDrawBudget) {
    AddCamera();
    // The harbour as the game lays it out: boats at the quay nearest the camera, the board in
    // the middle, the road with its queue beyond.
    AddShape(look::kWater, &sea, {0, -0.35f, 0}, {90, 1, 90});
    AddShape(look::kQuay, &planks, {0, -0.2f, 0.9f}, {8.4f, 0.5f, 9.4f});
    AddShape(look::kRoad, &asphalt, {0, -0.1f, 7.0f}, {16, 0.3f, 2.4f});
    const Material* colours[] = {&red, &blue, &yellow, &green};
    for (int i = 0; i < 100; ++i) {
        Vec3 p{static_cast<float>(i % 10) * 0.72f - 3.24f, 0.3f, static_cast<float>(i / 10) * 0.72f - 2.24f};
        AddShape(MeshKind::RoundedBox, colours[(i * 7 / 3) % 4], p, Vec3(0.56f));
        AddTile({p.x, 0.06f, p.z})->size = {0.66f, 0.66f};
    }
    for (int i = 0; i < 6; ++i) {
        auto* boat = AddShape(look::kHull, colours[i % 4], {static_cast<float>(i) * 1.9f - 4.75f, -0.3f, -4.6f},
                              {1.4f, 0.7f, 2.6f});
        boat->sharedMaterials.push_back(&cream);
        float x = static_cast<float>(i) * 0.8f - 2.0f;
        AddShape(MeshKind::Capsule, colours[(i + 1) % 4], {x, 0.55f, 7.0f}, {0.9f, 0.9f, 0.9f});
        AddShape(MeshKind::Sphere, &skin, {x, 1.2f, 7.0f}, Vec3(0.42f));
    }
    AddShape(look::kCoin, &gold, {3.6f, 1.0f, 5.6f}, Vec3(0.7f));
    AddShape(MeshKind::Cylinder, &cream, {-3.9f, 0.3f, 5.6f}, {0.5f, 0.8f, 0.5f});
    auto* line = scene().CreateObject("path")->AddComponent<LineRenderer>();
    line->positions = {{-3.5f, 0.5f, -3.0f}, {0, 0.5f, -3.2f}, {3.5f, 0.5f, -3.0f}};
    line->color = {1.0f, 1.0f, 1.0f, 0.8f};
    line->width = 0.08f;
    auto* label = scene().CreateObject("moves")->AddComponent<TextMesh>();
    label->gameObject().localPosition = {0.0f, 2.4f, 5.6f};
    label->text = "12 moves";

    Draw("smoke_harbour");
    EXPECT_EQ(renderer->lastStats().meshInstances, 100 + 3 + 18 + 2);
    EXPECT_EQ(renderer->lastStats().sprites, 100);
    EXPECT_LE(renderer->lastDrawCalls(), 50);
    // Drawing twice changes nothing: the renderer only reads the scene. The second frame's
    // casters stand where they were, so it keeps the shadow map rather than drawing it again.
    int first = renderer->lastDrawCalls();
    EXPECT_GT(renderer->lastStats().shadowCasters, 0);
    Draw();
    EXPECT_EQ(renderer->lastStats().meshInstances, 100 + 3 + 18 + 2);
    EXPECT_EQ(renderer->lastStats().shadowCasters, 0);
    EXPECT_LT(renderer->lastDrawCalls(), first);
}

// A software renderer's shortcuts (RenderSettings): the sea drawn before what stands in it
// leaves the frame bit for bit as it was, and the shapes at reduced detail change it only
// at their edges, by a few levels.
TEST_F(RenderSmokeTest, TheSoftwareShortcutsLeaveTheHarbourAsItLooks) {
    AddCamera();
    AddShape(look::kWater, &sea, {0, -0.35f, 0}, {90, 1, 90});
    AddShape(look::kQuay, &planks, {0, -0.2f, 0.9f}, {8.4f, 0.5f, 9.4f});
    const Material* colours[] = {&red, &blue, &yellow, &green};
    for (int i = 0; i < 16; ++i) {
        Vec3 p{static_cast<float>(i % 4) * 1.2f - 1.8f, 0.3f, static_cast<float>(i / 4) * 1.2f - 1.8f};
        AddShape(MeshKind::RoundedBox, colours[i % 4], p, Vec3(0.8f));
    }
    for (int i = 0; i < 3; ++i) {
        float x = static_cast<float>(i) * 2.4f - 2.4f;
        AddShape(look::kHull, colours[i], {x, -0.3f, -4.6f}, {1.4f, 0.7f, 2.6f})->sharedMaterials.push_back(&cream);
        AddShape(MeshKind::Capsule, colours[i + 1], {x, 0.55f, 4.6f}, {0.9f, 0.9f, 0.9f});
        AddShape(MeshKind::Sphere, &skin, {x, 1.2f, 4.6f}, Vec3(0.42f));
    }
    auto frameWith = [&](int reduced, int unshadowedFirst) {
        gl::RenderSettings settings;
        settings.reducedShapes = reduced;
        settings.unshadowedFirst = unshadowedFirst;
        gl::Renderer fresh(settings, look::HarbourLook());
        std::string error;
        EXPECT_TRUE(fresh.Init(error)) << error;
        fresh.Render(scene(), kWidth, kHeight, engine->clock().unscaledTime);
        Frame f;
        EXPECT_TRUE(fresh.ReadPixels(f.rgba, f.width, f.height));
        return f;
    };
    Frame shortcuts = frameWith(1, 1), reducedOnly = frameWith(1, 0), full = frameWith(0, 0);
    EXPECT_EQ(shortcuts.rgba, reducedOnly.rgba) << "the sea first";
    ASSERT_EQ(reducedOnly.rgba.size(), full.rgba.size());
    EXPECT_NE(reducedOnly.rgba, full.rgba) << "the reduced shapes are the ones drawn";
    int changed = 0;
    for (std::size_t i = 0; i < full.rgba.size(); i += 4) {
        int most = 0;
        for (std::size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(reducedOnly.rgba[i + c] - full.rgba[i + c]));
        changed += most > 24;
    }
    EXPECT_LT(changed, kWidth * kHeight / 200) << "pixels more than a tenth brighter or darker";
    EXPECT_LT(reducedOnly.MeanDifference(full, {0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight)}), 0.5f);
}

TEST_F(RenderSmokeTest, ACubeCastsASoftShadowAwayFromTheSun) {
    AddCamera();
    AddShape(look::kQuay, &stone, {0, -0.5f, 0}, {12, 1, 12});
    MeshRenderer* box = AddShape(MeshKind::Box, &red, {0, 1.0f, 0}, {1, 2, 1});
    Vec3 toSun = glm::normalize(renderer->settings().lightDirection);
    // From the box's middle height away from the sun down to the floor: in its shadow.
    Vec3 shaded = Vec3(0, 1.0f, 0) - toSun * (1.0f / toSun.y);
    Vec3 lit = Vec3(0, 1.0f, 0) + toSun * (1.0f / toSun.y);
    Frame f = Draw("smoke_shadow");
    Vec2 s = ScreenOf({shaded.x, 0.0f, shaded.z}), l = ScreenOf({lit.x, 0.0f, lit.z});
    float dark = Brightness(f.At(static_cast<int>(s.x), static_cast<int>(s.y)));
    float bright = Brightness(f.At(static_cast<int>(l.x), static_cast<int>(l.y)));
    EXPECT_LT(dark, bright - 25.0f) << "shadowed " << dark << " lit " << bright;
    // Light enough to stay friendly: a shadow is a shade, not a hole.
    EXPECT_GT(dark, 0.4f * bright);

    // The shadow map is kept only while its casters stand still: moved, the box's shadow goes
    // with it, and stays there on the frames after.
    box->gameObject().localPosition = {3.0f, 1.0f, 0.0f};
    Vec2 moved = ScreenOf({shaded.x + 3.0f, 0.0f, shaded.z});
    for (int frame = 0; frame < 2; ++frame) {
        Frame g = Draw();
        EXPECT_GT(Brightness(g.At(static_cast<int>(s.x), static_cast<int>(s.y))), bright - 25.0f) << "frame " << frame;
        EXPECT_LT(Brightness(g.At(static_cast<int>(moved.x), static_cast<int>(moved.y))), bright - 25.0f) << "frame " << frame;
    }
}

// A sea filling the view hides the sky, which is then not drawn at all; once the camera
// looks up to the horizon, it is. Either way what is drawn after it (a line) still shows.
TEST_F(RenderSmokeTest, TheSkyIsDrawnOnlyWhereTheSeaLeavesRoom) {
    Camera* camera = AddCamera();
    AddShape(look::kWater, &sea, {0, 0, 0}, {300, 1, 300});
    auto* line = scene().CreateObject("path")->AddComponent<LineRenderer>();
    line->positions = {{-2.0f, 0.5f, 8.0f}, {2.0f, 0.5f, 8.0f}};
    line->color = Color::White();
    line->width = 0.15f;
    Vec2 onLine = ScreenOf({0.0f, 0.5f, 8.0f});
    Frame covered = Draw();
    int coveredDraws = renderer->lastDrawCalls();
    EXPECT_GT(Brightness(covered.At(static_cast<int>(onLine.x), static_cast<int>(onLine.y))), 230.0f) << "the line";

    camera->gameObject().SetEulerAngles({20.0f, 0.0f, 0.0f});
    Frame horizon = Draw();
    EXPECT_EQ(renderer->lastDrawCalls(), coveredDraws + 1) << "the sky";
    EXPECT_LT(Distance(horizon.At(kWidth / 2, kHeight - 2), kBackground), 45.0f) << "the sky at the top";
    onLine = ScreenOf({0.0f, 0.5f, 8.0f});
    EXPECT_GT(Brightness(horizon.At(static_cast<int>(onLine.x), static_cast<int>(onLine.y))), 230.0f) << "the line";
}

TEST_F(RenderSmokeTest, HiddenCubesVanishAndFlashingOnesLightUp) {
    AddCamera();
    MeshRenderer* cube = AddShape(MeshKind::RoundedBox, &blue, {0, 0.4f, 0}, Vec3(1.0f));
    Vec2 p = ScreenOf({0.0f, 0.9f, 0.0f});
    auto sample = [&] {
        Frame f = Draw();
        return f.At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    Rgb normal = sample();
    EXPECT_EQ(NearestHue(normal, {kBackground, blue.color}), 1);

    cube->flash = 1.0f;
    cube->flashColor = Color::White();
    Rgb flashed = sample();
    EXPECT_GT(Brightness(flashed), Brightness(normal) + 40.0f);

    cube->gameObject().SetActive(false);
    EXPECT_LT(Distance(sample(), kBackground), 45.0f);
    cube->gameObject().SetActive(true);
    cube->SetEnabled(false);
    EXPECT_LT(Distance(sample(), kBackground), 45.0f);
}

TEST_F(RenderSmokeTest, LabelsDrawOverTheScene) {
    AddCamera();
    AddShape(MeshKind::Box, &blue, {0, 0.5f, 0}, Vec3(3.0f, 1.0f, 3.0f));
    auto* label = scene().CreateObject("count")->AddComponent<TextMesh>();
    label->gameObject().localPosition = {0.0f, 1.2f, 0.0f};
    label->text = "8";
    label->fontSize = 1.5f;
    label->color = Color::White();
    Frame f = Draw("smoke_label");
    Vec2 p = ScreenOf({0.0f, 1.2f, 0.0f});
    int white = 0;
    for (int dy = -30; dy <= 30; dy += 3) {
        for (int dx = -20; dx <= 20; dx += 2) {
            Rgb c = f.At(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
            white += c.r > 235 && c.g > 235 && c.b > 235;
        }
    }
    EXPECT_GT(white, 20) << "the label's white fill over the blue box";
}

TEST_F(RenderSmokeTest, WithoutACameraTheFrameIsPlainAndNothingBreaks) {
    AddShape(MeshKind::RoundedBox, &red, {0, 0, 0}, Vec3(1.0f));
    Frame f = Draw();
    ASSERT_EQ(f.width, kWidth);
    Rgb c = f.At(kWidth / 2, kHeight / 2);
    EXPECT_LT(Brightness(c), 80.0f);
    EXPECT_EQ(renderer->lastDrawCalls(), 0);
}

TEST_F(RenderSmokeTest, ParticlesShowAsConfettiOfManyHuesAndSoftWhitePuffs) {
    AddCamera();
    AddShape(look::kQuay, &asphalt, {0, -0.5f, 0}, {20, 1, 20});
    auto effect = [&](const char* name, Vec3 at) {
        GameObject* o = scene().CreateObject(name);
        o->localPosition = at;
        o->SetActive(false);  // set up before it wakes and plays
        auto* e = o->AddComponent<ParticleEffect>();
        e->emissionRate = 0.0f;
        return e;
    };
    ParticleEffect* confetti = effect("confetti", {-1.8f, 1.5f, 0.0f});
    confetti->burstCount = 120;
    confetti->startColor = {0.95f, 0.25f, 0.3f, 1.0f};
    confetti->hueVariation = 0.5f;
    confetti->startSpeed = 2.5f;
    confetti->startSize = 0.12f;
    confetti->startLifetime = 3.0f;
    confetti->coneAngle = 60.0f;
    confetti->gravityModifier = 0.3f;
    ParticleEffect* smoke = effect("smoke", {1.8f, 1.0f, 0.0f});
    smoke->burstCount = 14;
    smoke->startColor = {0.95f, 0.95f, 0.95f, 0.85f};
    smoke->startSize = 0.6f;
    smoke->startSpeed = 0.6f;
    smoke->startLifetime = 2.0f;
    smoke->coneAngle = 80.0f;
    smoke->gravityModifier = -0.05f;
    confetti->gameObject().SetActive(true);
    smoke->gameObject().SetActive(true);
    Frames(20);

    Frame f = Draw("smoke_particles");
    EXPECT_EQ(renderer->lastStats().particles, 134);
    // Confetti: many saturated pixels around its burst, in more than three hues.
    Vec2 c = ScreenOf({-1.8f, 1.5f, 0.0f});
    std::set<int> hues;
    int saturated = 0;
    for (int dy = -60; dy <= 60; dy += 2) {
        for (int dx = -60; dx <= 60; dx += 2) {
            Rgb p = f.At(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + dy);
            int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
            if (hi - lo < 90) continue;
            ++saturated;
            hues.insert(p.r == hi ? (p.g > p.b ? 0 : 5) : p.g == hi ? (p.r > p.b ? 1 : 2) : (p.g > p.r ? 3 : 4));
        }
    }
    EXPECT_GT(saturated, 40);
    EXPECT_GE(hues.size(), 4u);
    // Smoke: a soft white puff over the grey ground, lightest in its middle.
    Vec3 puffs(0.0f);
    for (const Particle& p : smoke->particles()) puffs += p.position / static_cast<float>(smoke->particleCount());
    Vec2 s = ScreenOf(puffs);
    Rgb ground = f.At(kWidth - 10, 40);
    float middle = 0.0f;
    for (int dy = -6; dy <= 6; dy += 3) {
        for (int dx = -6; dx <= 6; dx += 3) middle = std::max(middle, Brightness(f.At(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy)));
    }
    EXPECT_GT(middle, Brightness(ground) + 40.0f);
}

TEST_F(RenderSmokeTest, EveryIconTheInterfaceNamesIsDrawnAndEachIsItsOwn) {
    const std::vector<std::string> names = {"RoundedSquare", "Circle", "Coin", "Diamond", "Cash", "Clock", "Moves",
                                            "Gear", "Eye", "Star", "Boat", "BoardFull", "FeatureLinkedCubes",
                                            "FeatureSpawners", "FeatureRopes", "FeatureTimer", "FeatureMoveLimit"};
    GameObject* canvas = scene().CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    constexpr float kCell = 240.0f;  // reference units; four a row on the 1080-wide layout
    std::vector<Image*> icons;
    for (std::size_t i = 0; i < names.size(); ++i) {
        GameObject* o = scene().CreateObject(names[i], canvas);
        auto* rect = o->AddComponent<RectTransform>();
        rect->Place({0.0f, 1.0f}, {60.0f + kCell * static_cast<float>(i % 4), -60.0f - kCell * static_cast<float>(i / 4)},
                    {200.0f, 200.0f});
        rect->pivot = {0.0f, 1.0f};
        auto* image = o->AddComponent<Image>();
        image->sprite = names[i];
        image->color = names[i] == "Coin" || names[i] == "Star" ? Color{1.0f, 0.79f, 0.24f, 1.0f}
                       : names[i].rfind("Feature", 0) == 0 ? Color::White()
                                                            : Color{0.18f, 0.5f, 0.93f, 1.0f};
        image->preserveAspect = true;
        icons.push_back(image);
    }
    Frame f = Draw("smoke_icons");
    EXPECT_EQ(renderer->lastDrawCalls(), 1) << "the interface is one draw";
    auto pixelsOf = [&](const Image* image) {
        Rect r = image->rectTransform()->screenRect();
        std::vector<Rgb> out;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                out.push_back(f.At(static_cast<int>(r.x + r.width * (x + 0.5f) / 24.0f), static_cast<int>(r.y + r.height * (y + 0.5f) / 24.0f)));
            }
        }
        return out;
    };
    // Without a camera the frame behind is a plain dark blue; an icon covers part of its cell.
    Rgb backdrop = f.At(kWidth - 2, 2);
    std::vector<std::vector<Rgb>> drawn;
    for (const Image* icon : icons) {
        std::vector<Rgb> pixels = pixelsOf(icon);
        auto covered = std::count_if(pixels.begin(), pixels.end(), [&](const Rgb& p) {
            return std::abs(p.r - backdrop.r) + std::abs(p.g - backdrop.g) + std::abs(p.b - backdrop.b) > 60;
        });
        EXPECT_GT(covered, 120) << icon->sprite << " is (nearly) blank";
        EXPECT_LT(covered, 560) << icon->sprite << " fills its whole square";
        drawn.push_back(std::move(pixels));
    }
    for (std::size_t a = 0; a < drawn.size(); ++a) {
        for (std::size_t b = a + 1; b < drawn.size(); ++b) {
            int differing = 0;
            for (std::size_t i = 0; i < drawn[a].size(); ++i) {
                differing += std::abs(drawn[a][i].r - drawn[b][i].r) + std::abs(drawn[a][i].g - drawn[b][i].g) +
                                 std::abs(drawn[a][i].b - drawn[b][i].b) > 60;
            }
            EXPECT_GT(differing, 40) << icons[a]->sprite << " and " << icons[b]->sprite << " look the same";
        }
    }
}

// Under an opaque cover over the whole screen the scene is not drawn (once only, to warm the
// renderer), and the frame is the cover's, pixel for pixel, with what is drawn over it.
TEST_F(RenderSmokeTest, ACoverOverTheWholeScreenHidesTheSceneWithoutDrawingIt) {
    AddCamera();
    AddShape(MeshKind::RoundedBox, &red, {0, 0.4f, 0}, Vec3(2.0f));
    GameObject* canvas = scene().CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    GameObject* cover = scene().CreateObject("Cover", canvas);
    cover->AddComponent<RectTransform>()->Stretch();
    auto* paint = cover->AddComponent<Image>();
    paint->color = {0.1f, 0.3f, 0.5f, 1.0f};
    GameObject* badge = scene().CreateObject("Badge", cover);
    badge->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 200.0f});
    badge->AddComponent<Image>()->color = Color::White();

    // A renderer of its own, so its first frames are known: the first skips the scene, the
    // second draws it once under the cover (warming the renderer), the third skips it again.
    gl::Renderer fresh({}, look::HarbourLook());
    std::string error;
    ASSERT_TRUE(fresh.Init(error)) << error;
    std::vector<Frame> frames;
    std::vector<int> draws;
    for (int i = 0; i < 3; ++i) {
        fresh.Render(scene(), kWidth, kHeight, engine->clock().unscaledTime);
        frames.emplace_back();
        ASSERT_TRUE(fresh.ReadPixels(frames.back().rgba, frames.back().width, frames.back().height));
        draws.push_back(fresh.lastDrawCalls());
    }
    EXPECT_EQ(draws[0], 1) << "the interface alone";
    EXPECT_GT(draws[1], 1) << "the scene, drawn once to warm the renderer";
    EXPECT_EQ(draws[2], 1);
    EXPECT_EQ(frames[0].rgba, frames[2].rgba);
    // The cover's frame whether the scene was drawn under it or not; at most its edge's last
    // row blends a shade differently.
    int differing = 0;
    for (std::size_t i = 0; i < frames[1].rgba.size(); ++i) {
        differing += std::abs(static_cast<int>(frames[1].rgba[i]) - static_cast<int>(frames[2].rgba[i])) > 2;
    }
    EXPECT_EQ(differing, 0);
    Frame f = frames[2];
    gl::WritePng(std::string(QUAYSIDE_SCREENSHOT_DIR) + "/smoke_cover.png", f.rgba, f.width, f.height);
    EXPECT_LT(Distance(f.At(5, 5), Color{0.1f, 0.3f, 0.5f, 1.0f}), 3.0f);
    EXPECT_GT(f.At(kWidth / 2, kHeight / 2).r, 240) << "what is drawn over the cover still shows";

    // A cover fading out lets the scene through, so the scene is drawn.
    paint->color.a = 0.5f;
    fresh.Render(scene(), kWidth, kHeight, engine->clock().unscaledTime);
    EXPECT_GT(fresh.lastDrawCalls(), 1);
    Frame through;
    ASSERT_TRUE(fresh.ReadPixels(through.rgba, through.width, through.height));
    EXPECT_GT(through.At(kWidth / 2, kHeight / 2 + 150).r, f.At(kWidth / 2, kHeight / 2 + 150).r + 40) << "the red cube";
}

// The window is given the frame the output holds: the same passes drawn onto it, so at most
// the rounding of its own pixel format differs (a level in a few edge pixels).
TEST_F(RenderSmokeTest, PresentPutsTheOutputOnTheWindowUnchanged) {
    AddCamera();
    AddShape(MeshKind::RoundedBox, &green, {0, 0.4f, 0}, Vec3(1.5f));
    Frame f = Draw();
    ASSERT_EQ(window->framebufferWidth(), kWidth);
    ASSERT_EQ(window->framebufferHeight(), kHeight);
    renderer->Present(kWidth, kHeight);
    std::vector<std::uint8_t> shown(static_cast<std::size_t>(kWidth * kHeight) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            Rgb a = f.At(x, y);
            const std::uint8_t* b = &shown[(static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4];
            differing += std::abs(a.r - b[0]) > 1 || std::abs(a.g - b[1]) > 1 || std::abs(a.b - b[2]) > 1;
        }
    }
    EXPECT_EQ(differing, 0);
}

// A cached icon atlas is the painted one, texel for texel; a damaged cache file is painted
// again and mended.
TEST_F(RenderSmokeTest, TheIconAtlasFromTheCacheIsThePaintedOne) {
    testing_support::TempFolder folder;
    auto texels = [](const gl::IconAtlas& atlas) {
        int width = atlas.cellSize() * gl::IconAtlas::kColumns, height = atlas.cellSize() * atlas.rows();
        std::vector<std::uint8_t> out(static_cast<std::size_t>(width * height) * 5);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glBindTexture(GL_TEXTURE_2D, atlas.base());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        glBindTexture(GL_TEXTURE_2D, atlas.tint());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, out.data() + width * height * 4);
        glBindTexture(GL_TEXTURE_2D, 0);
        return out;
    };
    auto make = [&](std::unique_ptr<gl::IconAtlas>& atlas) {
        atlas = std::make_unique<gl::IconAtlas>();
        atlas->SetCacheFolder(folder.root.string());
        gl::RenderLook harbour = look::HarbourLook();
        atlas->SetIcons(gl::shaders::IconFragment(harbour), static_cast<int>(harbour.icons.size()));
        std::string error;
        ASSERT_TRUE(atlas->Init(error)) << error;
        atlas->Ensure(960);
    };
    std::unique_ptr<gl::IconAtlas> painted, cached, repainted;
    make(painted);
    EXPECT_FALSE(painted->fromCache());
    make(cached);
    EXPECT_TRUE(cached->fromCache());
    std::vector<std::uint8_t> expected = texels(*painted);
    EXPECT_EQ(texels(*cached), expected);
    EXPECT_GT(std::count_if(expected.begin(), expected.end(), [](std::uint8_t v) { return v > 0; }), 1000);

    std::string file = (folder.root / ("icon-atlas-" + std::to_string(painted->cellSize()) + ".bin")).string();
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(4000);
        char byte = static_cast<char>(f.get());
        f.seekp(4000);
        f.put(static_cast<char>(~byte));
    }
    make(repainted);
    EXPECT_FALSE(repainted->fromCache());
    EXPECT_EQ(texels(*repainted), expected);
    make(cached);
    EXPECT_TRUE(cached->fromCache());
}

// The canvas lays the interface out on the engine's screen, so the screen must follow the window.
TEST_F(RenderSmokeTest, AResizedWindowResizesTheEnginesScreen) {
    WindowOptions options;
    options.width = 300;
    options.height = 500;
    options.visible = false;
    std::string error;
    auto resized = Window::Create(options, error);
    ASSERT_TRUE(resized) << error;
    resized->AttachInput(&engine->input());
    EXPECT_EQ(engine->input().screenWidth(), 300);
    glfwSetWindowSize(resized->handle(), 360, 640);
    for (int i = 0; i < 50 && engine->input().screenWidth() != 360; ++i) glfwWaitEventsTimeout(0.02);
    EXPECT_EQ(engine->input().screenWidth(), 360);
    EXPECT_EQ(engine->input().screenHeight(), 640);
    resized.reset();
    window->MakeCurrent();
}

// The PNG's own header: the signature, then the IHDR chunk with big-endian width and height.
bool PngSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(signature, signature + 8, header) || std::string(header + 12, header + 16) != "IHDR") return false;
    auto be = [&](int at) { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
    width = be(16);
    height = be(20);
    return true;
}

TEST_F(RenderSmokeTest, TheWindowRunnerSavesAScreenshotAndCloses) {
    AddCamera();
    AddShape(MeshKind::RoundedBox, &yellow, {0, 0.4f, 0}, Vec3(1.0f));
    std::string path = std::string(QUAYSIDE_SCREENSHOT_DIR) + "/runner.png";
    std::filesystem::remove(path);
    int code = quayside::RunWindow(*engine, 270, 480, path, 0.2);
    window->MakeCurrent();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(engine->isQuitting());
    // A screenshot run plays on the simulated clock: twelve frames of a sixtieth.
    EXPECT_NEAR(engine->clock().unscaledTime, 0.2, 1e-6);
    EXPECT_FALSE(engine->draw);
    int w = 0, h = 0;
    ASSERT_TRUE(PngSize(path, w, h));
    EXPECT_EQ(w, 270);
    EXPECT_EQ(h, 480);
    // The engine's screen followed the window, so the camera's aspect is the window's.
    EXPECT_EQ(engine->input().screenWidth(), 270);
    EXPECT_EQ(engine->input().screenHeight(), 480);
}

TEST_F(RenderSmokeTest, AFrameStepsEndStopsTheWindowRunWithItsCode) {
    AddCamera();
    quayside::WindowRun run;
    run.width = 270;
    run.height = 480;
    run.screenshotPath = std::string(QUAYSIDE_SCREENSHOT_DIR) + "/never.png";
    run.screenshotAfterSeconds = 10.0;
    int frames = 0;
    run.step = [&](Engine& e, double seconds) -> std::optional<int> {
        if (++frames == 3) return 2;
        e.Frame(seconds);
        return std::nullopt;
    };
    EXPECT_EQ(quayside::RunWindow(*engine, run), 2);
    window->MakeCurrent();
    EXPECT_EQ(frames, 3);
    EXPECT_NEAR(engine->clock().unscaledTime, 2.0 / 60.0, 1e-6) << "the failing frame is not played";
    EXPECT_TRUE(engine->isQuitting());
}

TEST(FrameStats, PercentilesAreNearestRank) {
    std::vector<double> times;
    for (int i = 100; i >= 1; --i) times.push_back(i);
    quayside::FrameStats stats = quayside::SummariseFrames(times, 12.5);
    EXPECT_EQ(stats.frames, 100);
    EXPECT_EQ(stats.p50, 50.0);
    EXPECT_EQ(stats.p95, 95.0);
    EXPECT_EQ(stats.p99, 99.0);
    EXPECT_EQ(quayside::SummariseFrames({7.0}, 1.0).p99, 7.0);
    EXPECT_EQ(quayside::SummariseFrames({}, 0.0).frames, 0);
    EXPECT_EQ(quayside::FormatFrameStats(stats),
              "frames 100: frame time p50 50.00 ms, p95 95.00 ms, p99 99.00 ms; 12.5 draw calls per frame");
}

}  // namespace
