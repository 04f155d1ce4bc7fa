#pragma once
// `levels report`: the catalogue's difficulty curve as an SVG picture beside an HTML page that
// shows it with a table, level by level: difficulty, fewest moves, budgets and where each
// mechanic first appears. Plain text builders, so the tests read what a designer would see.
#include <string>
#include <vector>

#include "flow/level_data.h"
#include "flow/level_difficulty.h"
#include "flow/level_solver.h"

namespace quayside {

struct ReportLevel {
    int position = 0;  // in the catalogue, from 1
    std::string file;
    std::string name;
    bool solved = false;  // false: the search showed no win, and there is no difficulty
    LevelDifficulty difficulty;
    int moveCount = 0;
    float levelTimeBySeconds = 0.0f;
    float estimatedSeconds = 0.0f;
    std::vector<std::string> firsts;  // mechanics this level is the first to show
};

// The mechanics a level shows, in the order the report names them.
std::vector<std::string> LevelMechanics(const LevelData& level);

// Every level's search, one per core: each is a pure function of its level, and the searches
// are most of the time of the check and of the report. In the levels' order.
std::vector<SolveResult> SolveLevels(const std::vector<LevelData>& levels, const SolverLimits& limits);

// Solves every level and marks where each mechanic first appears.
std::vector<ReportLevel> MeasureCatalogue(const Catalogue& catalogue, const SolverLimits& limits = {});

std::string CurveSvg(const std::vector<ReportLevel>& levels, int loopStart);
std::string ReportHtml(const std::vector<ReportLevel>& levels, int loopStart, const std::string& catalogueLabel,
                       const std::string& svgFileName);

}  // namespace quayside
