/*
 * Plays parsed script commands as pointer and key input, one call of Step a frame. Step works on
 * the command at `_index`, notes the time and pointer position when it first sees it, and calls
 * Next once it is done; a drag spans many frames and is handed to StepDrag, which keeps its own
 * phase. Positions are held with the origin at the bottom left, so script points are flipped on
 * the way in. A command that cannot be carried out comes back as a text with its script line.
 */
#include "app/script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "board/cube_controller.h"
#include "board/grid_manager.h"
#include "board/grid_single.h"
#include "board/multiple_box.h"
#include "platform/core/game_object.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"

namespace quayside {
namespace {

using Kind = ScriptCommand::Kind;
constexpr float kDragWorldSpeed = 4.0f;  // units per second: a calm finger
constexpr double kDragHoldSeconds = 2.0;
}  // namespace

// `_pointer` is kept, so a following move or release begins where the finger was left.
void ScriptPlayer::Next() {
    ++_index;
    _started = false;
    _dragPhase = 0;
}

std::optional<std::string> ScriptPlayer::Step(engine::Engine& engine) {
    using engine::PointerEvent;
    engine::Input& input = engine.input();
    // Commands that take no time run back to back within one frame, up to the first that does.
    while (!finished()) {
        const ScriptCommand& command = _commands[_index];
        double now = engine.clock().time;
        if (!_started) {
            _started = true;
            _startTime = now;
            _moveFrom = _pointer;
        }
        auto toEngine = [&](engine::Vec2 point) {
            // Flips y: on a screen 1920 pixels high, y 100 from the top becomes 1820 from the
            // bottom.
            return engine::Vec2(point.x, static_cast<float>(input.screenHeight()) - point.y);
        };
        switch (command.kind) {
            case Kind::Wait:
                // The epsilon absorbs the rounding of summed frame times, which could otherwise
                // cost an extra frame. A finished wait continues the loop, so the next command
                // starts in this same frame.
                if (now + engine::kTimeEpsilon < _startTime + command.seconds) return std::nullopt;
                Next();
                continue;
            case Kind::Press:
                _pointer = toEngine(command.point);
                input.QueuePointer({PointerEvent::Kind::Press, _pointer});
                Next();
                // Returning gives the press a frame of its own; a release on the next script line
                // is queued one call later.
                return std::nullopt;
            case Kind::Release:
                input.QueuePointer({PointerEvent::Kind::Release, _pointer});
                Next();
                return std::nullopt;
            case Kind::Move: {
                engine::Vec2 target = toEngine(command.point);
                // A sixtieth of a second is added so the first frame already moves: a move of 0.5
                // s covers about 1/30 of its way at once. Zero seconds skips the division and
                // jumps to the target.
                double elapsed = now - _startTime + (1.0 / 60.0);
                float done =
                    command.seconds <= 0.0f ? 1.0f : static_cast<float>(std::min(1.0, elapsed / command.seconds));
                _pointer = glm::mix(_moveFrom, target, done);
                input.QueuePointer({PointerEvent::Kind::Move, _pointer});
                if (done >= 1.0f) Next();
                return std::nullopt;
            }
            case Kind::Key:
                // ParseScript lets only C and SPACE through, so anything but C is the space key.
                input.QueueKey(command.name == "C" ? engine::Key::C : engine::Key::Space);
                Next();
                return std::nullopt;
            case Kind::Tap:
                if (!engine::TapElement(engine, command.name)) {
                    return "line " + std::to_string(command.line) + ": tap: there is no interface element named " +
                           command.name;
                }
                Next();
                return std::nullopt;
            case Kind::Drag: {
                std::optional<std::string> error;
                // False means finished or failed, and the script moves on in both cases; only a
                // failure has filled `error`.
                if (!StepDrag(engine, command, error)) Next();
                return error;
            }
        }
    }
    return std::nullopt;
}

// Returns true while the drag goes on.
bool ScriptPlayer::StepDrag(engine::Engine& engine, const ScriptCommand& command, std::optional<std::string>& error) {
    using engine::PointerEvent;
    engine::Camera* camera = engine::Camera::main();
    GridManager* grid = GridManager::Instance.Get();
    auto cellAt = [&](int line, int cell) -> GridSingle* {
        // Cells outside the board give null, which the caller reports. The parser allows no
        // negative indices, so the upper bounds are enough.
        if (!grid || line >= static_cast<int>(grid->lineGrids.size())) return nullptr;
        const auto& cells = grid->lineGrids[static_cast<std::size_t>(line)];
        return cell < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(cell)].Get() : nullptr;
    };
    auto screenOf = [&](engine::Vec3 world) { return engine::Vec2(camera->WorldToScreenPoint(world)); };
    std::string where = "line " + std::to_string(command.line) + ": drag: ";
    double now = engine.clock().time;

    if (_dragPhase == 0) {
        GridSingle* from = cellAt(command.fromLine, command.fromCell);
        GridSingle* to = cellAt(command.toLine, command.toCell);
        if (!camera || !from || !to) {
            error = where + "no such cell on the board";
            return false;
        }
        CubeController* cube = from->myCube.Get();
        if (!cube) {
            error = where + "no cube stands on cell " + std::to_string(command.fromLine) + " " +
                    std::to_string(command.fromCell);
            return false;
        }
        _dragCube = cube;
        _dragStart = cube->gameObject().position();
        _dragTarget = to->gameObject().position();
        // The path stays at the cube's own height, so the distance below is purely horizontal.
        _dragTarget.y = _dragStart.y;
        _pointer = screenOf(_dragStart);
        engine.input().QueuePointer({PointerEvent::Kind::Press, _pointer});
        _startTime = now;
        _dragPhase = 1;
        return true;
    }
    float distance = glm::distance(_dragStart, _dragTarget);
    // A drag of 6 units takes 1.5 s; one of 0.4 units would take 0.1 s and is stretched to 0.25 s.
    double travel = std::max(0.25, static_cast<double>(distance / kDragWorldSpeed));
    float done = static_cast<float>(std::min(1.0, (now - _startTime) / travel));
    // Projected anew each frame, so the finger follows the world path even if the camera moves.
    _pointer = screenOf(glm::mix(_dragStart, _dragTarget, done));
    engine.input().QueuePointer({PointerEvent::Kind::Move, _pointer});
    if (done < 1.0f) return true;

    // Hold until the carried cube has caught up with the finger.
    bool caughtUp = false;
    if (CubeController* cube = _dragCube.Get()) {
        engine::Vec3 at = cube->gameObject().position();
        // Height is left out, since only the place over the target cell matters.
        caughtUp = glm::length(engine::Vec2(at.x - _dragTarget.x, at.z - _dragTarget.z)) < 0.1f;
    }
    // The wait is bounded: with 1.5 s of travel the release comes at the latest on the first frame
    // from 3.5 s after the press, even if the cube is gone or stuck.
    if (!caughtUp && now - _startTime < travel + kDragHoldSeconds) return true;
    engine.input().QueuePointer({PointerEvent::Kind::Release, _pointer});
    return false;
}

}  // namespace quayside
