/*
 * Turns a JSON recipe into puzzle levels that a solver has shown to be winnable. Reading comes
 * first: the Read functions copy fields into a LevelRecipe and gather complaints in one Problems
 * object, and CheckFits then tests the fields against each other once none is wrong alone.
 * GenerateLevels takes such a recipe and repeats one cycle: draw a board, skip repeats, load it
 * through the level reader, solve it, set budgets, and solve again within them. A single random
 * stream runs through all the drawing, so the order of the draws is part of what a seed means.
 */
#include "flow/level_generator.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "flow/level_writer.h"

namespace quayside {
namespace {
namespace fs = std::filesystem;
using json = nlohmann::json;

// The size test uses a strict comparison, so a file of exactly 1 MiB (1048576 bytes) is still
// read.
constexpr std::uintmax_t kMaxRecipeBytes = 1u << 20;

// Used only to warn about unknown top-level fields. A new field has to be added here as well as
// read below, or it takes effect and is still reported as ignored.
constexpr std::string_view kRecipeFields[] = {
    "seed",   "count",   "output", "filePrefix", "firstNumber", "name",        "tutorialIndex", "board",
    "boatColors", "boats", "strays", "groups",     "spawners",    "moves",       "clock",         "fewestMoves",
    "requireFewest", "attempts", "solverPositions",
};

// Collects messages for one recipe, each prefixed with its label. Reporting an error does not stop
// the reading, so one pass can list several mistakes; callers ask HasErrors before relying on the
// values. It holds a reference to the caller's list, which must outlive it.
class Problems {
public:
    Problems(std::string fileLabel, std::vector<LevelProblem>& into) : label(std::move(fileLabel)), out(into) {}
    void Error(const std::string& message) {
        out.push_back({true, label + ": " + message});
        errors = true;
    }
    void Warning(const std::string& message) { out.push_back({false, label + ": " + message}); }
    bool HasErrors() const { return errors; }

private:
    std::string label;
    std::vector<LevelProblem>& out;
    bool errors = false;
};

// Unknown fields are only warned about, so a misspelt optional field leaves its default in force
// and the recipe still loads. The place text goes in front of the message as it stands, so nested
// callers pass it with its own colon and space.
template <class Names>
void WarnUnknown(const json& object, const Names& known, const std::string& place, Problems& problems) {
    for (const auto& [key, value] : object.items()) {
        if (std::find(std::begin(known), std::end(known), key) == std::end(known)) {
            problems.Warning(place + "unknown field \"" + key + "\" ignored");
        }
    }
}

// A whole number within [low, high], or nothing after an error naming the field.
std::optional<long long> ReadWhole(const json& v, const std::string& where, long long low, long long high,
                                   Problems& problems) {
    if (!v.is_number()) {
        problems.Error(where + ": expected a whole number, got " + v.dump());
        return std::nullopt;
    }
    // The range is compared as a double so that one test serves signed, unsigned and floating JSON
    // numbers. A float with no fraction counts as whole: 4.0 is read as 4, while 4.5 is refused.
    double d = v.get<double>();
    if (v.is_number_float() && d != std::floor(d)) {
        problems.Error(where + ": expected a whole number, got " + v.dump());
        return std::nullopt;
    }
    if (d < static_cast<double>(low) || d > static_cast<double>(high)) {
        problems.Error(where + ": " + v.dump() + " is outside " + std::to_string(low) + ".." + std::to_string(high));
        return std::nullopt;
    }
    // Integers are taken from their stored form, not from the double, because a double cannot hold
    // each whole number above 2^53 and a large seed would change.
    if (v.is_number_unsigned()) return static_cast<long long>(v.get<std::uint64_t>());
    if (v.is_number_integer()) return v.get<long long>();
    return static_cast<long long>(d);
}

// Leaves the target untouched when the field is absent or wrong, so the recipe's default stays and
// later readers still have a usable value. The presence test must come first, since indexing a
// const JSON object by a missing key is not allowed. The bounds given must also fit in T.
template <class T>
void Whole(const json& object, const char* key, const std::string& place, long long low, long long high, T& into,
           Problems& problems) {
    if (!object.contains(key)) return;
    if (auto v = ReadWhole(object[key], place + key, low, high, problems)) into = static_cast<T>(*v);
}

void Number(const json& object, const char* key, const std::string& place, double low, double high, float& into,
            Problems& problems) {
    if (!object.contains(key)) return;
    const json& v = object[key];
    std::string where = place + key;
    if (!v.is_number()) {
        problems.Error(where + ": expected a number, got " + v.dump());
        return;
    }
    double d = v.get<double>();
    // Written as a negated "inside" test so that a NaN, which fails every comparison, would be
    // refused too. The message prints the bounds as ints, so callers should pass whole numbers.
    if (!(d >= low && d <= high)) {
        problems.Error(where + ": " + v.dump() + " is outside " + std::to_string(static_cast<int>(low)) + ".." +
                       std::to_string(static_cast<int>(high)));
        return;
    }
    into = static_cast<float>(d);
}

// All or nothing: one bad entry returns an empty list along with the error. Repeats are kept and
// act as weights when a colour is picked, so red, red, blue gives red two times in three.
std::vector<Colors> ReadColours(const json& v, const std::string& where, std::size_t most, Problems& problems) {
    std::vector<Colors> colours;
    if (!v.is_array() || v.empty()) {
        problems.Error(where + ": expected a list of colour names");
        return colours;
    }
    if (v.size() > most) {
        problems.Error(where + ": " + std::to_string(v.size()) + " colours, at most " + std::to_string(most));
        return {};
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        std::string place = where + "[" + std::to_string(i) + "]";
        auto colour = v[i].is_string() ? ColorFromName(v[i].get<std::string>()) : std::nullopt;
        // None marks a cell without a cube, so it is refused here even if the name lookup
        // recognises it.
        if (!colour || *colour == Colors::None) {
            problems.Error(place + ": " + v[i].dump() + " is not a colour name");
            return {};
        }
        colours.push_back(*colour);
    }
    return colours;
}

// Gives nullptr both for a missing field and for one of the wrong type, but only the second
// reports an error. Callers that require the field check doc.contains themselves to tell the two
// apart. The pointer refers into doc and lives no longer than it.
const json* Object(const json& doc, const char* key, Problems& problems) {
    if (!doc.contains(key)) return nullptr;
    if (!doc[key].is_object()) {
        problems.Error(std::string(key) + ": expected an object, got " + doc[key].dump());
        return nullptr;
    }
    return &doc[key];
}

// Names reach files, so only letters, digits, '-' and '_': never a separator or a dot.
bool SafeFileWord(std::string_view text) {
    // Empty text passes, so an empty prefix is allowed and level 7 becomes "007.json". The
    // explicit ranges keep the result independent of the locale.
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// Lengths are counted in bytes of UTF-8, so an accented letter uses up more than one of the
// allowed characters. The control character test casts to unsigned char because the bytes of such
// letters may be negative as plain char and would then fall below 0x20.
void ReadStrings(const json& doc, LevelRecipe& recipe, Problems& problems) {
    if (doc.contains("name")) {
        const json& v = doc["name"];
        if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().size() > kRecipeMaxNameLength) {
            problems.Error("name: expected a text of 1 to " + std::to_string(kRecipeMaxNameLength) + " characters");
        } else if (auto s = v.get<std::string>();
                   std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
            problems.Error("name: control characters are not allowed");
        } else {
            recipe.name = s;
        }
    }
    if (doc.contains("filePrefix")) {
        const json& v = doc["filePrefix"];
        if (!v.is_string() || v.get<std::string>().size() > kRecipeMaxPrefixLength ||
            !SafeFileWord(v.get<std::string>())) {
            problems.Error("filePrefix: expected up to " + std::to_string(kRecipeMaxPrefixLength) +
                           " letters, digits, '-' or '_'");
        } else {
            recipe.filePrefix = v.get<std::string>();
        }
    }
    if (doc.contains("output")) {
        const json& v = doc["output"];
        if (!v.is_string()) {
            problems.Error("output: expected a folder path, got " + v.dump());
            return;
        }
        std::string text = v.get<std::string>();
        fs::path p(text);
        // Three tests are needed because paths differ by platform: on Windows "/x" has a root
        // directory without being absolute, and "C:x" has only a root name.
        bool inside = !p.is_absolute() && !p.has_root_directory() && !p.has_root_name();
        // Any ".." part is refused, even in "a/../b", which would end up inside the folder. The
        // path is judged by its text alone, without looking at the disk.
        for (const auto& part : p) inside = inside && part != "..";
        if (!inside) {
            problems.Error("output: \"" + text +
                           "\" leaves the recipe's folder; give a folder inside it, or --out on the command line");
        } else {
            recipe.output = text;
        }
    }
}

void ReadBoard(const json& doc, LevelRecipe& recipe, Problems& problems) {
    const json* board = Object(doc, "board", problems);
    if (!board) {
        if (!doc.contains("board")) problems.Error("missing \"board\" ({\"lines\": L, \"rows\": R})");
        return;
    }
    constexpr std::string_view fields[] = {"lines", "rows", "lineLengths"};
    WarnUnknown(*board, fields, "board: ", problems);
    Whole(*board, "lines", "board.", 1, kRecipeMaxLines, recipe.lines, problems);
    Whole(*board, "rows", "board.", 1, kRecipeMaxRows, recipe.rows, problems);
    if (board->contains("lineLengths")) {
        const json& v = (*board)["lineLengths"];
        if (!v.is_array() || static_cast<int>(v.size()) != recipe.lines) {
            problems.Error("board.lineLengths: expected one length per line (" + std::to_string(recipe.lines) + ")");
            return;
        }
        recipe.lineLengths.clear();
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (auto n = ReadWhole(v[i], "board.lineLengths[" + std::to_string(i) + "]", 1, recipe.rows, problems)) {
                recipe.lineLengths.push_back(static_cast<int>(*n));
            }
        }
    }
}

// Boats come either as an explicit list or as a count with a palette. When boatColors is present
// the boats object is not looked at, so boatCount stays 0; DrawCandidate relies on this, as it
// appends boatCount drawn boats to the listed ones.
void ReadPieces(const json& doc, LevelRecipe& recipe, Problems& problems) {
    if (doc.contains("boatColors")) {
        recipe.boatColors = ReadColours(doc["boatColors"], "boatColors", kRecipeMaxBoats, problems);
    } else if (const json* boats = Object(doc, "boats", problems)) {
        constexpr std::string_view fields[] = {"count", "colors"};
        WarnUnknown(*boats, fields, "boats: ", problems);
        recipe.boatCount = 0;
        Whole(*boats, "count", "boats.", 1, kRecipeMaxBoats, recipe.boatCount, problems);
        if (!boats->contains("count")) problems.Error("boats: missing \"count\"");
        if (!boats->contains("colors")) {
            problems.Error("boats: missing \"colors\"");
        } else {
            recipe.boatPalette = ReadColours((*boats)["colors"], "boats.colors", kColorCount - 1, problems);
        }
    } else if (!doc.contains("boats")) {
        problems.Error("missing \"boatColors\" (a list) or \"boats\" ({\"count\", \"colors\"})");
    }
    if (const json* strays = Object(doc, "strays", problems)) {
        constexpr std::string_view fields[] = {"count", "colors"};
        WarnUnknown(*strays, fields, "strays: ", problems);
        Whole(*strays, "count", "strays.", 0, kRecipeMaxStrays, recipe.strayCount, problems);
        // With no strays the colours are never drawn from, so they are neither required nor read.
        if (recipe.strayCount > 0) {
            if (!strays->contains("colors")) {
                problems.Error("strays: missing \"colors\"");
            } else {
                recipe.strayColors = ReadColours((*strays)["colors"], "strays.colors", kColorCount - 1, problems);
            }
        }
    }
    if (doc.contains("groups")) {
        const json& v = doc["groups"];
        if (!v.is_array() || v.size() > static_cast<std::size_t>(kRecipeMaxGroups)) {
            problems.Error("groups: expected a list of up to " + std::to_string(kRecipeMaxGroups) + " group sizes");
        } else {
            for (std::size_t i = 0; i < v.size(); ++i) {
                // A group links at least two cubes, hence the lower bound. A bad entry is left out
                // of the list, but its error already keeps the recipe from being returned.
                if (auto n = ReadWhole(v[i], "groups[" + std::to_string(i) + "]", 2, kRecipeMaxGroupSize, problems)) {
                    recipe.groupSizes.push_back(static_cast<int>(*n));
                }
            }
        }
    }
    if (const json* spawners = Object(doc, "spawners", problems)) {
        constexpr std::string_view fields[] = {"count", "cubes"};
        WarnUnknown(*spawners, fields, "spawners: ", problems);
        Whole(*spawners, "count", "spawners.", 0, kSolverMaxSpawners, recipe.spawnerCount, problems);
        Whole(*spawners, "cubes", "spawners.", 1, kRecipeMaxSpawnerCubes, recipe.spawnerCubes, problems);
    }
}

// Moves and clock each offer a fixed value or one derived from the win. Comparing the two contains
// results catches both mistakes at once: they are equal when both fields are given and when
// neither is.
void ReadBudgets(const json& doc, LevelRecipe& recipe, Problems& problems) {
    if (const json* moves = Object(doc, "moves", problems)) {
        constexpr std::string_view fields[] = {"budget", "spare"};
        WarnUnknown(*moves, fields, "moves: ", problems);
        Whole(*moves, "budget", "moves.", 1, 500, recipe.moveCount, problems);
        Whole(*moves, "spare", "moves.", 0, 50, recipe.spareMoves, problems);
        if (moves->contains("budget") == moves->contains("spare")) {
            problems.Error("moves: give either \"budget\" (a fixed move budget) or \"spare\" (moves over the win's)");
        }
    }
    if (const json* clock = Object(doc, "clock", problems)) {
        constexpr std::string_view fields[] = {"seconds", "factor"};
        WarnUnknown(*clock, fields, "clock: ", problems);
        Number(*clock, "seconds", "clock.", 1, 3600, recipe.levelTimeBySeconds, problems);
        Number(*clock, "factor", "clock.", 1, 10, recipe.timeFactor, problems);
        if (clock->contains("seconds") == clock->contains("factor")) {
            problems.Error("clock: give either \"seconds\" (a fixed clock) or \"factor\" (times the win's estimate)");
        }
    }
    if (const json* fewest = Object(doc, "fewestMoves", problems)) {
        constexpr std::string_view fields[] = {"min", "max"};
        WarnUnknown(*fewest, fields, "fewestMoves: ", problems);
        Whole(*fewest, "min", "fewestMoves.", 1, 1000, recipe.minMoves, problems);
        Whole(*fewest, "max", "fewestMoves.", 1, 1000, recipe.maxMoves, problems);
        // Compared after defaults are filled in, so giving only min 5 is checked against the
        // default max of 1000.
        if (recipe.minMoves > recipe.maxMoves) problems.Error("fewestMoves: min is above max");
    }
    if (doc.contains("requireFewest")) {
        if (!doc["requireFewest"].is_boolean()) {
            problems.Error("requireFewest: expected true or false");
        } else {
            recipe.requireFewest = doc["requireFewest"].get<bool>();
        }
    }
}

// What the board must hold follows from the recipe alone, so a recipe that can never make a
// level is refused before a single candidate is drawn.
void CheckFits(LevelRecipe& recipe, Problems& problems) {
    // Fills in the default lengths, so this step changes the recipe as well as checking it.
    // DrawCandidate indexes lineLengths by line and takes its maximum, so it needs one entry per
    // line.
    if (recipe.lineLengths.empty()) recipe.lineLengths.assign(static_cast<std::size_t>(recipe.lines), recipe.rows);
    int cells = 0;
    for (int n : recipe.lineLengths) cells += n;
    // At least one line must use the full row count, so the longest line, which sets the number of
    // cubes per boat, equals rows.
    if (std::find(recipe.lineLengths.begin(), recipe.lineLengths.end(), recipe.rows) == recipe.lineLengths.end()) {
        problems.Error("board.lineLengths: no line is " + std::to_string(recipe.rows) +
                       " cells long; lower board.rows");
    }
    if (cells > kSolverMaxCells) {
        problems.Error("board: " + std::to_string(cells) + " cells, more than the solver holds (" +
                       std::to_string(kSolverMaxCells) + ")");
    }
    int boats = recipe.boatColors.empty() ? recipe.boatCount : static_cast<int>(recipe.boatColors.size());
    int longest = *std::max_element(recipe.lineLengths.begin(), recipe.lineLengths.end());
    // Each boat brings as many cubes as the longest line has cells. On a full 4 by 4 board, 3
    // boats and 1 stray make 12 + 1 = 13 cubes, which fit in 16 cells. Four boats make 16 and are
    // refused, since one cell must stay free, but a spawner holding 2 of them leaves 14 on the
    // board and fits.
    int cubes = boats * longest + recipe.strayCount;
    int waiting = recipe.spawnerCount * recipe.spawnerCubes;
    int linked = 0;
    for (int n : recipe.groupSizes) linked += n;
    // DrawCandidate takes the waiting cubes off the end of the cube list without testing for an
    // empty one, so there must be enough of them. The later branches use cubes minus waiting,
    // which this test keeps from going negative.
    if (waiting > cubes) {
        problems.Error("spawners: " + std::to_string(waiting) + " waiting cubes, but the level has only " +
                       std::to_string(cubes));
    } else if (cubes - waiting > cells - 1) {
        problems.Error("board: " + std::to_string(cells) + " cells cannot hold " + std::to_string(cubes - waiting) +
                       " cubes and leave a cell free; use fewer boats or strays, or more spawner cubes");
    } else if (linked > std::min(cubes - waiting, kSolverMaxLinkedCubes)) {
        problems.Error("groups: " + std::to_string(linked) + " linked cubes, more than the board's " +
                       std::to_string(cubes - waiting) + " cubes or the solver's " +
                       std::to_string(kSolverMaxLinkedCubes));
    }
    if (recipe.spawnerCount > 2 * recipe.rows) {
        problems.Error("spawners.count: at most two a row (" + std::to_string(2 * recipe.rows) + ")");
    }
    // A set, because repeated names add no choice: red, red still counts as one colour. With fewer
    // than two distinct colours, the redraw loop in DrawCandidate would never end for a second
    // boat.
    std::set<Colors> palette(recipe.boatPalette.begin(), recipe.boatPalette.end());
    if (recipe.boatColors.empty() && recipe.boatCount > 1 && palette.size() < 2) {
        problems.Error("boats.colors: two boats in a row never share a colour, so name at least two");
    }
    // Numbers run without gaps from firstNumber, so 99990 with count 10 ends at 99999 and passes,
    // while count 11 is refused.
    if (recipe.firstNumber + recipe.count - 1 > kRecipeMaxFirstNumber) {
        problems.Error("firstNumber: the last file's number would pass " + std::to_string(kRecipeMaxFirstNumber));
    }
}

// ---- Drawing candidates ----

template <class T>
void Shuffle(std::vector<T>& items, RecipeRandom& random) {
    // Fisher-Yates from the back: each step swaps the last open place with a random one at or
    // before it, so every order is equally likely. Lists of zero or one item take no random
    // numbers.
    for (std::size_t i = items.size(); i > 1; --i) {
        std::swap(items[i - 1], items[static_cast<std::size_t>(random.Below(static_cast<int>(i)))]);
    }
}

// The list must not be empty, since Below needs a positive bound. A list of one item still uses up
// a random number. The reference points into the list.
template <class T>
const T& Pick(const std::vector<T>& items, RecipeRandom& random) {
    return items[static_cast<std::size_t>(random.Below(static_cast<int>(items.size())))];
}

// Pads to three digits and never shortens: 7 gives "007" and 1234 gives "1234". The size test
// comes before the subtraction because sizes are unsigned and would wrap.
std::string NumberText(int number) {
    std::string digits = std::to_string(number);
    return std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

// Grows a group from a random cube through side-by-side cubes not linked yet.
bool AddGroup(LevelData& level, int size, std::vector<std::vector<bool>>& linked, RecipeRandom& random) {
    // Possible starting cubes are gathered once. The list stays right through all tries, because
    // cells are marked as linked only when a group succeeds, and the function then returns.
    std::vector<CellRef> starts;
    for (int l = 0; l < level.lineCount(); ++l) {
        for (int c = 0; c < level.rowCount(); ++c) {
            if (level.at({l, c}).exists && level.at({l, c}).cube != Colors::None && !linked[l][c]) starts.push_back({l, c});
        }
    }
    // A start may sit in a pocket too small for the group, so up to eight random starts are tried.
    // A start can be drawn twice, so failure does not prove that no place exists; the caller then
    // drops the whole candidate.
    for (int tries = 0; tries < 8 && !starts.empty(); ++tries) {
        std::vector<CellRef> group{Pick(starts, random)};
        while (static_cast<int>(group.size()) < size) {
            // The neighbours are collected afresh after each added cube, and one touching several
            // members is listed once, so that every neighbour is equally likely to be picked.
            std::vector<CellRef> next;
            for (CellRef at : group) {
                for (CellRef step : {CellRef{at.line - 1, at.cell}, CellRef{at.line + 1, at.cell},
                                     CellRef{at.line, at.cell - 1}, CellRef{at.line, at.cell + 1}}) {
                    if (step.line < 0 || step.line >= level.lineCount() || step.cell < 0 ||
                        step.cell >= level.rowCount())
                        continue;
                    const CellLayout& cell = level.at(step);
                    if (!cell.exists || cell.cube == Colors::None || linked[step.line][step.cell]) continue;
                    if (std::find(group.begin(), group.end(), step) != group.end()) continue;
                    if (std::find(next.begin(), next.end(), step) == next.end()) next.push_back(step);
                }
            }
            if (next.empty()) break;
            group.push_back(Pick(next, random));
        }
        if (static_cast<int>(group.size()) < size) continue;
        // Marked only now that the group is complete, so a failed try leaves nothing behind. The
        // caller passes the same table for all groups, which keeps a cube from joining two of
        // them.
        for (CellRef at : group) linked[at.line][at.cell] = true;
        level.groups.push_back({group});
        return true;
    }
    return false;
}

// Builds one random board, or nothing if the spawners or groups cannot be placed. It expects a
// recipe that passed CheckFits. Each draw advances the shared random stream, so adding, removing
// or reordering draws changes the levels that existing seeds produce.
std::optional<LevelData> DrawCandidate(const LevelRecipe& recipe, RecipeRandom& random) {
    LevelData level;
    level.tutorialIndex = recipe.tutorialIndex;
    level.type = CameraPresetForBoard(recipe.lines, recipe.rows);
    level.boatColors = recipe.boatColors;
    for (int i = 0; i < recipe.boatCount; ++i) {
        Colors colour = Pick(recipe.boatPalette, random);
        // Redraws until the colour differs from the boat before it. The first boat has none before
        // it, so its colour is taken as drawn.
        while (!level.boatColors.empty() && colour == level.boatColors.back()) {
            colour = Pick(recipe.boatPalette, random);
        }
        level.boatColors.push_back(colour);
    }
    level.totalCharacter = kPassengersPerBoat * static_cast<int>(level.boatColors.size());
    int longest = *std::max_element(recipe.lineLengths.begin(), recipe.lineLengths.end());

    std::vector<Colors> cubes;
    for (Colors boat : level.boatColors) cubes.insert(cubes.end(), static_cast<std::size_t>(longest), boat);
    for (int i = 0; i < recipe.strayCount; ++i) cubes.push_back(Pick(recipe.strayColors, random));
    Shuffle(cubes, random);

    level.lines.assign(static_cast<std::size_t>(recipe.lines),
                       std::vector<CellLayout>(static_cast<std::size_t>(recipe.rows)));
    std::vector<CellRef> cells;
    for (int line = 0; line < recipe.lines; ++line) {
        for (int cell = 0; cell < recipe.lineLengths[static_cast<std::size_t>(line)]; ++cell) {
            level.lines[static_cast<std::size_t>(line)][static_cast<std::size_t>(cell)].exists = true;
            cells.push_back({line, cell});
        }
    }
    // Spawners wait beside the outer lines, where their rows stand clear of the board.
    std::vector<CellRef> edge;
    for (CellRef cell : cells) {
        if (cell.line == 0 || cell.line == recipe.lines - 1) edge.push_back(cell);
    }
    Shuffle(edge, random);
    // The recipe check allows two spawners per row, but short outer lines or a board of one line
    // offer fewer edge cells. With outer lines of 2 cells each there are 4 places, so a fifth
    // spawner cannot be placed.
    if (static_cast<int>(edge.size()) < recipe.spawnerCount) return std::nullopt;
    for (int i = 0; i < recipe.spawnerCount; ++i) {
        SpawnerLayout spawner{edge[static_cast<std::size_t>(i)], {}};
        for (int k = 0; k < recipe.spawnerCubes; ++k) {
            // The cubes are already shuffled, so taking them from the end gives the spawner random
            // colours. What remains in the list is what goes on the board.
            spawner.cubes.push_back(cubes.back());
            cubes.pop_back();
        }
        level.spawners.push_back(std::move(spawner));
    }
    // With the cells in random order, the cubes fill the first ones and the rest stay empty: 13
    // cubes on 16 cells leave 3 free. CheckFits guarantees more cells than cubes, so the index
    // stays in range.
    Shuffle(cells, random);
    for (std::size_t i = 0; i < cubes.size(); ++i) {
        level.lines[static_cast<std::size_t>(cells[i].line)][static_cast<std::size_t>(cells[i].cell)].cube = cubes[i];
    }
    std::vector<std::vector<bool>> linked(static_cast<std::size_t>(recipe.lines),
                                          std::vector<bool>(static_cast<std::size_t>(recipe.rows), false));
    for (int size : recipe.groupSizes) {
        if (!AddGroup(level, size, linked, random)) return std::nullopt;
    }
    return level;
}

// The file reader refuses a line full of the first boat's colour; one full of a later boat's
// would hand that boat over without a move, so the generator drops it too.
bool HasAFullLine(const LevelData& level) {
    // Missing cells are skipped, so a short line of two red cubes counts as full. An empty cell
    // holds None, which differs from the first cube's colour and makes the line not full. The
    // front cell is there to read because every line has at least one.
    for (const auto& line : level.lines) {
        Colors first = line.front().cube;
        bool full = first != Colors::None;
        for (const CellLayout& cell : line) full = full && (!cell.exists || cell.cube == first);
        if (full) return true;
    }
    return false;
}

// The second search may find a longer or slower win than the one the budgets came from. If the
// first took 10 moves with 3 spare, the budget is 13; a second win of 12 would need 15, so the
// level is dropped. A negative spareMoves or a zero timeFactor means that margin was not asked
// for.
bool WithinBudgetMargins(const LevelData& level, const SolveResult& result, const LevelRecipe& recipe) {
    int moves = static_cast<int>(result.moves.size());
    if (recipe.spareMoves >= 0 && level.moveCount < moves + recipe.spareMoves) return false;
    if (recipe.timeFactor > 0.0f && level.levelTimeBySeconds < recipe.timeFactor * result.estimatedSeconds) {
        return false;
    }
    return true;
}

}  // namespace

std::uint64_t RecipeRandom::Next() {
    // The state advances by an odd constant and wraps at 64 bits, so it passes through every value
    // before repeating. The lines after it only mix a copy; the state itself is not touched by
    // them.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps only draws below the largest multiple of bound that fits, then takes the remainder. For
// bound 10 the limit ends in ...610, and the six values from there to ...615 are drawn again;
// otherwise 0 to 5 would come up slightly more often. A bound of zero would divide by zero.
int RecipeRandom::Below(int bound) {
    auto range = static_cast<std::uint64_t>(bound);
    // Drop the top values that would favour the low results.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    std::uint64_t bits = Next();
    while (bits >= limit) bits = Next();
    return static_cast<int>(bits % range);
}

RecipeLoad ParseRecipe(std::string_view jsonText, const std::string& fileLabel) {
    RecipeLoad load;
    Problems problems(fileLabel, load.problems);
    // The last argument turns off exceptions, so malformed text comes back as a discarded value
    // and is reported like any other problem.
    json doc = json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (doc.is_discarded()) {
        problems.Error("not valid JSON");
        return load;
    }
    if (!doc.is_object()) {
        problems.Error("expected a JSON object with the recipe's fields");
        return load;
    }
    WarnUnknown(doc, kRecipeFields, "", problems);
    LevelRecipe recipe;
    recipe.file = fileLabel;
    Whole(doc, "seed", "", 0, LLONG_MAX, recipe.seed, problems);
    Whole(doc, "count", "", 1, kRecipeMaxCount, recipe.count, problems);
    Whole(doc, "firstNumber", "", 0, kRecipeMaxFirstNumber, recipe.firstNumber, problems);
    Whole(doc, "tutorialIndex", "", 0, 100, recipe.tutorialIndex, problems);
    Whole(doc, "attempts", "", 1, kRecipeMaxAttempts, recipe.attempts, problems);
    Whole(doc, "solverPositions", "", kRecipeMinPositions, kRecipeMaxPositions, recipe.maxPositions, problems);
    ReadStrings(doc, recipe, problems);
    ReadBoard(doc, recipe, problems);
    ReadPieces(doc, recipe, problems);
    ReadBudgets(doc, recipe, problems);
    // The cross-checks need every field to be within its own range, so they run only if no error
    // came before. HasErrors is asked again afterwards because CheckFits may add errors of its
    // own; warnings do not hold the recipe back.
    if (!problems.HasErrors()) CheckFits(recipe, problems);
    if (!problems.HasErrors()) load.recipe = std::move(recipe);
    return load;
}

RecipeLoad LoadRecipeFile(const std::string& path, const std::string& fileLabel) {
    RecipeLoad load;
    Problems problems(fileLabel, load.problems);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        problems.Error("cannot read " + path + ": " + (fs::exists(path, ec) ? "not a regular file" : "no such file"));
        return load;
    }
    // If the size cannot be determined, file_size returns the largest possible value, so that case
    // is refused here too.
    if (fs::file_size(path, ec) > kMaxRecipeBytes) {
        problems.Error("cannot read " + path + ": far too large for a recipe");
        return load;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Copying through the buffer leaves the flags of "in" alone, so this catches a file that did
    // not open. An empty file gets past it and is then reported by ParseRecipe as invalid JSON.
    if (!in.good() && !in.eof()) {
        problems.Error("cannot read " + path + ": " + std::strerror(errno));
        return load;
    }
    return ParseRecipe(text.str(), fileLabel);
}

GenerationResult GenerateLevels(const LevelRecipe& recipe, const std::function<void(const GeneratedLevel&)>& progress) {
    GenerationResult out;
    // One generator serves the whole run, and neither the solver nor a rejection draws from it.
    // The sequence of candidates therefore depends on the drawing alone: raising attempts from 200
    // to 400 repeats the first 200 and then goes on.
    RecipeRandom random(recipe.seed);
    std::set<std::string> seen;  // boards already drawn, so no level comes twice
    SolverLimits limits;
    limits.maxPositions = recipe.maxPositions;
    while (out.attempts < recipe.attempts && static_cast<int>(out.levels.size()) < recipe.count) {
        ++out.attempts;
        std::optional<LevelData> candidate = DrawCandidate(recipe, random);
        if (!candidate) continue;
        // Counts kept levels, not attempts, so dropped candidates leave no gaps in the file
        // numbers.
        int number = recipe.firstNumber + static_cast<int>(out.levels.size());
        candidate->name = recipe.name + " " + std::to_string(number);
        std::string board = LevelFileText(*candidate);
        // Cuts the text up to the end of the name line, because the name carries the number and
        // would make two equal boards look different. Rejected boards stay in the set as well, so
        // a repeat costs an attempt but no second search.
        board.erase(0, board.find('\n', board.find("\"name\"")));
        if (!seen.insert(board).second) continue;

        // Through the file reader first: only what loads as a level is worth solving.
        LevelLoad load = ParseLevel(LevelFileText(*candidate), "candidate", kCameraPresetCount);
        if (!load.level || HasAFullLine(*load.level)) continue;
        LevelData level = *load.level;
        SolveResult result = SolveLevel(level, limits);
        if (result.outcome != SolveOutcome::Solved) continue;
        // An unproven search is the costly one, so it is not run a second time within budgets
        // that barely prune it.
        if (recipe.requireFewest && !result.isFewest) continue;
        // The first search ran before these budgets were set; its win now supplies the derived
        // ones. Fixed values go in first and are replaced if the recipe asked for spare moves or a
        // time factor.
        level.moveCount = recipe.moveCount;
        level.levelTimeBySeconds = recipe.levelTimeBySeconds;
        int moves = static_cast<int>(result.moves.size());
        if (recipe.spareMoves >= 0) level.moveCount = moves + recipe.spareMoves;
        if (recipe.timeFactor > 0.0f) {
            // Rounds up to a multiple of 5 seconds: an estimate of 42 s with factor 1.5 gives 63,
            // then 12.6 fives, rounded to 13, so 65 s.
            level.levelTimeBySeconds = 5.0f * std::ceil(recipe.timeFactor * result.estimatedSeconds / 5.0f);
        }
        // The budgets prune the search, so it runs again within them: the level is kept only
        // if it is shown winnable as it will be written.
        if (level.moveCount > 0 || level.levelTimeBySeconds > 0.0f) {
            result = SolveLevel(level, limits);
            if (result.outcome != SolveOutcome::Solved || !WithinBudgetMargins(level, result, recipe)) continue;
        }
        // Counted again, since the result may now come from the second search. The fewest-moves
        // test is repeated below for the same reason: proof from the first search says nothing
        // about the second.
        moves = static_cast<int>(result.moves.size());
        if (moves < recipe.minMoves || moves > recipe.maxMoves) continue;
        if (recipe.requireFewest && !result.isFewest) continue;

        GeneratedLevel kept;
        kept.fileName = recipe.filePrefix + NumberText(number) + ".json";
        kept.text = LevelFileText(level);
        // The text now includes the budgets, so it is read once more, and the level stored is the
        // one loaded from that text.
        LevelLoad written = ParseLevel(kept.text, kept.fileName, kCameraPresetCount);
        if (!written.level) continue;
        kept.level = std::move(*written.level);
        kept.result = std::move(result);
        // Called before the level is moved into the list, so the reference is good only during the
        // call and a callback that wants to keep the level must copy it.
        if (progress) progress(kept);
        out.levels.push_back(std::move(kept));
    }
    // May hold fewer levels than recipe.count, or none, when the attempts run out first; callers
    // should compare the sizes.
    return out;
}

}  // namespace quayside
