#pragma once
// Runs the game as the options say: in a window on the real clock, or headless on the
// simulated one.
#include "app/options.h"

namespace quayside {

// Exit codes: 0 after the run; 2 for a bad level catalogue or script.
int RunGame(const Options& options);

}  // namespace quayside
