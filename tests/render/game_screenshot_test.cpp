// The real game on a real GL context (Xvfb and Mesa in CI): its harbour scene plays levels
// through the engine's input and scripted drags, and each frame is checked where the game
// says things are: the cubes' colours on the board, the candidate cell lit during a drag, the
// popups over the board, the interface's text. The frames are kept under the build's
// screenshots/ folder for a person to look at.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

#include "app/script.h"
#include "board/cube_controller.h"
#include "board/drag_cube.h"
#include "board/spawner.h"
#include "board/grid_manager.h"
#include "board/grid_single.h"
#include "flow/level_file.h"
#include "flow/level_manager.h"
#include "flow/tutorial_manager.h"
#include "harbour/color_vision.h"
#include "platform/render/camera.h"
#include "platform/render/gl/image_io.h"
#include "platform/render/gl/renderer.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/window/window.h"
#include "scene/harbour_scene.h"
#include "scene/templates.h"
#include "render/window_fixture.h"
#include "support/level_fixture.h"

namespace {

using namespace engine;
using namespace quayside;

using testing_support::Brightness;
using testing_support::Distance;
using testing_support::Frame;
using testing_support::NearestHue;
using testing_support::Rgb;
constexpr int kWidth = testing_support::kWindowWidth, kHeight = testing_support::kWindowHeight;

class GameScreenshotTest : public testing_support::WindowRenderTest {
protected:
    void Play(const LevelData& level) {
        Catalogue catalogue;
        catalogue.levels.push_back(level);
        BuildHarbourScene(*engine, catalogue);
    }
    static LevelData ShippedLevel(const std::string& file) {
        LevelLoad load = LoadLevelFile(std::filesystem::path(DefaultCataloguePath()).parent_path() / file, file,
                                       kCameraPresetCount);
        EXPECT_TRUE(load.level) << file;
        return load.level ? *load.level : LevelData{};
    }

    // Frames of a sixtieth of a second, each fed by the script when there is one.
    void Run(double seconds) {
        int frames = static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
        for (int i = 0; i < frames; ++i) {
            if (script) {
                auto error = script->Step(*engine);
                ASSERT_FALSE(error) << *error;
            }
            engine->Frame(1.0 / 60.0);
        }
    }
    void Script(const std::string& text) {
        ScriptParse parse = ParseScript(text);
        ASSERT_EQ(parse.error, "");
        script.emplace(std::move(parse.commands));
    }

    Frame Capture(const std::string& name, int width = kWidth, int height = kHeight) {
        Frame f = Draw(name, width, height);
        EXPECT_LE(renderer->lastDrawCalls(), 50) << name;
        return f;
    }
    // The frame as a deuteranope sees it, kept beside the original.
    static Frame Deuteranopia(const Frame& f, const std::string& name) {
        // The simulation is linear in linear light: the three primaries' images, mixed per pixel
        // through lookup tables (a tablet frame holds three million pixels).
        static const auto tables = [] {
            struct Tables {
                std::array<float, 256> linear{};
                std::array<Vec3, 3> primary{};
                std::array<std::uint8_t, 4096> display{};
            } t;
            auto toLinear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
            for (int i = 0; i < 256; ++i) t.linear[static_cast<std::size_t>(i)] = toLinear(static_cast<float>(i) / 255.0f);
            for (int c = 0; c < 3; ++c) {
                Vec3 unit(0.0f);
                unit[c] = 1.0f;
                t.primary[static_cast<std::size_t>(c)] = SeenWithLinear(unit, Vision::Deuteranopia);
            }
            for (int i = 0; i < 4096; ++i) {
                float v = static_cast<float>(i) / 4095.0f;
                float d = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
                t.display[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::lround(std::clamp(d, 0.0f, 1.0f) * 255.0f));
            }
            return t;
        }();
        Frame d = f;
        for (std::size_t i = 0; i + 3 < d.rgba.size(); i += 4) {
            Vec3 lin = tables.linear[f.rgba[i]] * tables.primary[0] + tables.linear[f.rgba[i + 1]] * tables.primary[1] +
                       tables.linear[f.rgba[i + 2]] * tables.primary[2];
            for (int c = 0; c < 3; ++c) {
                auto k = static_cast<std::size_t>(std::lround(std::clamp(lin[c], 0.0f, 1.0f) * 4095.0f));
                d.rgba[i + static_cast<std::size_t>(c)] = tables.display[k];
            }
        }
        gl::WritePng(std::string(QUAYSIDE_SCREENSHOT_DIR) + "/" + name + "_deuteranopia.png", d.rgba, d.width, d.height);
        return d;
    }
    // Which points of a grid over a cube's top differ clearly from the top's own colour: the
    // symbol's outline as the frame shows it.
    std::vector<bool> SymbolMask(const Frame& f, const CubeController& cube) {
        Vec3 top = cube.gameObject().position() + Vec3(0.0f, 0.29f, 0.0f);
        std::vector<Rgb> samples;
        constexpr int kGrid = 9;
        for (int j = 0; j < kGrid; ++j) {
            for (int i = 0; i < kGrid; ++i) {
                Vec3 at = top + Vec3(-0.19f + 0.38f * static_cast<float>(i) / (kGrid - 1), 0.0f,
                                     -0.19f + 0.38f * static_cast<float>(j) / (kGrid - 1));
                samples.push_back(f.At(ScreenOf(at)));
            }
        }
        // The face's own colour: the ring just inside its edge, where no symbol reaches.
        float face = 0.0f;
        for (int k = 0; k < 8; ++k) {
            float a = static_cast<float>(k) * 0.785f + 0.39f;
            face += Brightness(f.At(ScreenOf(top + Vec3(0.23f * std::cos(a), 0.0f, 0.23f * std::sin(a)))));
        }
        face /= 8.0f;
        std::vector<bool> mask;
        for (const Rgb& p : samples) mask.push_back(std::abs(Brightness(p) - face) > 45.0f);
        return mask;
    }
    // Every cube shows a symbol, and cubes of different colours show different ones.
    void ExpectSymbolsDrawnAndDistinct(const Frame& f, bool shown) {
        std::map<Colors, std::vector<bool>> byColor;
        for (const auto& line : grid()->lineGrids) {
            for (const Ref<GridSingle>& cell : line) {
                CubeController* cube = cell->myCube.Get();
                // A linked cube's knot covers its symbol's middle; a spawner's count stands over its cell.
                if (!cube || cube->multipleBox || cell->gameObject().GetComponentInChildren<Spawner>()) continue;
                std::vector<bool> mask = SymbolMask(f, *cube);
                float ink = static_cast<float>(std::count(mask.begin(), mask.end(), true)) / static_cast<float>(mask.size());
                if (shown) {
                    EXPECT_GT(ink, 0.08f) << ColorName(cube->cubeColor) << ": no symbol";
                    EXPECT_LT(ink, 0.8f) << ColorName(cube->cubeColor) << ": a block, not a symbol";
                } else {
                    EXPECT_LT(ink, 0.05f) << ColorName(cube->cubeColor) << ": a symbol while they are off";
                }
                byColor.emplace(cube->cubeColor, mask);
            }
        }
        if (!shown) return;
        EXPECT_GE(byColor.size(), 2u);
        for (auto a = byColor.begin(); a != byColor.end(); ++a) {
            for (auto b = std::next(a); b != byColor.end(); ++b) {
                int differ = 0;
                for (std::size_t i = 0; i < a->second.size(); ++i) differ += a->second[i] != b->second[i];
                EXPECT_GE(differ, 8) << ColorName(a->first) << " and " << ColorName(b->first) << " look alike";
            }
        }
    }

    // "Name" or "Name/Child": the first shown interface element of that name.
    static Rect ElementRect(const std::string& path) {
        auto slash = path.find('/');
        GameObject* element = FindInterfaceElement(path.substr(0, slash));
        if (element && slash != std::string::npos) element = element->Find(path.substr(slash + 1));
        EXPECT_TRUE(element && element->activeInHierarchy()) << path << " is not shown";
        return element ? element->GetComponent<RectTransform>()->screenRect() : Rect{};
    }
    GridManager* grid() { return GridManager::Instance.Get(); }

    // A text element shows: some of its pixels are near its colour and some are not.
    static void ExpectTextShows(const Frame& f, const std::string& element, const Color& color) {
        SCOPED_TRACE(element);
        Rect r = ElementRect(element);
        float ink = f.Share(r, [&](const Rgb& p) { return Distance(p, color) < 60.0f; });
        EXPECT_GT(ink, 0.04f) << "no text pixels";
        EXPECT_LT(ink, 0.9f) << "a solid block, not letters";
    }

    // Every cube on the board shows its own colour at its top face.
    void ExpectCubesShowTheirColours(const Frame& f) {
        std::vector<Color> candidates = {PaletteColor(Colors::RED),    PaletteColor(Colors::BLUE),
                                         PaletteColor(Colors::YELLOW), PaletteColor(Colors::GREEN),
                                         PaletteColor(Colors::PURPLE), PaletteColor(Colors::ORANGE),
                                         {0.93f, 0.89f, 0.80f, 1.0f}};
        const std::vector<Colors> order = {Colors::RED, Colors::BLUE, Colors::YELLOW, Colors::GREEN, Colors::PURPLE, Colors::ORANGE};
        int cubes = 0;
        for (const auto& line : grid()->lineGrids) {
            for (const Ref<GridSingle>& cell : line) {
                CubeController* cube = cell->myCube.Get();
                if (!cube) continue;
                auto expected = std::find(order.begin(), order.end(), cube->cubeColor) - order.begin();
                if (expected >= static_cast<long>(order.size())) continue;
                Vec3 top = cube->gameObject().position() + Vec3(0.0f, 0.29f, 0.0f);
                // A ring around the top's middle, outside its symbol and the knot of a rope.
                int matches = 0;
                for (int i = 0; i < 8; ++i) {
                    float a = static_cast<float>(i) * 0.785f + 0.39f;
                    Vec2 p = ScreenOf(top + Vec3(0.22f * std::cos(a), 0.0f, 0.22f * std::sin(a)));
                    matches += NearestHue(f.At(p), candidates) == expected;
                }
                Vec2 p = ScreenOf(top);
                EXPECT_GE(matches, 6) << ColorName(cube->cubeColor) << " cube at " << p.x << "," << p.y;
                ++cubes;
            }
        }
        EXPECT_GT(cubes, 0);
    }

    std::optional<ScriptPlayer> script;
};

TEST_F(GameScreenshotTest, ALevelStartsUnderTheLoadingCoverAndThenShowsItsBoardUnderTheHud) {
    Play(ShippedLevel("010.json"));  // a timed 4 x 4 level with a spawner and a group
    Run(1.0);
    Frame loading = Capture("game_loading");
    Rect screen{0.0f, 0.0f, kWidth, kHeight};
    const Color sea{0x1F / 255.0f, 0x6F / 255.0f, 0xD6 / 255.0f, 1.0f};
    EXPECT_GT(loading.Share(screen, [&](const Rgb& p) { return Distance(p, sea) < 40.0f; }), 0.6f) << "the cover";
    ExpectTextShows(loading, "Title", Color::White());

    Run(3.0);
    Frame start = Capture("game_level_start");
    // The sea now shows where the cover was: shaded water, never the cover's one flat colour.
    EXPECT_LT(start.Share(screen, [&](const Rgb& p) { return Distance(p, sea) < 4.0f; }), 0.1f) << "the cover is gone";
    ExpectCubesShowTheirColours(start);
    ExpectTextShows(start, "LevelText", Color::White());
    ExpectTextShows(start, "Time", Color::White());
    // The HUD's pills sit at the top, clear of the board and the active boat.
    Rect level = ElementRect("ProgressPanel");
    Vec2 boardBack = ScreenOf({0.0f, 0.3f, 2.0f});
    EXPECT_GT(level.y, boardBack.y);
}

TEST_F(GameScreenshotTest, DuringADragTheCandidateCellLightsUp) {
    Play(testing_support::MakeLevel({"RED . BLUE", ". . ."}, {Colors::GREEN}));
    Run(3.5);
    Frame before = Capture("game_drag_before");
    // Carry the red cube towards the empty cell beside it and hold it there.
    Vec2 from = ScreenOf(grid()->lineGrids[0][0]->myCube->gameObject().position());
    Vec2 to = ScreenOf(grid()->lineGrids[1][1]->gameObject().position() + Vec3(0.0f, 0.3f, 0.0f));
    char text[160];
    std::snprintf(text, sizeof text, "press %.0f %.0f\nmove %.0f %.0f 0.5\nwait 0.6\n", from.x, kHeight - from.y, to.x,
                  kHeight - to.y);
    Script(text);
    Run(1.2);
    GridSingle* target = grid()->lineGrids[1][1].Get();
    ASSERT_TRUE(target->gridHighlighted) << "the game itself must see the candidate";
    Frame during = Capture("game_drag");

    // The tile turns from sand to the highlight's green.
    Color sand{0.93f, 0.89f, 0.80f, 1.0f}, lit{0.70f, 0.93f, 0.62f, 1.0f};
    int litBefore = 0, litDuring = 0, samples = 0;
    Vec3 centre = target->gameObject().position();
    // On the camera's side and the left, where neither the lifted cube nor its shadow falls.
    for (Vec3 rim : {Vec3(-0.3f, 0, -0.3f), Vec3(0.0f, 0, -0.33f), Vec3(0.3f, 0, -0.3f), Vec3(-0.33f, 0, 0)}) {
        Vec2 p = ScreenOf(centre + rim);
        Rgb a = before.At(p), b = during.At(p);
        litBefore += NearestHue(a, {sand, lit}) == 1;
        litDuring += NearestHue(b, {sand, lit}) == 1;
        ++samples;
    }
    EXPECT_EQ(litBefore, 0);
    EXPECT_GE(litDuring, samples - 1);
    // The other empty cells stay sand.
    Vec2 other = ScreenOf(grid()->lineGrids[2][1]->gameObject().position() + Vec3(0.35f, 0.0f, -0.35f));
    EXPECT_EQ(NearestHue(during.At(other), {sand, lit}), 0);
}

TEST_F(GameScreenshotTest, TheFailPopupCoversTheBoardWithItsCardAndButtons) {
    LevelData level = testing_support::MakeLevel({"RED . BLUE", ". YELLOW ."}, {Colors::GREEN});
    level.levelTimeBySeconds = 2.0f;
    Play(level);
    Run(3.5);
    Frame board = Capture("game_before_fail");
    Run(3.5);
    ASSERT_TRUE(LevelManager::IsLevelFailed);
    Run(1.0);  // the popup's opening animation
    Frame popup = Capture("game_fail_popup");

    Rect card = ElementRect("Card");
    EXPECT_GT(popup.MeanDifference(board, card), 40.0f) << "the popup's card differs from the board it covers";
    Rect inner{card.x + card.width * 0.1f, card.y + card.height * 0.3f, card.width * 0.8f, card.height * 0.3f};
    EXPECT_GT(popup.Share(inner, [](const Rgb& p) { return Brightness(p) > 225.0f; }), 0.4f) << "the white card";
    ExpectTextShows(popup, "Title", Color::White());
    const Color blue{0x2F / 255.0f, 0x80 / 255.0f, 0xED / 255.0f, 1.0f};
    Rect retry = ElementRect("TryAgainButton");
    EXPECT_GT(popup.Share(retry, [&](const Rgb& p) { return Distance(p, blue) < 50.0f; }), 0.4f);
    ExpectTextShows(popup, "TryAgainButton/Caption", Color::White());
    // Outside the card the harbour shows through the dim, darker than before.
    Vec2 corner{10.0f, 300.0f};
    EXPECT_LT(Brightness(popup.At(corner)), Brightness(board.At(corner)) - 30.0f);
}

TEST_F(GameScreenshotTest, WinningALevelOpensTheNextLevelPopup) {
    Play(testing_support::MakeLevel({"RED .", ". RED"}, {Colors::RED}));
    Run(3.5);
    Script("drag 1 1 to 0 1\n");
    Run(2.5);
    Frame bridge = Capture("game_bridge");
    for (int i = 0; i < 40 && !LevelManager::IsLevelCompleted; ++i) Run(0.5);
    ASSERT_TRUE(LevelManager::IsLevelCompleted);
    Run(2.5);
    Frame popup = Capture("game_next_level_popup");

    Rect card = ElementRect("Card");
    EXPECT_GT(popup.MeanDifference(bridge, card), 40.0f);
    ExpectTextShows(popup, "Title", Color::White());
    Rect star = ElementRect("Star");
    const Color gold{0xFF / 255.0f, 0xC9 / 255.0f, 0x3C / 255.0f, 1.0f};
    EXPECT_GT(popup.Share(star, [&](const Rgb& p) { return NearestHue(p, {gold, Color::White()}) == 0 && p.r > 150; }), 0.25f)
        << "the gold star";
    Rect next = ElementRect("NextLevelButton");
    const Color green{0x34 / 255.0f, 0xC7 / 255.0f, 0x59 / 255.0f, 1.0f};
    EXPECT_GT(popup.Share(next, [&](const Rgb& p) { return Distance(p, green) < 50.0f; }), 0.4f);
}

struct ScreenSize {
    const char* name;
    int width, height;
};

class GameScreensTest : public GameScreenshotTest, public testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override {
        GameScreenshotTest::SetUp();
        if (IsSkipped()) return;
        engine->input().SetScreenSize(GetParam().width, GetParam().height);
    }
    Frame Shot(const std::string& what) {
        std::string name = "screen_" + what + "_" + GetParam().name;
        return Capture(name, GetParam().width, GetParam().height);
    }
};

// Level 1 and a 6 x 6 level in normal vision and as a deuteranope sees them: every cube carries
// its colour's symbol, different colours different symbols, gone when the switch is off; and
// the sea moves while the board stands still.
TEST_P(GameScreensTest, LevelOneCarriesTheColourSymbolsForEveryEyeOnAMovingSea) {
    Play(ShippedLevel("001.json"));
    Run(3.5);
    Frame normal = Shot("level1");
    ExpectSymbolsDrawnAndDistinct(normal, true);
    ExpectSymbolsDrawnAndDistinct(Deuteranopia(normal, std::string("screen_level1_") + GetParam().name), true);
    Run(2.0);
    Frame later = Shot("level1_2s_later");
    Rect screen{0.0f, 0.0f, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
    EXPECT_GT(later.MeanDifference(normal, screen), 0.5f) << "the sea stood still";
    engine->prefs().SetInt("COLORSYMBOLS", 0);
    TutorialManager::instance()->CheckTutorial(0);  // the hint's hand lies over a cube
    Run(0.1);
    ExpectSymbolsDrawnAndDistinct(Shot("level1_no_symbols"), false);
}

TEST_P(GameScreensTest, ASixBySixLevelCarriesTheColourSymbolsForEveryEye) {
    Play(ShippedLevel("026.json"));
    Run(3.5);
    Frame normal = Shot("6x6");
    ExpectSymbolsDrawnAndDistinct(normal, true);
    ExpectSymbolsDrawnAndDistinct(Deuteranopia(normal, std::string("screen_6x6_") + GetParam().name), true);
}

TEST_P(GameScreensTest, AMidDrag) {
    Play(ShippedLevel("001.json"));
    Run(3.5);
    CubeController* cube = nullptr;
    for (const auto& line : grid()->lineGrids) {
        for (const Ref<GridSingle>& cell : line) {
            if (!cube && cell->myCube && !cell->myCube->multipleBox) cube = cell->myCube.Get();
        }
    }
    ASSERT_TRUE(cube);
    Vec2 from = ScreenOf(cube->gameObject().position());
    Vec2 to = from + Vec2(0.0f, static_cast<float>(GetParam().height) * 0.05f);
    float h = static_cast<float>(GetParam().height);
    char text[160];
    std::snprintf(text, sizeof text, "press %.0f %.0f\nmove %.0f %.0f 0.4\n", from.x, h - from.y, to.x, h - to.y);
    Script(text);
    Run(0.6);
    Deuteranopia(Shot("drag"), std::string("screen_drag_") + GetParam().name);
    EXPECT_TRUE(cube->GetComponent<DragCube>()->isDragging()) << "the cube is carried";
}

TEST_P(GameScreensTest, TheFailPopup) {
    LevelData level = testing_support::MakeLevel({"RED . BLUE", ". YELLOW ."}, {Colors::GREEN});
    level.levelTimeBySeconds = 2.0f;
    Play(level);
    Run(8.0);
    ASSERT_TRUE(LevelManager::IsLevelFailed);
    Frame popup = Shot("fail");
    Deuteranopia(popup, std::string("screen_fail_") + GetParam().name);
    ExpectTextShows(popup, "TryAgainButton/Caption", Color::White());
}

TEST_P(GameScreensTest, TheWinPopup) {
    Play(testing_support::MakeLevel({"RED .", ". RED"}, {Colors::RED}));
    Run(3.5);
    Script("drag 1 1 to 0 1\n");
    for (int i = 0; i < 40 && !LevelManager::IsLevelCompleted; ++i) Run(0.5);
    ASSERT_TRUE(LevelManager::IsLevelCompleted);
    Run(2.5);
    Frame popup = Shot("win");
    Deuteranopia(popup, std::string("screen_win_") + GetParam().name);
    ExpectTextShows(popup, "NextLevelButton/Caption", Color::White());
}

INSTANTIATE_TEST_SUITE_P(Sizes, GameScreensTest,
                         testing::Values(ScreenSize{"540x960", 540, 960}, ScreenSize{"1080x1920", 1080, 1920},
                                         ScreenSize{"1536x2048", 1536, 2048}),
                         [](const testing::TestParamInfo<ScreenSize>& row) {
                             std::string n = row.param.name;
                             std::replace(n.begin(), n.end(), 'x', '_');
                             return "Screen" + n;
                         });

}  // namespace
