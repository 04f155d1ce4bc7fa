#pragma once
// Scripted input for headless runs and tests: one command a line, '#' starts a comment.
//   wait S                 run S simulated seconds
//   press X Y | move X Y [S] | release     the raw pointer, screen pixels, origin top-left
//   drag L C to L2 C2      carry the cube on cell (L, C) to above cell (L2, C2) at a human pace
//   tap NAME               click the interface element whose object is named NAME
//   key K                  press key C or SPACE for one frame
// The script feeds the engine's input before each frame, as a finger on the screen would.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace engine {
class Engine;
}

namespace quayside {

class CubeController;

struct ScriptCommand {
    enum class Kind { Wait, Press, Move, Release, Drag, Tap, Key } kind = Kind::Wait;
    int line = 0;  // in the script file, for messages
    float seconds = 0.0f;
    engine::Vec2 point{0.0f};
    int fromLine = 0, fromCell = 0, toLine = 0, toCell = 0;
    std::string name;
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;
    std::string error;  // "line N: reason"; empty on success
};

ScriptParse ParseScript(const std::string& text);

class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptCommand> commands) : _commands(std::move(commands)) {}

    // Feeds this frame's input; call before Engine::Frame. Returns an error text when a
    // command cannot be carried out (a drag from a cell without a cube, say).
    std::optional<std::string> Step(engine::Engine& engine);
    bool finished() const { return _index >= _commands.size(); }

private:
    bool StepDrag(engine::Engine& engine, const ScriptCommand& command, std::optional<std::string>& error);
    void Next();

    std::vector<ScriptCommand> _commands;
    std::size_t _index = 0;
    bool _started = false;
    double _startTime = 0.0;
    engine::Vec2 _pointer{0.0f};  // bottom-left origin, as the engine's input has it
    engine::Vec2 _moveFrom{0.0f};
    int _dragPhase = 0;
    engine::Vec3 _dragTarget{0.0f};
    engine::Vec3 _dragStart{0.0f};
    engine::Ref<CubeController> _dragCube;
};

}  // namespace quayside
