#pragma once
// Builds LevelData from board rows in the level-file notation, for tests that need a board
// without going through a file.
#include <sstream>
#include <string>
#include <vector>

#include "flow/level_data.h"

namespace testing_support {

// A small fixed stream of numbers for boards drawn at random: the same seed, the same boards.
struct BoardDice {
    unsigned seed;
    unsigned operator()(unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    }
};

// The default boat's colour is on no test board, so no line completes unless a test asks.
inline quayside::LevelData MakeLevel(const std::vector<std::string>& rows,
                                     std::vector<quayside::Colors> boats = {quayside::Colors::HAKI}) {
    quayside::LevelData level;
    level.file = "test.json";
    level.name = "test";
    level.boatColors = std::move(boats);
    level.totalCharacter = 6 * static_cast<int>(level.boatColors.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::istringstream tokens(rows[r]);
        std::string token;
        for (std::size_t line = 0; tokens >> token; ++line) {
            if (level.lines.size() <= line) level.lines.resize(line + 1, std::vector<quayside::CellLayout>(rows.size()));
            quayside::CellLayout& cell = level.lines[line][r];
            cell.exists = token != "-";
            if (token != "-" && token != ".") cell.cube = *quayside::ColorFromName(token);
        }
    }
    return level;
}

}  // namespace testing_support
