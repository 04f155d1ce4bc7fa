/*
 * Decides how long the window waits between frames by comparing each frame's input, tween and
 * routine counts and screen size with those kept from the frame before. Observe passes a
 * difference on to Note as a time stamp, and Period works from that stamp alone.
 */
#include "app/frame_pacer.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace quayside {

void FramePacer::Observe(engine::Engine& engine, double now) {
    const engine::Input& input = engine.input();
    std::size_t tweens = engine.tweens().ActiveCount(), routines = engine.routines().Count();
    bool touched = input.GetMouseButton() || input.GetMouseButtonDown() || input.GetMouseButtonUp() ||
                   input.GetKeyDown(engine::Key::C) || input.GetKeyDown(engine::Key::Space) ||
                   input.mousePosition() != _pointer;
    // Ambient loops keep their counts; play starting or finishing something changes them.
    bool moved = tweens != _tweens || routines != _routines;
    bool resized = input.screenWidth() != _width || input.screenHeight() != _height;
    // The first frame counts as activity, since nothing has been stored yet to compare it with.
    Note(!_seen || touched || moved || resized, now);
    _seen = true;
    _pointer = input.mousePosition();
    _tweens = tweens;
    _routines = routines;
    _width = input.screenWidth();
    _height = input.screenHeight();
}

void FramePacer::Note(bool activity, double now) {
    if (activity) _lastActivity = now;
}

double FramePacer::Period(double fullPeriod, double now) const {
    double quiet = now - _lastActivity - holdSeconds;
    if (quiet <= 0.0 || idlePeriod <= fullPeriod) return fullPeriod;
    // Smoothstep from full rate to the idle rate.
    double t = std::clamp(easeSeconds > 0.0 ? quiet / easeSeconds : 1.0, 0.0, 1.0);
    // With the defaults, 0.25 s into the easing t is 0.5, so a full period of 1/60 s gives about
    // 0.042 s.
    t = t * t * (3.0 - 2.0 * t);
    return fullPeriod + (idlePeriod - fullPeriod) * t;
}

}  // namespace quayside
