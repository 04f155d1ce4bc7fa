#pragma once
// The game's interface on a headless engine, tapped the way a finger would through the
// engine's input, with every panel change recorded.
#include <string>
#include <utility>
#include <vector>

#include "flow/data_tracker.h"
#include "flow/level_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/event_system.h"
#include "scene/ui_scene.h"
#include "support/engine_fixture.h"
#include "ui/canvas_manager.h"
#include "ui/panel_events.h"

namespace testing_support {

class InterfaceTest : public EngineTest {
protected:
    InterfaceTest() {
        _recorder = quayside::PanelEvents::AddRecorder([this](const quayside::PanelEvent& e) {
            panelEvents.emplace_back(e.panel, e.shown);
        });
    }
    ~InterfaceTest() override { quayside::PanelEvents::RemoveRecorder(_recorder); }

    void Build(bool tester = false, int width = 1080, int height = 1920) {
        engine->input().SetScreenSize(width, height);
        quayside::BuildInterface(*engine, tester);
        Frames(1);
    }

    // The level flow without its start routine (which would build a level); its losses log
    // "LevelFail" + the level number through the DataTracker.
    quayside::LevelManager* Flow() {
        engine::GameObject* flow = scene().CreateObject("TestFlow");
        flow->AddComponent<quayside::DataTracker>();
        auto* levels = flow->AddComponent<quayside::LevelManager>();
        levels->SetEnabled(false);
        return levels;
    }

    // A press and a release on the element, then the frame of the click.
    void Tap(const std::string& name) {
        ASSERT_TRUE(engine::TapElement(*engine, name)) << "cannot tap " << name;
        Frames(2);
    }

    engine::GameObject* Element(const std::string& name) { return engine::FindInterfaceElement(name); }

    // Any object of that name, shown or not.
    engine::GameObject* AnyObject(const std::string& name) {
        for (engine::GameObject* root : scene().roots()) {
            if (engine::GameObject* found = Search(*root, name)) return found;
        }
        return nullptr;
    }

    template <class T>
    T* Panel(quayside::PanelType type) {
        return dynamic_cast<T*>(quayside::CanvasManager::GetPanel(type));
    }

    std::vector<std::pair<std::string, bool>> panelEvents;

private:
    static engine::GameObject* Search(engine::GameObject& o, const std::string& name) {
        if (o.name == name) return &o;
        for (engine::GameObject* child : o.children()) {
            if (engine::GameObject* found = Search(*child, name)) return found;
        }
        return nullptr;
    }
    int _recorder = 0;
};

}  // namespace testing_support
