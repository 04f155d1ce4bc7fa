#include "platform/input/input.h"

#include "platform/engine/engine.h"

namespace engine {

void Input::SetScreenSize(int width, int height) {
    _width = width;
    _height = height;
}

void Input::Poll() {
    _down = _up = false;
    _keyC = _keySpace = false;
    // Moves apply at once; a press or release ends this frame's intake, so each frame holds at
    // most one edge.
    while (!_queued.empty()) {
        PointerEvent e = _queued.front();
        if (e.kind == PointerEvent::Kind::Press) {
            if (_held) {  // a missed release: close it first and keep the press for next frame
                _up = true;
                _held = false;
                break;
            }
            _queued.pop_front();
            _position = e.position;
            _down = _held = true;
            break;
        }
        if (e.kind == PointerEvent::Kind::Release) {
            _queued.pop_front();
            _position = e.position;
            if (_held) {
                _up = true;
                _held = false;
            }
            break;
        }
        _queued.pop_front();
        _position = e.position;
    }
    while (!_queuedKeys.empty()) {
        (_queuedKeys.front() == Key::C ? _keyC : _keySpace) = true;
        _queuedKeys.pop_front();
    }
}

bool Input::GetKeyDown(Key key) const { return key == Key::C ? _keyC : _keySpace; }

Input& Input::Current() { return Engine::Current().input(); }

}  // namespace engine
