// The board text: rows of tokens across the lines, a colour name for a cube, "." for a free
// cell and "-" below a line's last cell.
#include <sstream>
#include <string>
#include <vector>

#include "flow/level_file_parts.h"

namespace quayside::level_file {
namespace {
using Rows = std::vector<std::vector<std::string>>;

std::vector<std::string> SplitTokens(const std::string& row) {
    std::vector<std::string> tokens;
    std::istringstream in(row);
    for (std::string token; in >> token;) tokens.push_back(token);
    return tokens;
}

// The rows' tokens, or none when the board's shape is wrong: no rows, too many, a row that is
// not a string, or rows of different widths.
std::optional<Rows> ReadRows(const json& v, Problems& problems) {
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
    Rows rows;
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
    return rows;
}

// One token into its cell; false when the token names no cube.
bool ReadCell(const std::string& token, const std::string& place, CellLayout& cell, Problems& problems) {
    cell.exists = true;
    if (token == ".") return true;
    if (token == "None") {
        problems.Error(place + ": \"None\" is not a cube; write \".\" for a free cell");
        return false;
    }
    auto colour = ColorFromName(token);
    if (!colour) {
        problems.Error(place + ": " + UnknownColourText(token));
        return false;
    }
    cell.cube = *colour;
    return true;
}

// One column of the text into the board's line; false on any problem in it.
bool ReadLine(const Rows& rows, std::size_t line, Board& board, Problems& problems) {
    bool ok = true;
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
        if (!ReadCell(token, place, board.lines[line][r], problems)) ok = false;
    }
    if (!anyCell) {
        problems.Error("board column " + std::to_string(line) + " has no cells; a line needs at least one");
        ok = false;
    }
    board.lengths[line] = static_cast<int>(firstHole.value_or(rows.size()));
    return ok;
}
}  // namespace

// Rows in the file run across the lines; the game wants them by line, so this transposes.
std::optional<Board> ParseBoard(const json& value, Problems& problems) {
    std::optional<Rows> rows = ReadRows(value, problems);
    if (!rows) return std::nullopt;
    std::size_t width = rows->front().size();
    Board board;
    board.lines.assign(width, std::vector<CellLayout>(rows->size()));
    board.lengths.assign(width, 0);
    bool ok = true;
    for (std::size_t line = 0; line < width; ++line) {
        if (!ReadLine(*rows, line, board, problems)) ok = false;
    }
    if (!ok) return std::nullopt;
    return board;
}

}  // namespace quayside::level_file
