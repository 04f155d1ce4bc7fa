#pragma once
// Pointer and key input of the current frame. A backend (the window, or a test's script) feeds
// events between frames; the engine polls them into this frame's state before Update, so every
// component sees the same state for the whole frame.
//
// Screen positions are in pixels with the origin at the bottom left, y up.
#include <deque>

#include "platform/core/math.h"

namespace engine {

enum class Key { C, Space };

struct PointerEvent {
    enum class Kind { Press, Move, Release } kind = Kind::Move;
    Vec2 position{0.0f};
};

class Input {
public:
    // Backend side.
    void QueuePointer(PointerEvent event) { _queued.push_back(event); }
    void QueueKey(Key key) { _queuedKeys.push_back(key); }
    void SetScreenSize(int width, int height);
    // Engine side: moves the queued events into this frame's state. A press and a release
    // queued for the same frame are spread over two frames, so no click is ever lost.
    void Poll();

    // Component side.
    bool GetMouseButtonDown() const { return _down; }
    bool GetMouseButton() const { return _held; }
    bool GetMouseButtonUp() const { return _up; }
    Vec2 mousePosition() const { return _position; }
    bool GetKeyDown(Key key) const;
    int screenWidth() const { return _width; }
    int screenHeight() const { return _height; }

    // The current engine's input.
    static Input& Current();

private:
    std::deque<PointerEvent> _queued;
    std::deque<Key> _queuedKeys;
    bool _down = false, _held = false, _up = false;
    bool _keyC = false, _keySpace = false;
    Vec2 _position{0.0f};
    int _width = 1080;
    int _height = 1920;
};

}  // namespace engine
