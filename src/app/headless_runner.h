#pragma once
// Runs the game without a window on the simulated clock, for the given options.
#include "app/options.h"

namespace quayside {

// Exit codes: 0 after the run; 2 for a bad level catalogue or script.
int RunGame(const Options& options);

}  // namespace quayside
