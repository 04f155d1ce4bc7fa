// The road behind the board: however many rows a board has, from the shipped levels' to the
// deepest the road can serve with the queue where it stands, the back row keeps clear of the
// road's wall on the ground and on the screen, and the queue stands on the road.
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "flow/level_file.h"
#include "harbour/queue_manager.h"
#include "platform/core/scene.h"
#include "scene/harbour_templates.h"
#include "support/board_fixture.h"

namespace {
using namespace quayside;
using engine::GameObject;
using engine::Vec3;

struct Board {
    std::string name;
    LevelData level;
};

// The first shipped level of each depth (the road depends on nothing else), then deeper boards
// built here.
std::vector<Board> Boards() {
    std::vector<Board> boards;
    CatalogueLoad load = LoadCatalogue(DefaultCataloguePath(), kCameraPresetCount);
    EXPECT_TRUE(load.catalogue);
    std::map<int, bool> seen;
    if (load.catalogue) {
        for (const LevelData& level : load.catalogue->levels) {
            if (seen[level.rowCount()]) continue;
            seen[level.rowCount()] = true;
            boards.push_back({level.file + "_rows" + std::to_string(level.rowCount()), level});
        }
    }
    EXPECT_TRUE(seen[6]) << "the deepest shipped boards have six rows";
    for (int rows : {7, 8}) {
        LevelData level = testing_support::MakeLevel(std::vector<std::string>(static_cast<std::size_t>(rows), "RED . BLUE"));
        level.type = 2;
        boards.push_back({"built_rows" + std::to_string(rows), level});
    }
    return boards;
}

class RoadFitTest : public testing_support::BoardTest, public testing::WithParamInterface<Board> {};

TEST_P(RoadFitTest, TheBackRowKeepsClearOfTheRoadAndTheQueueStandsOnIt) {
    PlayLevel(GetParam().level);
    GameObject* slab = scene().FindObject("RoadSlab");
    GameObject* pier = scene().FindObject("Pier");
    ASSERT_TRUE(slab && pier);
    float nearEdge = slab->position().z - 0.5f * slab->localScale.z;
    float farEdge = slab->position().z + 0.5f * slab->localScale.z;
    EXPECT_GE(nearEdge, kRoadNearZ);
    EXPECT_GT(nearEdge - (pier->position().z + 0.5f * pier->localScale.z), 0.3f) << "water between pier and road";

    const float halfTile = 0.5f * kTileSide, cubeTop = 0.9f;
    for (const auto& line : grid()->lineGrids) {
        Vec3 back = line.front()->gameObject().position();  // cell 0: the back row
        // On the screen the back cubes' tops stay below the foot of the road's wall.
        for (float side : {-halfTile, halfTile}) {
            Vec3 top(back.x + side, cubeTop, back.z + halfTile);
            EXPECT_LT(ScreenOf(top).y, ScreenOf({top.x, 0.0f, nearEdge}).y) << "line at x " << back.x;
        }
        // The walk onto this line's bridge never leaves the road behind it.
        EXPECT_LT(back.z + 1.85f, farEdge);
    }
    for (const auto& position : QueueManager::Instance->queuePositions) {
        // A passenger is 0.35 across.
        EXPECT_GT(position->position().z - 0.2f, nearEdge);
        EXPECT_LT(position->position().z + 0.2f, farEdge);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, RoadFitTest, testing::ValuesIn(Boards()),
                         [](const testing::TestParamInfo<Board>& param) {
                             std::string name;
                             for (char c : param.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
