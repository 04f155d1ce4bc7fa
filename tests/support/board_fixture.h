#pragma once
// A harbour scene playing one level given in the level-file notation, with a finger that
// drags as a player's would: through the engine's input, the camera and the physics ray.
#include "board/cube_controller.h"
#include "board/grid_manager.h"
#include "board/grid_single.h"
#include "flow/level_manager.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "scene/harbour_scene.h"
#include "support/engine_fixture.h"
#include "support/level_fixture.h"

namespace testing_support {

class BoardTest : public EngineTest {
protected:
    using Kind = engine::PointerEvent::Kind;

    // The loading cover hides the board for the start routine's 3 s; a finger waits it out.
    void PlayLevel(const quayside::LevelData& level, double settleSeconds = 3.2) {
        quayside::Catalogue catalogue;
        catalogue.levels.push_back(level);
        PlayCatalogue(catalogue, false, settleSeconds);
    }
    void PlayCatalogue(const quayside::Catalogue& catalogue, bool tester, double settleSeconds = 3.2) {
        engine->input().SetScreenSize(1080, 1920);
        quayside::BuildHarbourScene(*engine, catalogue, tester);
        Seconds(settleSeconds);
    }
    // A finger's tap on the interface element of that name; false when there is none.
    bool Tap(const std::string& name) {
        bool found = engine::TapElement(*engine, name);
        Seconds(0.2);
        return found;
    }
    void Play(const std::vector<std::string>& rows) { PlayLevel(MakeLevel(rows)); }

    quayside::GridManager* grid() { return quayside::GridManager::Instance.Get(); }
    quayside::GridSingle* Cell(int line, int cell) { return grid()->lineGrids[line][cell].Get(); }
    quayside::CubeController* CubeOn(int line, int cell) { return Cell(line, cell)->myCube.Get(); }
    engine::Vec2 ScreenOf(engine::Vec3 world) { return engine::Vec2(engine::Camera::main()->WorldToScreenPoint(world)); }

    // Press on a world point, move there in small steps, wait for the carried object, release.
    void Drag(engine::Vec3 from, engine::Vec3 to, int steps = 30, double afterRelease = 0.5) {
        engine->input().QueuePointer({Kind::Press, ScreenOf(from)});
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            engine->input().QueuePointer({Kind::Move, ScreenOf(glm::mix(from, to, float(i) / float(steps)))});
            Frames(1);
        }
        Seconds(0.6);
        engine->input().QueuePointer({Kind::Release, ScreenOf(to)});
        Seconds(afterRelease);
    }
    void DragCell(int line, int cell, int toLine, int toCell, double afterRelease = 0.5) {
        engine::Vec3 from = CubeOn(line, cell)->gameObject().position();
        engine::Vec3 to = Cell(toLine, toCell)->gameObject().position();
        to.y = from.y;
        Drag(from, to, 30, afterRelease);
    }
};

}  // namespace testing_support
