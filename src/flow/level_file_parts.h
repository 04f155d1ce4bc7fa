#pragma once
// The level file reader's parts, shared between its files: the problem list and the texts its
// messages quote (level_file_messages.cpp), the field values and the JSON under them
// (level_file_values.cpp), the board text (level_file_board.cpp), the spawners and groups
// (level_file_pieces.cpp), the level (level_file.cpp) and the catalogue
// (level_file_catalogue.cpp). Nothing outside those files includes this.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flow/level_file.h"

namespace quayside::level_file {
using json = nlohmann::json;

// Collects the problems of one file, each prefixed with the file's label.
class Problems {
public:
    Problems(std::string fileLabel, std::vector<LevelProblem>& into) : label(std::move(fileLabel)), out(into) {}

    void Error(const std::string& message) {
        ++errorCount;
        Add(true, message);
    }
    void Warning(const std::string& message) { Add(false, message); }
    bool HasErrors() const { return errorCount > 0; }

private:
    // A file of a hundred thousand mistakes gets a readable list, not a flood.
    void Add(bool isError, const std::string& message);

    std::string label;
    std::vector<LevelProblem>& out;
    int errorCount = 0;
    int listed = 0;
};

// Case-insensitive, so "red" finds RED.
std::size_t EditDistance(std::string_view a, std::string_view b);

// " (did you mean X?)" when one candidate is close enough to be the intended word.
template <class Names>
std::string Suggestion(std::string_view word, const Names& candidates) {
    std::string_view best;
    std::size_t bestDistance = SIZE_MAX;
    for (std::string_view candidate : candidates) {
        // Too far apart in length to be within 2 edits; also keeps a huge word linear.
        if (word.size() > candidate.size() + 2 || candidate.size() > word.size() + 2) continue;
        std::size_t distance = EditDistance(word, candidate);
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    bool close = bestDistance <= 2 && bestDistance * 2 < std::max(word.size(), best.size());
    return close ? " (did you mean " + std::string(best) + "?)" : "";
}

// A designer's text in a message, cut short: a megabyte-long name makes a line, not a page.
std::string Quoted(std::string_view text);
// A value as a message quotes it: short scalars and short flat lists in full, anything else
// by its kind and size, so a message never walks a deep or a huge value.
std::string Brief(const json& value);
std::string TypeText(const json& value);  // "a string", "a list", ...
std::string CellText(CellRef cell);       // "[line, cell]"
std::string UnknownColourText(std::string_view name);

template <class Names>
void WarnUnknownFields(const json& object, const Names& known, const std::string& place, Problems& problems) {
    for (const auto& [key, value] : object.items()) {
        if (std::find(std::begin(known), std::end(known), key) != std::end(known)) continue;
        problems.Warning(place + "unknown field " + Quoted(key) + " ignored" + Suggestion(key, known));
    }
}

// Each reader reports what is wrong at `where` and returns none.
std::optional<int> ReadInt(const json& value, const std::string& where, Problems& problems);
std::optional<int> ReadCount(const json& value, const std::string& where, Problems& problems);  // 0 or more
std::optional<float> ReadSeconds(const json& value, const std::string& where, Problems& problems);
// A cube or boat colour: None is the absence of one, so it is refused here.
std::optional<Colors> ReadColour(const json& value, const std::string& where, Problems& problems);
std::optional<CellRef> ReadCellRef(const json& value, const std::string& where, Problems& problems);

// The document, or none with the place of the first syntax error.
std::optional<json> ParseJson(std::string_view text, Problems& problems);

struct Board {
    std::vector<std::vector<CellLayout>> lines;  // [line][cell], each padded to the row count
    std::vector<int> lengths;                    // cells per line

    bool HasCell(CellRef c) const {
        if (c.line < 0 || c.line >= static_cast<int>(lines.size()) || c.cell < 0) return false;
        return c.cell < lengths[static_cast<std::size_t>(c.line)];
    }
    const CellLayout& At(CellRef c) const {
        return lines[static_cast<std::size_t>(c.line)][static_cast<std::size_t>(c.cell)];
    }
};

std::optional<Board> ParseBoard(const json& value, Problems& problems);
// Without a board (it had errors) the cells are read but not checked against it.
std::vector<SpawnerLayout> ParseSpawners(const json& value, const Board* board, Problems& problems);
std::vector<GroupLayout> ParseGroups(const json& value, const Board* board, Problems& problems);

LevelLoad ParseLevelDocument(const json& doc, const std::string& label, int presetCount);
std::optional<std::string> ReadFile(const std::string& path, Problems& problems);

}  // namespace quayside::level_file
