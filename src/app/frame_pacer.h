#pragma once
// How fast the window draws. While a player touches the screen or play moves something (a
// tween or routine starts or ends) it draws at the display's rate; once nothing has happened
// for holdSeconds, with only the harbour's ambient loops playing, the period eases over
// easeSeconds to idlePeriod, so the water and the bobbing boats slow smoothly rather than
// stutter, and the machine idles. 15 Hz: on a software renderer a frame costs most of a core,
// so an idle second at 30 Hz still costs half a busy one and at 20 Hz a third; the ambient
// motion is slow enough to read as smooth at 15. The first touch, or play moving again, is
// back to full rate at once.
//
// The window loop calls Observe after each frame and sleeps to Period.
#include <cstddef>

#include "platform/core/math.h"

namespace engine {
class Engine;
}

namespace quayside {

class FramePacer {
public:
    double holdSeconds = 1.5;
    double easeSeconds = 0.5;
    double idlePeriod = 1.0 / 15.0;

    // Notes what the frame just run did; `now` is any steady clock in seconds.
    void Observe(engine::Engine& engine, double now);
    // The period to keep, given the full-rate one (never slower than full rate when that is
    // itself slower than the idle one).
    double Period(double fullPeriod, double now) const;
    bool idle(double now) const { return now - _lastActivity >= holdSeconds; }

    // The part of Observe that decides, for tests: whether anything happened this frame.
    void Note(bool activity, double now);

private:
    double _lastActivity = -1e9;
    bool _seen = false;
    engine::Vec2 _pointer{0.0f};
    std::size_t _tweens = 0, _routines = 0;
    int _width = 0, _height = 0;
};

}  // namespace quayside
