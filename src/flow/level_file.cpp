/*
 * Turns a level file into a validated LevelData, or into a list of problems. Control runs from
 * LoadLevelFile through ReadFile to ParseLevel and on to ParseLevelDocument, which reads the
 * settings, boats, passengers, board, spawners and groups, then checks the boats against the
 * board. Reading goes on after most errors, so one load can report several mistakes at once. The
 * level is handed out only when no error was recorded; warnings alone do not hold it back.
 */
#include "flow/level_file.h"

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "flow/level_file_parts.h"
#include "platform/core/bounded_input.h"

namespace quayside {
namespace level_file {
namespace {
// The field names known at a level's top level; WarnUnknownFields gets this list, so a newly read
// field has to be added here too.
constexpr std::string_view kLevelFields[] = {
    "name", "moveCount", "levelTimeBySeconds", "type", "boatColors",
    "totalCharacter", "tutorialIndex", "board", "spawners", "groups",
};

// A line closes only when all its cells hold the boat's colour, so each boat of a colour uses
// up at least a shortest line's worth of that colour.
void CheckBoatsCanFill(const std::vector<Colors>& boats, const Board& board, const std::vector<SpawnerLayout>& spawners,
                       Problems& problems) {
    // Counts the cubes of each colour from both sources, those standing on the board and those the
    // spawners release later.
    std::map<Colors, int> available;
    for (const auto& line : board.lines) {
        for (const CellLayout& cell : line) {
            if (cell.exists && cell.cube != Colors::None) ++available[cell.cube];
        }
    }
    for (const SpawnerLayout& spawner : spawners) {
        for (Colors c : spawner.cubes) ++available[c];
    }
    // The board must have at least one line, or this would dereference the end iterator;
    // ParseBoard refuses an empty board and a column without cells, so the shortest length is at
    // least 1.
    int shortest = *std::min_element(board.lengths.begin(), board.lengths.end());
    std::vector<std::pair<Colors, int>> boatsOf;  // in order of first arrival
    for (Colors c : boats) {
        // A linear search rather than a map keeps the colours in arrival order, so the messages
        // below follow the file's own order.
        auto it = std::find_if(boatsOf.begin(), boatsOf.end(), [&](const auto& b) { return b.first == c; });
        if (it == boatsOf.end()) {
            boatsOf.emplace_back(c, 1);
        } else {
            ++it->second;
        }
    }
    for (const auto& [colour, count] : boatsOf) {
        // Three boats of one colour with a shortest line of 4 need 12 cubes; 10 on the board and 1
        // in a spawner make 11, which is an error. It is a lower bound, since the boats may have
        // to close longer lines.
        long long needed = static_cast<long long>(count) * shortest;
        // A colour with boats but no cubes is not in the map yet; operator[] adds it with 0, so it
        // is reported as well.
        int have = available[colour];
        if (have >= needed) continue;
        std::string name(ColorName(colour));
        problems.Error("boatColors: " + std::to_string(count) + " " + name +
                       (count == 1 ? " boat needs" : " boats need") +
                       " at least " + std::to_string(needed) + " " + name + " cubes (" + std::to_string(shortest) +
                       " for the shortest line), but the board and spawners hold " + std::to_string(have));
    }
}

// The board checks its lines as soon as its cubes settle, seconds before the first passengers
// arrive: a line that is already full in the first boat's colour would close with nobody to
// board, and the boat would never sail.
void CheckNoLineClosesAtStart(const std::vector<Colors>& boats, const Board& board, Problems& problems) {
    for (std::size_t line = 0; line < board.lines.size(); ++line) {
        // Cells that do not exist are skipped, so a short column is judged by its real cells
        // alone. A free cell holds Colors::None and breaks the match just as a cube of another
        // colour does.
        bool full = board.lengths[line] > 0;
        for (const CellLayout& cell : board.lines[line]) {
            if (cell.exists && cell.cube != boats.front()) full = false;
        }
        if (!full) continue;
        problems.Error("board column " + std::to_string(line) + " is already full of " +
                       std::string(ColorName(boats.front())) +
                       ", the first boat's colour; it would close before any passenger arrives");
    }
}

// The single values: the name, the budgets, the tutorial and the camera preset.
void ReadSettings(const json& doc, int presetCount, LevelData& level, Problems& problems) {
    // Each setting is optional and keeps LevelData's default when absent. A value that cannot be
    // read falls back to 0 or stays at its default, and reading goes on to the next field.
    if (doc.contains("name")) {
        if (doc["name"].is_string()) {
            level.name = doc["name"].get<std::string>();
        } else {
            problems.Error("name: expected a string, got " + TypeText(doc["name"]));
        }
    }
    if (doc.contains("moveCount")) level.moveCount = ReadCount(doc["moveCount"], "moveCount", problems).value_or(0);
    if (doc.contains("levelTimeBySeconds")) {
        level.levelTimeBySeconds = ReadSeconds(doc["levelTimeBySeconds"], "levelTimeBySeconds", problems).value_or(0);
    }
    if (doc.contains("tutorialIndex")) {
        level.tutorialIndex = ReadCount(doc["tutorialIndex"], "tutorialIndex", problems).value_or(0);
    }
    if (doc.contains("type")) {
        if (auto type = ReadInt(doc["type"], "type", problems)) {
            // Presets count from 0: with a presetCount of 3, types 0 to 2 pass and 3 is refused.
            // With no presets every given type is refused, and the message says there are none.
            if (*type < 0 || *type >= presetCount) {
                problems.Error("type: " + std::to_string(*type) + " is not a camera preset " +
                               (presetCount > 0 ? "(0 to " + std::to_string(presetCount - 1) + ")"
                                                : std::string("(there are none)")));
            } else {
                level.type = *type;
            }
        }
    }
}

// The boats' colours in arrival order; true when every one was read. boatCount is the list's
// length once the list itself is sound, else 0.
bool ReadBoats(const json& doc, LevelData& level, std::size_t& boatCount, Problems& problems) {
    boatCount = 0;
    if (!doc.contains("boatColors")) {
        problems.Error("missing \"boatColors\" (the boats' colours in arrival order)");
        return false;
    }
    const json& boats = doc["boatColors"];
    if (!boats.is_array()) {
        problems.Error("boatColors: expected a list of colour names, got " + TypeText(boats));
        return false;
    }
    if (boats.empty()) {
        problems.Error("boatColors: a level needs at least one boat");
        return false;
    }
    if (boats.size() > static_cast<std::size_t>(kMaxBoats)) {
        problems.Error("boatColors: " + std::to_string(boats.size()) + " boats, at most " + std::to_string(kMaxBoats) +
                       " are allowed");
        return false;
    }
    // Set before the colours are read, so a misspelt colour still counts as a boat: three entries
    // with one bad name still call for 18 passengers, and no misleading passenger error is added.
    boatCount = boats.size();
    bool ok = true;
    for (std::size_t i = 0; i < boats.size(); ++i) {
        auto colour = ReadColour(boats[i], "boatColors[" + std::to_string(i) + "]", problems);
        if (colour) {
            // A colour that fails is left out, so boatColors can be shorter than boatCount; the
            // false result then keeps the boat checks from running on the partial list.
            level.boatColors.push_back(*colour);
        } else {
            ok = false;
        }
    }
    return ok;
}

// The passengers: six a boat unless the file says otherwise, and never too few to fill them.
void ReadPassengers(const json& doc, std::size_t boatCount, LevelData& level, Problems& problems) {
    // The cap keeps the product within int whatever count is passed in. Its 6 stands for
    // kPassengersPerBoat, so the two must change together.
    int expectedPassengers = kPassengersPerBoat * static_cast<int>(std::min<std::size_t>(boatCount, INT_MAX / 6));
    level.totalCharacter = expectedPassengers;
    if (!doc.contains("totalCharacter")) return;
    auto total = ReadCount(doc["totalCharacter"], "totalCharacter", problems);
    if (!total) return;
    level.totalCharacter = *total;
    // A boat sails only with six aboard: too few passengers stall the level for good.
    if (*total < expectedPassengers) {
        problems.Error("totalCharacter: " + std::to_string(*total) + " passengers cannot fill " +
                       std::to_string(boatCount) + (boatCount == 1 ? " boat" : " boats") + "; each sails with " +
                       std::to_string(kPassengersPerBoat) + ", so at least " + std::to_string(expectedPassengers) +
                       " are needed");
    } else if (boatCount > 0 && *total != expectedPassengers) {
        // Two boats expect 12 passengers: 10 is an error, 12 passes and 13 loads with this
        // warning. A boatCount of 0 means the list was unsound, so there is nothing to compare
        // with.
        problems.Warning("totalCharacter: " + std::to_string(*total) + " is not " +
                         std::to_string(kPassengersPerBoat) + " per boat; " + std::to_string(boatCount) +
                         (boatCount == 1 ? " boat carries " : " boats carry ") + std::to_string(expectedPassengers));
    }
}
}  // namespace

LevelLoad ParseLevelDocument(const json& doc, const std::string& label, int presetCount) {
    LevelLoad result;
    Problems problems(label, result.problems);
    if (!doc.is_object()) {
        problems.Error("expected a JSON object with the level's fields, got " + TypeText(doc));
        return result;
    }
    // Stops here because a catalogue read as a level would only bring a string of errors about
    // missing fields.
    if (!doc.contains("board") && doc.contains("levels")) {
        problems.Error("this is a catalogue, not a level");
        return result;
    }
    WarnUnknownFields(doc, kLevelFields, "", problems);

    LevelData level;
    level.file = label;
    ReadSettings(doc, presetCount, level, problems);
    std::size_t boatCount = 0;
    bool boatsOk = ReadBoats(doc, level, boatCount, problems);
    ReadPassengers(doc, boatCount, level, problems);

    std::optional<Board> board;
    if (!doc.contains("board")) {
        problems.Error("missing \"board\" (a list of row strings)");
    } else {
        board = ParseBoard(doc["board"], problems);
        // ParseBoard gives every line one entry per row of the file, with cells below a line's end
        // marked as not existing, so the first line's size is the row count even when that line is
        // short.
        int rows = board && !board->lines.empty() ? static_cast<int>(board->lines.front().size()) : 0;
        if (rows > kRoadClearBoardRows) {
            problems.Warning("board: " + std::to_string(rows) + " rows; beyond " +
                             std::to_string(kRoadClearBoardRows) +
                             " the back rows stand under the passengers waiting on the road");
        }
    }
    // Null when the board is missing or refused. Spawners and groups are still parsed then, so
    // their own mistakes can be reported in the same pass.
    const Board* knownBoard = board ? &*board : nullptr;
    if (doc.contains("spawners")) level.spawners = ParseSpawners(doc["spawners"], knownBoard, problems);
    if (doc.contains("groups")) level.groups = ParseGroups(doc["groups"], knownBoard, problems);
    // Both checks need a non-empty boat list and a sound board: one reads boats.front(), the other
    // takes the minimum of the line lengths.
    if (board && boatsOk) {
        CheckBoatsCanFill(level.boatColors, *board, level.spawners, problems);
        CheckNoLineClosesAtStart(level.boatColors, *board, problems);
    }

    // This must come before the board is dereferenced: each way of ending without a board has
    // recorded an error, so past this point it is present.
    if (problems.HasErrors()) return result;
    level.lines = std::move(board->lines);
    result.level = std::move(level);
    return result;
}

// Gives the whole text, or nothing after recording why, so a caller need only return its problems.
// kMaxLevelFileBytes is passed on as the read's size limit.
std::optional<std::string> ReadFile(const std::string& path, Problems& problems) {
    std::string text, why;
    switch (engine::ReadRegularFile(path, kMaxLevelFileBytes, text, why)) {
        case engine::FileRead::Ok: return text;
        case engine::FileRead::Missing: problems.Error("cannot read " + path + ": no such file"); break;
        case engine::FileRead::Failed: problems.Error("cannot read " + path + ": " + why); break;
    }
    return std::nullopt;
}

}  // namespace level_file

using level_file::Problems;

// The result built here is returned only when the text is not usable JSON; otherwise
// ParseLevelDocument makes its own under the same label.
LevelLoad ParseLevel(std::string_view jsonText, const std::string& fileLabel, int presetCount) {
    LevelLoad result;
    Problems problems(fileLabel, result.problems);
    auto doc = level_file::ParseJson(jsonText, problems);
    if (!doc) return result;
    return level_file::ParseLevelDocument(*doc, fileLabel, presetCount);
}

// The path only opens the file and appears in read errors, while the label goes on to the parser,
// so the two may differ.
LevelLoad LoadLevelFile(const std::string& path, const std::string& fileLabel, int presetCount) {
    LevelLoad result;
    Problems problems(fileLabel, result.problems);
    auto text = level_file::ReadFile(path, problems);
    if (!text) return result;
    return ParseLevel(*text, fileLabel, presetCount);
}

}  // namespace quayside
