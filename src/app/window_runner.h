#pragma once
// The windowed front end: a window, the GL renderer drawing the engine's scene, the mouse
// and keys going to the engine's input, real time driving the frames.
#include <string>

#include "platform/engine/engine.h"

namespace quayside {

inline constexpr int kWindowUnavailable = 3;  // exit code: no display, or no GL 3.3 context

// Runs until the window closes (or the game quits), then calls engine.Quit() and returns 0.
// With a screenshot path, saves the frame drawn once `screenshotAfterSeconds` of game time
// have passed as a PNG and closes (1 if the file cannot be written). Returns
// kWindowUnavailable, after saying why on stderr, when no window can be opened.
int RunWindow(engine::Engine& engine, int width, int height, const std::string& screenshotPath,
              double screenshotAfterSeconds);

}  // namespace quayside
