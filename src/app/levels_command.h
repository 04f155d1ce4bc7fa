#pragma once
// `quayside levels ...`: the designers' level tools. `levels check [FILE...]` validates level
// files and catalogues (by default the game's own catalogue) and reports every problem;
// `levels check --solve` also searches each valid level for a winning sequence of moves.
#include <iosfwd>
#include <string>

namespace quayside {

// argv[0] is "levels". Exit codes: 0 no errors (warnings allowed), 1 errors found, 2 bad usage.
int RunLevelsCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
std::string LevelsUsageText();

}  // namespace quayside
