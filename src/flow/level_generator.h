#pragma once
// The designer's level generator: a recipe names the board, the boats, the groups, spawners
// and budgets, and a seed; the generator draws candidate levels from it and keeps those the
// solver shows winnable within their budgets. It works on LevelData only, never the scene.
// The same recipe and seed give the same levels: the random numbers come from a fixed
// algorithm of our own, and every candidate passes through the level file reader, so what is
// kept is exactly what its file will load as.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flow/level_data.h"
#include "flow/level_file.h"
#include "flow/level_solver.h"

namespace quayside {

// Bounds of a recipe: far beyond a phone's board and what a designer asks for in one run,
// and within what the solver holds.
inline constexpr int kRecipeMaxLines = 8;
inline constexpr int kRecipeMaxRows = 8;
inline constexpr int kRecipeMaxBoats = 12;
inline constexpr int kRecipeMaxStrays = 20;
inline constexpr int kRecipeMaxGroups = 8;
inline constexpr int kRecipeMaxGroupSize = 6;
inline constexpr int kRecipeMaxSpawnerCubes = 8;
inline constexpr int kRecipeMaxCount = 100;
inline constexpr int kRecipeMaxAttempts = 100000;
inline constexpr int kRecipeMinPositions = 1000;
inline constexpr int kRecipeMaxPositions = 10000000;
inline constexpr std::size_t kRecipeMaxNameLength = 60;
inline constexpr std::size_t kRecipeMaxPrefixLength = 32;
inline constexpr int kRecipeMaxFirstNumber = 99999;

struct LevelRecipe {
    std::string file;  // for messages
    std::uint64_t seed = 1;
    int count = 1;
    std::string output;      // the folder, relative to the recipe's own; empty: beside it
    std::string filePrefix;  // a file is filePrefix + its number in three digits or more + ".json"
    int firstNumber = 1;
    std::string name = "Generated";  // a level is named name + " " + its number
    int tutorialIndex = 0;

    int lines = 4;
    int rows = 4;
    std::vector<int> lineLengths;  // cells per line; empty: every line has `rows`

    std::vector<Colors> boatColors;  // the boats in this order, or else...
    int boatCount = 0;               // ...this many drawn from boatPalette, never the same twice in a row
    std::vector<Colors> boatPalette;
    int strayCount = 0;  // cubes no boat takes, drawn from strayColors
    std::vector<Colors> strayColors;
    std::vector<int> groupSizes;
    int spawnerCount = 0;
    int spawnerCubes = 2;  // cubes in each spawner

    int moveCount = 0;   // a fixed move budget, or...
    int spareMoves = -1; // ...the win's moves plus these; -1 and moveCount 0: no budget
    float levelTimeBySeconds = 0.0f;  // a fixed clock, or...
    float timeFactor = 0.0f;          // ...the win's estimate times this, up to 5 s; 0: no clock

    int minMoves = 1;
    int maxMoves = 1000;
    bool requireFewest = false;  // keep only levels whose fewest moves the search proved
    int attempts = 200;
    int maxPositions = SolverLimits{}.maxPositions;
};

struct RecipeLoad {
    std::optional<LevelRecipe> recipe;  // present iff no problem is an error
    std::vector<LevelProblem> problems;
};

RecipeLoad ParseRecipe(std::string_view jsonText, const std::string& fileLabel);
RecipeLoad LoadRecipeFile(const std::string& path, const std::string& fileLabel);

struct GeneratedLevel {
    std::string fileName;  // the file's name only, no folder
    LevelData level;
    SolveResult result;  // the solver's answer within the level's budgets
    std::string text;    // the level file
};

struct GenerationResult {
    std::vector<GeneratedLevel> levels;
    int attempts = 0;  // candidates drawn
};

// Draws at most recipe.attempts candidates and stops once recipe.count are kept. progress, if
// given, hears of each kept level as it is found.
GenerationResult GenerateLevels(const LevelRecipe& recipe,
                                const std::function<void(const GeneratedLevel&)>& progress = {});

// The generator's random numbers: SplitMix64, a fixed algorithm, so a seed means the same
// numbers on every platform and library.
class RecipeRandom {
public:
    explicit RecipeRandom(std::uint64_t seed) : state(seed) {}
    std::uint64_t Next();
    // In [0, bound); bound must be positive. Unbiased.
    int Below(int bound);

private:
    std::uint64_t state;
};

}  // namespace quayside
