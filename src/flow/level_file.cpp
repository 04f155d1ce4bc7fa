#include "flow/level_file.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "board/linked_pieces.h"
#include "platform/core/bounded_input.h"

namespace quayside {
namespace {
namespace fs = std::filesystem;
using json = nlohmann::json;

// One spawner a cell; a group holds two cubes or more and a cube is in one group at most.
constexpr std::size_t kMaxCells = static_cast<std::size_t>(kMaxBoardRows) * kMaxBoardLines;
constexpr std::size_t kMaxGroups = kMaxCells / 2;
constexpr std::size_t kQuoteChars = 60;  // of a designer's text quoted in a message

constexpr std::string_view kLevelFields[] = {
    "name", "moveCount", "levelTimeBySeconds", "type", "boatColors",
    "totalCharacter", "tutorialIndex", "board", "spawners", "groups",
};
constexpr std::string_view kCatalogueFields[] = {"levelLoopCount", "levels"};
constexpr std::string_view kSpawnerFields[] = {"cell", "cubes"};
constexpr std::string_view kGroupFields[] = {"cubes"};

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
    void Add(bool isError, const std::string& message) {
        ++listed;
        if (listed <= kMaxProblemsPerFile) {
            out.push_back({isError, label + ": " + message});
        } else if (listed == kMaxProblemsPerFile + 1) {
            out.push_back({isError, label + ": more than " + std::to_string(kMaxProblemsPerFile) +
                                        " problems; the rest are not listed"});
        }
    }

    std::string label;
    std::vector<LevelProblem>& out;
    int errorCount = 0;
    int listed = 0;
};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-insensitive, so "red" finds RED.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t above = row[j];
            std::size_t substitute = diagonal + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, substitute});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// " (did you mean X?)" when one candidate is close enough to be the intended word.
template <class Names>
std::string Suggestion(std::string_view word, const Names& candidates) {
    std::string_view best;
    std::size_t bestDistance = SIZE_MAX;
    for (std::string_view candidate : candidates) {
        // Too far apart in length to be within 2 edits; also keeps a huge word linear.
        if (word.size() > candidate.size() + 2 || candidate.size() > word.size() + 2) continue;
        std::size_t d = EditDistance(word, candidate);
        if (d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    bool close = bestDistance <= 2 && bestDistance * 2 < std::max(word.size(), best.size());
    return close ? " (did you mean " + std::string(best) + "?)" : "";
}

std::vector<std::string_view> CubeColourNames() {
    std::vector<std::string_view> names;
    for (int i = 1; i < kColorCount; ++i) names.push_back(ColorName(static_cast<Colors>(i)));
    return names;
}

// A designer's text in a message, cut short: a megabyte-long name makes a line, not a page.
std::string Quoted(std::string_view text) {
    if (text.size() <= kQuoteChars) return "\"" + std::string(text) + "\"";
    return "\"" + std::string(text.substr(0, kQuoteChars)) + "...\" (" + std::to_string(text.size()) + " bytes)";
}

// A value as a message quotes it: short scalars and short flat lists in full, anything else
// by its kind and size, so a message never walks a deep or a huge value.
std::string Brief(const json& v) {
    if (v.is_array()) {
        bool flat = v.size() <= 4 && std::all_of(v.begin(), v.end(), [](const json& e) {
                        return e.is_primitive() && (!e.is_string() || e.get_ref<const std::string&>().size() <= 20);
                    });
        if (flat) return v.dump(-1, ' ', false, json::error_handler_t::replace);
        return "a list of " + std::to_string(v.size()) + (v.size() == 1 ? " item" : " items");
    }
    if (v.is_object()) return "an object";
    if (v.is_string()) return Quoted(v.get_ref<const std::string&>());
    return v.dump();
}

std::string TypeText(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::string: return "a string";
        case json::value_t::object: return "an object";
        case json::value_t::array: return "a list";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return "a number";
        default: return "an unsupported value";
    }
}

std::string CellText(CellRef c) { return "[" + std::to_string(c.line) + ", " + std::to_string(c.cell) + "]"; }

template <class Names>
void WarnUnknownFields(const json& object, const Names& known, const std::string& place, Problems& problems) {
    for (const auto& [key, value] : object.items()) {
        if (std::find(std::begin(known), std::end(known), key) != std::end(known)) continue;
        problems.Warning(place + "unknown field " + Quoted(key) + " ignored" + Suggestion(key, known));
    }
}

std::optional<int> ReadInt(const json& v, const std::string& where, Problems& problems) {
    if (!v.is_number()) {
        problems.Error(where + ": expected a whole number, got " + TypeText(v));
        return std::nullopt;
    }
    auto outOfRange = [&] {
        problems.Error(where + ": " + v.dump() + " is out of range");
        return std::nullopt;
    };
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT_MAX)) return outOfRange();
        return static_cast<int>(u);
    }
    if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        if (i < INT_MIN || i > INT_MAX) return outOfRange();
        return static_cast<int>(i);
    }
    // A designer may write 3.0; 2.5 is a mistake.
    double d = v.get<double>();
    if (d < INT_MIN || d > INT_MAX) return outOfRange();
    if (d != std::floor(d)) {
        problems.Error(where + ": expected a whole number, got " + v.dump());
        return std::nullopt;
    }
    return static_cast<int>(d);
}

std::optional<int> ReadCount(const json& v, const std::string& where, Problems& problems) {
    auto value = ReadInt(v, where, problems);
    if (value && *value < 0) {
        problems.Error(where + ": must not be negative, got " + std::to_string(*value));
        return std::nullopt;
    }
    return value;
}

std::optional<float> ReadSeconds(const json& v, const std::string& where, Problems& problems) {
    if (!v.is_number()) {
        problems.Error(where + ": expected a number of seconds, got " + TypeText(v));
        return std::nullopt;
    }
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
        problems.Error(where + ": " + v.dump() + " is out of range");
        return std::nullopt;
    }
    if (d < 0) {
        problems.Error(where + ": must not be negative, got " + v.dump());
        return std::nullopt;
    }
    return static_cast<float>(d);
}

std::string UnknownColourText(std::string_view name) {
    return "unknown colour " + Quoted(name) + Suggestion(name, CubeColourNames());
}

// A cube or boat colour: None is the absence of one, so it is refused here.
std::optional<Colors> ReadColour(const json& v, const std::string& where, Problems& problems) {
    if (!v.is_string()) {
        problems.Error(where + ": expected a colour name, got " + TypeText(v));
        return std::nullopt;
    }
    const auto& name = v.get_ref<const std::string&>();
    auto colour = ColorFromName(name);
    if (!colour) {
        problems.Error(where + ": " + UnknownColourText(name));
        return std::nullopt;
    }
    if (*colour == Colors::None) {
        problems.Error(where + ": \"None\" is not a colour here; name one");
        return std::nullopt;
    }
    return colour;
}

std::optional<CellRef> ReadCellRef(const json& v, const std::string& where, Problems& problems) {
    if (!v.is_array() || v.size() != 2) {
        problems.Error(where + ": expected [line, cell], got " + (v.is_array() ? Brief(v) : TypeText(v)));
        return std::nullopt;
    }
    auto line = ReadInt(v[0], where, problems);
    auto cell = ReadInt(v[1], where, problems);
    if (!line || !cell) return std::nullopt;
    return CellRef{*line, *cell};
}

// Finds where parsing failed; the DOM parser without exceptions only says that it did.
class ParseErrorFinder : public nlohmann::json_sax<json> {
public:
    std::size_t position = 0;
    std::string what;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t at, const std::string&, const nlohmann::detail::exception& e) override {
        position = at;
        what = e.what();
        return false;
    }
};

// "line L, column C" of a byte offset.
std::string PlaceText(std::string_view text, std::size_t end) {
    int line = 1;
    int column = 1;
    for (std::size_t i = 0; i < end && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::optional<json> ParseJson(std::string_view text, Problems& problems) {
    // Before anything builds or walks the document: no level needs more than a few levels.
    if (auto at = engine::JsonTooDeepAt(text, kMaxJsonDepth)) {
        problems.Error("nested too deep at " + PlaceText(text, *at) + ": lists and objects nested more than " +
                       std::to_string(kMaxJsonDepth) + " deep");
        return std::nullopt;
    }
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (!doc.is_discarded()) return doc;
    ParseErrorFinder finder;
    json::sax_parse(text.begin(), text.end(), &finder);
    // The position counts characters read, so the offending one is the last of them.
    std::size_t end = std::min(finder.position > 0 ? finder.position - 1 : 0, text.size());
    // Keep nlohmann's description, without its tag and its own position text.
    std::string detail = finder.what;
    if (auto tagEnd = detail.find("] "); detail.starts_with("[json.exception") && tagEnd != std::string::npos) {
        detail.erase(0, tagEnd + 2);
    }
    if (detail.starts_with("parse error at line ")) {
        if (auto colon = detail.find(": "); colon != std::string::npos) detail.erase(0, colon + 2);
    }
    // The parser's "last read" quotes the whole token it failed in, which can be the file.
    if (auto lastRead = detail.find("; last read: '"); lastRead != std::string::npos) {
        std::string_view token(detail);
        token.remove_prefix(lastRead + 14);
        if (token.ends_with("'")) token.remove_suffix(1);
        detail = detail.substr(0, lastRead) + "; last read: " + Quoted(token);
    }
    problems.Error("not valid JSON at " + PlaceText(text, end) + ": " + detail);
    return std::nullopt;
}

std::vector<std::string> SplitTokens(const std::string& row) {
    std::vector<std::string> tokens;
    std::istringstream in(row);
    for (std::string token; in >> token;) tokens.push_back(token);
    return tokens;
}

struct Board {
    std::vector<std::vector<CellLayout>> lines;  // [line][cell], each padded to the row count
    std::vector<int> lengths;                  // cells per line

    bool HasCell(CellRef c) const {
        if (c.line < 0 || c.line >= static_cast<int>(lines.size()) || c.cell < 0) return false;
        return c.cell < lengths[static_cast<std::size_t>(c.line)];
    }
    const CellLayout& At(CellRef c) const {
        return lines[static_cast<std::size_t>(c.line)][static_cast<std::size_t>(c.cell)];
    }
};

// Rows in the file run across the lines; the game wants them by line, so this transposes.
std::optional<Board> ParseBoard(const json& v, Problems& problems) {
    if (!v.is_array()) {
        problems.Error("board: expected a list of row strings, got " + TypeText(v));
        return std::nullopt;
    }
    if (v.empty()) {
        problems.Error("board: has no rows");
        return std::nullopt;
    }
    if (v.size() > static_cast<std::size_t>(kMaxBoardRows)) {
        problems.Error("board: has " + std::to_string(v.size()) + " rows, at most " + std::to_string(kMaxBoardRows) +
                       " are allowed");
        return std::nullopt;
    }
    bool ok = true;
    std::vector<std::vector<std::string>> rows;
    for (std::size_t r = 0; r < v.size(); ++r) {
        if (!v[r].is_string()) {
            problems.Error("board row " + std::to_string(r) + ": expected a string, got " + TypeText(v[r]));
            ok = false;
            rows.emplace_back();
            continue;
        }
        rows.push_back(SplitTokens(v[r].get_ref<const std::string&>()));
    }
    if (!ok) return std::nullopt;
    std::size_t width = rows[0].size();
    if (width == 0) {
        problems.Error("board row 0 has no tokens");
        return std::nullopt;
    }
    if (width > static_cast<std::size_t>(kMaxBoardLines)) {
        problems.Error("board row 0 has " + std::to_string(width) + " tokens, at most " +
                       std::to_string(kMaxBoardLines) + " lines are allowed");
        return std::nullopt;
    }
    for (std::size_t r = 1; r < rows.size(); ++r) {
        if (rows[r].size() != width) {
            problems.Error("board row " + std::to_string(r) + " has " + std::to_string(rows[r].size()) +
                           " tokens, expected " + std::to_string(width));
            ok = false;
        }
    }
    if (!ok) return std::nullopt;

    Board board;
    board.lines.assign(width, std::vector<CellLayout>(rows.size()));
    board.lengths.assign(width, 0);
    for (std::size_t line = 0; line < width; ++line) {
        std::optional<std::size_t> firstHole;
        bool anyCell = false;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const std::string& token = rows[r][line];
            std::string place = "board row " + std::to_string(r) + ", column " + std::to_string(line);
            if (token == "-") {
                if (!firstHole) firstHole = r;
                continue;
            }
            anyCell = true;
            // Cell indices are positions within the line, so a gap would renumber the cells below it.
            if (firstHole) {
                problems.Error(place + ": a cell below the \"-\" in row " + std::to_string(*firstHole) +
                               "; a line's cells must run unbroken from row 0");
                ok = false;
            }
            CellLayout& cell = board.lines[line][r];
            cell.exists = true;
            if (token == ".") continue;
            if (token == "None") {
                problems.Error(place + ": \"None\" is not a cube; write \".\" for a free cell");
                ok = false;
                continue;
            }
            auto colour = ColorFromName(token);
            if (!colour) {
                problems.Error(place + ": " + UnknownColourText(token));
                ok = false;
                continue;
            }
            cell.cube = *colour;
        }
        if (!anyCell) {
            problems.Error("board column " + std::to_string(line) + " has no cells; a line needs at least one");
            ok = false;
        }
        board.lengths[line] = static_cast<int>(firstHole.value_or(rows.size()));
    }
    if (!ok) return std::nullopt;
    return board;
}

std::vector<SpawnerLayout> ParseSpawners(const json& v, const Board* board, Problems& problems) {
    std::vector<SpawnerLayout> spawners;
    if (!v.is_array()) {
        problems.Error("spawners: expected a list, got " + TypeText(v));
        return spawners;
    }
    if (v.size() > kMaxCells) {
        problems.Error("spawners: " + std::to_string(v.size()) + " spawners, more than a board of " +
                       std::to_string(kMaxCells) + " cells can have (one a cell)");
        return spawners;
    }
    std::map<std::pair<int, int>, std::size_t> spawnerAt;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json& entry = v[i];
        std::string where = "spawners[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            problems.Error(where + ": expected an object with \"cell\" and \"cubes\", got " + TypeText(entry));
            continue;
        }
        WarnUnknownFields(entry, kSpawnerFields, where + ": ", problems);
        SpawnerLayout spawner;
        bool ok = true;
        if (!entry.contains("cell")) {
            problems.Error(where + ": missing \"cell\"");
            ok = false;
        } else if (auto cell = ReadCellRef(entry["cell"], where + ".cell", problems)) {
            spawner.cell = *cell;
            if (board && !board->HasCell(*cell)) {
                problems.Error(where + ".cell: " + CellText(*cell) + " is not a cell of the board");
                ok = false;
            } else if (auto [it, fresh] = spawnerAt.try_emplace({cell->line, cell->cell}, i); !fresh) {
                problems.Error(where + ".cell: " + CellText(*cell) + " already has a spawner (spawners[" +
                               std::to_string(it->second) + "])");
                ok = false;
            }
        } else {
            ok = false;
        }
        if (!entry.contains("cubes")) {
            problems.Error(where + ": missing \"cubes\"");
            ok = false;
        } else if (const json& cubes = entry["cubes"]; !cubes.is_array()) {
            problems.Error(where + ".cubes: expected a list of colour names, got " + TypeText(cubes));
            ok = false;
        } else if (cubes.empty()) {
            problems.Error(where + ".cubes: a spawner needs at least one cube");
            ok = false;
        } else if (cubes.size() > static_cast<std::size_t>(kMaxSpawnerCubes)) {
            problems.Error(where + ".cubes: " + std::to_string(cubes.size()) + " cubes, at most " +
                           std::to_string(kMaxSpawnerCubes) + " a spawner");
            ok = false;
        } else {
            for (std::size_t k = 0; k < cubes.size(); ++k) {
                auto colour = ReadColour(cubes[k], where + ".cubes[" + std::to_string(k) + "]", problems);
                if (colour) {
                    spawner.cubes.push_back(*colour);
                } else {
                    ok = false;
                }
            }
        }
        if (ok) spawners.push_back(std::move(spawner));
    }
    return spawners;
}

// The index of the first cube cut off from the group's largest connected part, if any.
std::optional<std::size_t> DetachedCube(const std::vector<CellRef>& cubes) {
    std::vector<LinkedCell> cells;
    for (CellRef cube : cubes) cells.emplace_back(cube.line, cube.cell);
    std::vector<std::vector<std::size_t>> pieces = SplitIntoPieces(cells);
    if (pieces.size() <= 1) return std::nullopt;
    // Ties keep the part holding the first (leading) cube, so the message names a later one.
    auto main = std::max_element(pieces.begin(), pieces.end(),
                                 [](const auto& a, const auto& b) { return a.size() < b.size(); });
    std::size_t first = cubes.size();
    for (auto piece = pieces.begin(); piece != pieces.end(); ++piece) {
        if (piece != main) first = std::min(first, piece->front());
    }
    return first;
}

std::vector<GroupLayout> ParseGroups(const json& v, const Board* board, Problems& problems) {
    std::vector<GroupLayout> groups;
    if (!v.is_array()) {
        problems.Error("groups: expected a list, got " + TypeText(v));
        return groups;
    }
    if (v.size() > kMaxGroups) {
        problems.Error("groups: " + std::to_string(v.size()) + " groups, more than a board of " +
                       std::to_string(kMaxCells) + " cells can hold (two cubes or more each)");
        return groups;
    }
    std::map<std::pair<int, int>, std::size_t> groupOf;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json& entry = v[i];
        std::string where = "groups[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            problems.Error(where + ": expected an object with \"cubes\", got " + TypeText(entry));
            continue;
        }
        WarnUnknownFields(entry, kGroupFields, where + ": ", problems);
        if (!entry.contains("cubes")) {
            problems.Error(where + ": missing \"cubes\"");
            continue;
        }
        const json& cubes = entry["cubes"];
        if (!cubes.is_array()) {
            problems.Error(where + ".cubes: expected a list of [line, cell], got " + TypeText(cubes));
            continue;
        }
        if (cubes.size() < 2) {
            problems.Error(where + ".cubes: a group needs at least two cubes");
            continue;
        }
        if (cubes.size() > kMaxCells) {
            problems.Error(where + ".cubes: " + std::to_string(cubes.size()) + " cubes, more than a board of " +
                           std::to_string(kMaxCells) + " cells holds");
            continue;
        }
        GroupLayout group;
        bool ok = true;
        for (std::size_t k = 0; k < cubes.size(); ++k) {
            std::string place = where + ".cubes[" + std::to_string(k) + "]";
            auto cube = ReadCellRef(cubes[k], place, problems);
            if (!cube) {
                ok = false;
                continue;
            }
            group.cubes.push_back(*cube);
            if (!board) continue;
            if (!board->HasCell(*cube)) {
                problems.Error(place + ": " + CellText(*cube) + " is not a cell of the board");
                ok = false;
            } else if (board->At(*cube).cube == Colors::None) {
                problems.Error(place + ": " + CellText(*cube) + " is a free cell; only cubes can be linked");
                ok = false;
            } else if (auto [it, fresh] = groupOf.try_emplace({cube->line, cube->cell}, i); !fresh) {
                problems.Error(place + ": " + CellText(*cube) +
                               (it->second == i ? " is listed twice"
                                                : " is already in groups[" + std::to_string(it->second) + "]"));
                ok = false;
            }
        }
        if (!ok) continue;
        if (auto detached = DetachedCube(group.cubes)) {
            problems.Error(where + ".cubes[" + std::to_string(*detached) + "]: " + CellText(group.cubes[*detached]) +
                           " does not touch the rest of the group; linked cubes must be side by side in a "
                           "line or across neighbouring lines, not diagonal");
            continue;
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

// A line closes only when all its cells hold the boat's colour, so each boat of a colour uses
// up at least a shortest line's worth of that colour.
void CheckBoatsCanFill(const std::vector<Colors>& boats, const Board& board, const std::vector<SpawnerLayout>& spawners,
                       Problems& problems) {
    std::map<Colors, int> available;
    for (const auto& line : board.lines) {
        for (const CellLayout& cell : line) {
            if (cell.exists && cell.cube != Colors::None) ++available[cell.cube];
        }
    }
    for (const SpawnerLayout& spawner : spawners) {
        for (Colors c : spawner.cubes) ++available[c];
    }
    int shortest = *std::min_element(board.lengths.begin(), board.lengths.end());
    std::vector<std::pair<Colors, int>> boatsOf;  // in order of first arrival
    for (Colors c : boats) {
        auto it = std::find_if(boatsOf.begin(), boatsOf.end(), [&](const auto& b) { return b.first == c; });
        if (it == boatsOf.end()) {
            boatsOf.emplace_back(c, 1);
        } else {
            ++it->second;
        }
    }
    for (const auto& [colour, count] : boatsOf) {
        long long needed = static_cast<long long>(count) * shortest;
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

LevelLoad ParseLevelDocument(const json& doc, const std::string& label, int presetCount) {
    LevelLoad result;
    Problems problems(label, result.problems);
    if (!doc.is_object()) {
        problems.Error("expected a JSON object with the level's fields, got " + TypeText(doc));
        return result;
    }
    if (!doc.contains("board") && doc.contains("levels")) {
        problems.Error("this is a catalogue, not a level");
        return result;
    }
    WarnUnknownFields(doc, kLevelFields, "", problems);

    LevelData level;
    level.file = label;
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
            if (*type < 0 || *type >= presetCount) {
                problems.Error("type: " + std::to_string(*type) + " is not a camera preset " +
                               (presetCount > 0 ? "(0 to " + std::to_string(presetCount - 1) + ")"
                                                : std::string("(there are none)")));
            } else {
                level.type = *type;
            }
        }
    }

    bool boatsOk = false;
    std::size_t boatCount = 0;
    if (!doc.contains("boatColors")) {
        problems.Error("missing \"boatColors\" (the boats' colours in arrival order)");
    } else if (const json& boats = doc["boatColors"]; !boats.is_array()) {
        problems.Error("boatColors: expected a list of colour names, got " + TypeText(boats));
    } else if (boats.empty()) {
        problems.Error("boatColors: a level needs at least one boat");
    } else if (boats.size() > static_cast<std::size_t>(kMaxBoats)) {
        problems.Error("boatColors: " + std::to_string(boats.size()) + " boats, at most " + std::to_string(kMaxBoats) +
                       " are allowed");
    } else {
        boatCount = boats.size();
        boatsOk = true;
        for (std::size_t i = 0; i < boats.size(); ++i) {
            auto colour = ReadColour(boats[i], "boatColors[" + std::to_string(i) + "]", problems);
            if (colour) {
                level.boatColors.push_back(*colour);
            } else {
                boatsOk = false;
            }
        }
    }

    int expectedPassengers = kPassengersPerBoat * static_cast<int>(std::min<std::size_t>(boatCount, INT_MAX / 6));
    level.totalCharacter = expectedPassengers;
    if (doc.contains("totalCharacter")) {
        if (auto total = ReadCount(doc["totalCharacter"], "totalCharacter", problems)) {
            level.totalCharacter = *total;
            // A boat sails only with six aboard: too few passengers stall the level for good.
            if (*total < expectedPassengers) {
                problems.Error("totalCharacter: " + std::to_string(*total) + " passengers cannot fill " +
                               std::to_string(boatCount) + (boatCount == 1 ? " boat" : " boats") +
                               "; each sails with " + std::to_string(kPassengersPerBoat) + ", so at least " +
                               std::to_string(expectedPassengers) + " are needed");
            } else if (boatCount > 0 && *total != expectedPassengers) {
                problems.Warning("totalCharacter: " + std::to_string(*total) + " is not " +
                                 std::to_string(kPassengersPerBoat) + " per boat; " + std::to_string(boatCount) +
                                 (boatCount == 1 ? " boat carries " : " boats carry ") +
                                 std::to_string(expectedPassengers));
            }
        }
    }

    std::optional<Board> board;
    if (!doc.contains("board")) {
        problems.Error("missing \"board\" (a list of row strings)");
    } else {
        board = ParseBoard(doc["board"], problems);
    }
    const Board* knownBoard = board ? &*board : nullptr;
    if (doc.contains("spawners")) level.spawners = ParseSpawners(doc["spawners"], knownBoard, problems);
    if (doc.contains("groups")) level.groups = ParseGroups(doc["groups"], knownBoard, problems);
    if (board && boatsOk) {
        CheckBoatsCanFill(level.boatColors, *board, level.spawners, problems);
        CheckNoLineClosesAtStart(level.boatColors, *board, problems);
    }

    if (problems.HasErrors()) return result;
    level.lines = std::move(board->lines);
    result.level = std::move(level);
    return result;
}

std::optional<std::string> ReadFile(const std::string& path, Problems& problems) {
    std::string text, why;
    switch (engine::ReadRegularFile(path, kMaxLevelFileBytes, text, why)) {
        case engine::FileRead::Ok: return text;
        case engine::FileRead::Missing: problems.Error("cannot read " + path + ": no such file"); break;
        case engine::FileRead::Failed: problems.Error("cannot read " + path + ": " + why); break;
    }
    return std::nullopt;
}

// Empty when the catalogue entry is a path the loader may open.
std::string LevelPathProblem(const std::string& entry) {
    if (entry.empty()) return "an empty path";
    fs::path p(entry);
    if (p.is_absolute() || p.has_root_directory() || p.has_root_name()) {
        return Quoted(entry) + " is absolute; level paths are relative to the catalogue's folder";
    }
    for (const fs::path& part : p) {
        if (part == "..") return Quoted(entry) + " leaves the catalogue's folder (\"..\" is not allowed)";
    }
    return "";
}

// The level file an entry names with every symlink resolved, or empty when that lies outside
// the catalogue's (resolved) folder: a link to a file or a folder elsewhere is refused too.
fs::path ResolveInside(const fs::path& folder, const std::string& entry) {
    std::error_code ec;
    fs::path root = fs::weakly_canonical(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) return {};
    fs::path file = fs::weakly_canonical(root / entry, ec);
    if (ec) return {};
    auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (rootEnd != root.end() || fileAt == file.end()) return {};
    return file;
}

void AppendProblems(std::vector<LevelProblem>& to, std::vector<LevelProblem>& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

}  // namespace

LevelLoad ParseLevel(std::string_view jsonText, const std::string& fileLabel, int presetCount) {
    LevelLoad result;
    Problems problems(fileLabel, result.problems);
    auto doc = ParseJson(jsonText, problems);
    if (!doc) return result;
    return ParseLevelDocument(*doc, fileLabel, presetCount);
}

LevelLoad LoadLevelFile(const std::string& path, const std::string& fileLabel, int presetCount) {
    LevelLoad result;
    Problems problems(fileLabel, result.problems);
    auto text = ReadFile(path, problems);
    if (!text) return result;
    return ParseLevel(*text, fileLabel, presetCount);
}

CatalogueLoad LoadCatalogue(const std::string& path, int presetCount) {
    CatalogueLoad result;
    std::string label = fs::path(path).filename().string();
    if (label.empty()) label = path;
    Problems problems(label, result.problems);

    auto text = ReadFile(path, problems);
    if (!text) return result;
    auto doc = ParseJson(*text, problems);
    if (!doc) return result;

    const json& root = *doc;
    if (root.is_object() && root.contains("board")) {
        LevelLoad single = ParseLevelDocument(root, label, presetCount);
        AppendProblems(result.problems, single.problems);
        result.levelCount = 1;
        if (!single.level) {
            result.failedLevelCount = 1;
            return result;
        }
        result.catalogue = Catalogue{path, 1, {std::move(*single.level)}};
        return result;
    }
    if (!root.is_object() || !root.contains("levels")) {
        problems.Error("neither a catalogue (an object with \"levels\") nor a level (an object with \"board\")");
        return result;
    }
    WarnUnknownFields(root, kCatalogueFields, "", problems);

    Catalogue catalogue;
    catalogue.path = path;
    std::optional<int> loop = 1;
    if (root.contains("levelLoopCount")) loop = ReadInt(root["levelLoopCount"], "levelLoopCount", problems);

    const json& levels = root["levels"];
    if (!levels.is_array()) {
        problems.Error("levels: expected a list of level file paths, got " + TypeText(levels));
        return result;
    }
    if (levels.empty()) {
        problems.Error("levels: the catalogue lists no levels");
        return result;
    }
    if (levels.size() > static_cast<std::size_t>(kMaxCatalogueLevels)) {
        problems.Error("levels: " + std::to_string(levels.size()) + " levels, at most " +
                       std::to_string(kMaxCatalogueLevels) + " are allowed");
        return result;
    }
    fs::path folder = fs::path(path).parent_path();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        ++result.levelCount;
        std::string where = "levels[" + std::to_string(i) + "]";
        if (!levels[i].is_string()) {
            problems.Error(where + ": expected a file path, got " + TypeText(levels[i]));
            ++result.failedLevelCount;
            continue;
        }
        const auto& entry = levels[i].get_ref<const std::string&>();
        if (std::string why = LevelPathProblem(entry); !why.empty()) {
            problems.Error(where + ": " + why);
            ++result.failedLevelCount;
            continue;
        }
        fs::path file = ResolveInside(folder, entry);
        if (file.empty()) {
            problems.Error(where + ": " + Quoted(entry) + " leads outside the catalogue's folder through a symlink");
            ++result.failedLevelCount;
            continue;
        }
        LevelLoad level = LoadLevelFile(file.string(), entry, presetCount);
        AppendProblems(result.problems, level.problems);
        if (level.level) {
            catalogue.levels.push_back(std::move(*level.level));
        } else {
            ++result.failedLevelCount;
        }
    }

    if (loop) {
        // The game needs a valid position to fall back to, so a bad one is repaired, not refused.
        int count = static_cast<int>(levels.size());
        catalogue.levelLoopCount = std::clamp(*loop, 1, count);
        if (catalogue.levelLoopCount != *loop) {
            problems.Warning("levelLoopCount: " + std::to_string(*loop) + " is outside 1.." + std::to_string(count) +
                             " (the catalogue's levels); using " + std::to_string(catalogue.levelLoopCount));
        }
    }
    bool anyError = std::any_of(result.problems.begin(), result.problems.end(),
                                [](const LevelProblem& p) { return p.isError; });
    if (!anyError) result.catalogue = std::move(catalogue);
    return result;
}

std::string DefaultCataloguePath() {
    const fs::path inAssets = fs::path("levels") / "catalogue.json";
#ifdef __EMSCRIPTEN__
    return (fs::path("/assets") / inAssets).string();  // the browser build's data package
#endif
    if (const char* env = std::getenv("QUAYSIDE_ASSETS"); env && *env) return (fs::path(env) / inAssets).string();
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            fs::path candidate = dir / "assets" / inAssets;
            if (fs::is_regular_file(candidate, ec)) return candidate.string();
            if (dir == dir.parent_path()) break;
        }
    }
#ifdef QUAYSIDE_SOURCE_ASSETS
    return (fs::path(QUAYSIDE_SOURCE_ASSETS) / inAssets).string();
#else
    return (fs::path("assets") / inAssets).string();
#endif
}

}  // namespace quayside
