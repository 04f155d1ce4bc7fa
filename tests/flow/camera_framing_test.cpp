// The board framed on every screen from a tall phone to a tablet: its cells as large as the
// screen's width and height allow, with the road behind and the boat in front still in view
// below the HUD, and the pointer still finding every cube.
#include <filesystem>

#include "board/drag_cube.h"
#include "board/spawner.h"
#include "flow/board_geometry.h"
#include "flow/camera_framing.h"
#include "flow/level_file.h"
#include "scene/harbour_templates.h"
#include "support/board_fixture.h"

namespace {
using namespace quayside;
using engine::Vec2;
using engine::Vec3;

struct Screen {
    const char* name;
    int width, height;
    const char* level;
};

class CameraFramingTest : public testing_support::BoardTest, public testing::WithParamInterface<Screen> {
protected:
    static LevelData Shipped(const std::string& file) {
        LevelLoad load = LoadLevelFile(std::filesystem::path(DefaultCataloguePath()).parent_path() / file, file,
                                       kCameraPresetCount);
        EXPECT_TRUE(load.level) << file;
        return load.level ? *load.level : LevelData{};
    }
    // The smallest on-screen width of a tile, and the screen box of every tile's corners.
    float SmallestTile(float& left, float& right, float& bottom, float& top) {
        float smallest = 1e9f;
        left = bottom = 1e9f;
        right = top = -1e9f;
        for (const auto& line : grid()->lineGrids) {
            for (const auto& cell : line) {
                Vec3 c = cell->gameObject().position();
                float h = 0.5f * kTileSide;
                Vec2 a = ScreenOf(c + Vec3(-h, 0, -h)), b = ScreenOf(c + Vec3(h, 0, -h)), d = ScreenOf(c + Vec3(h, 0, h));
                smallest = std::min(smallest, b.x - a.x);
                left = std::min(left, a.x);
                right = std::max(right, b.x);
                bottom = std::min(bottom, a.y);
                top = std::max(top, d.y);
            }
        }
        // A spawner's waiting cube is part of the board too.
        for (const Spawner* spawner : scene().FindObjectsOfType<Spawner>()) {
            Vec3 c = spawner->refCube->position();
            left = std::min(left, ScreenOf(c + Vec3(-0.5f, 0, -0.5f)).x);
            right = std::max(right, ScreenOf(c + Vec3(0.5f, 0, -0.5f)).x);
        }
        return smallest;
    }
};

TEST_P(CameraFramingTest, TheBoardFillsTheScreenWithTheHarbourAroundItInView) {
    const Screen& s = GetParam();
    {
        const char* file = s.level;
        LevelData level = Shipped(file);
        engine->input().SetScreenSize(s.width, s.height);
        quayside::Catalogue catalogue;
        catalogue.levels.push_back(level);
        BuildHarbourScene(*engine, catalogue, false);
        engine->input().SetScreenSize(s.width, s.height);
        Seconds(3.2);
        float left, right, bottom, top;
        float tile = SmallestTile(left, right, bottom, top);
        float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
        // Inside the screen, and as large as it can be: a camera a tenth closer loses the
        // board's sides or the road and the boat out of the band below the HUD.
        EXPECT_GE(left, 0.0f);
        EXPECT_LE(right, w);
        {
            engine::GameObject& camera = engine::Camera::main()->gameObject();
            auto* framing = camera.GetComponent<CameraFraming>();
            ASSERT_TRUE(framing);
            EXPECT_TRUE(framing->InView());
            Vec3 placed = camera.position();
            Vec3 board = grid()->lineGrids[0][0]->gameObject().position();
            camera.SetPosition(placed + camera.forward() * (0.03f * glm::distance(placed, board)));
            EXPECT_FALSE(framing->InView()) << "room was left unused";
            camera.SetPosition(placed);
        }
        // A finger's 88 px on the small level (phones measured at the 1080 reference width, a
        // tablet as it is); the 6 x 6 still over 70.
        float reference = s.width <= 1080 ? tile * 1080.0f / w : tile;
        EXPECT_GE(reference, std::string(file) == "001.json" ? 88.0f : 70.0f) << tile;
        // The road's far edge with the queue stays on screen, under the HUD's top fifth.
        Vec2 road = ScreenOf({0.0f, kQueueHeight + 0.5f, kRoadFarZ});
        EXPECT_LT(road.y, 0.82f * h);
        EXPECT_GT(bottom, 0.0f);
        // A press on a cube still takes it: its cell's tile corner carries it to the free cell.
        CubeController* cube = nullptr;
        GridSingle* from = nullptr;
        for (const auto& line : grid()->lineGrids) {
            for (const auto& cell : line) {
                if (!cube && cell->myCube && !cell->myCube->multipleBox) {
                    cube = cell->myCube.Get();
                    from = cell.Get();
                }
            }
        }
        ASSERT_TRUE(cube);
        int clicks = DragCube::CubeFirstClick();
        Drag(from->gameObject().position(), from->gameObject().position() + Vec3(0.0f, 0.0f, -0.1f));
        EXPECT_EQ(DragCube::CubeFirstClick(), clicks + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Aspects, CameraFramingTest,
                         testing::Values(Screen{"Tall9x21", 1080, 2520, "001.json"}, Screen{"Tall9x21", 1080, 2520, "026.json"},
                                         Screen{"Phone9x16", 1080, 1920, "001.json"}, Screen{"Phone9x16", 1080, 1920, "026.json"},
                                         Screen{"Small9x16", 540, 960, "026.json"}, Screen{"Tablet3x4", 1536, 2048, "001.json"},
                                         Screen{"Tablet3x4", 1536, 2048, "026.json"}),
                         [](const testing::TestParamInfo<Screen>& row) {
                             return std::string(row.param.name) + "_" + std::string(row.param.level).substr(0, 3);
                         });

}  // namespace
