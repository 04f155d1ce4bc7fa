#pragma once
// A level as its file describes it, validated. The scene's level builder turns it into a
// level template (root with LevelHolder, board, cells, cubes, groups, spawners).
#include <string>
#include <vector>

#include "core/enums.h"

namespace quayside {

// Lines are the board's columns, from the smallest x to the largest; within a line, cell
// index 0 has the greatest z (the first row of the file).
struct CellLayout {
    bool exists = false;
    Colors cube = Colors::None;  // None: a free cell
};

struct CellRef {
    int line = 0;
    int cell = 0;
    friend bool operator==(const CellRef&, const CellRef&) = default;
};

struct SpawnerLayout {
    CellRef cell;
    std::vector<Colors> cubes;  // first released first
};

struct GroupLayout {
    std::vector<CellRef> cubes;  // the first is the leader
};

struct LevelData {
    std::string file;  // as named in the catalogue, for messages
    std::string name;
    int moveCount = 0;
    float levelTimeBySeconds = 0.0f;
    int type = 0;
    std::vector<Colors> boatColors;
    int totalCharacter = 0;
    int tutorialIndex = 0;
    std::vector<std::vector<CellLayout>> lines;  // [line][cell]; every line as long as the longest row count
    std::vector<SpawnerLayout> spawners;
    std::vector<GroupLayout> groups;

    int lineCount() const { return static_cast<int>(lines.size()); }
    int rowCount() const { return lines.empty() ? 0 : static_cast<int>(lines.front().size()); }
    const CellLayout& at(CellRef c) const { return lines[static_cast<std::size_t>(c.line)][static_cast<std::size_t>(c.cell)]; }
};

struct Catalogue {
    std::string path;
    int levelLoopCount = 1;
    std::vector<LevelData> levels;
};

}  // namespace quayside
