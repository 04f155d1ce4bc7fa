/*
 * Turns a level held in memory into JSON text, laid out by hand so that the board reads as a grid
 * and each spawner or group takes one row. Small helpers format colours, cells, seconds and board
 * tokens, and the writer joins their output in a fixed order. Nothing is kept between calls. A
 * separate function picks a camera preset from the board's size.
 */
#include "flow/level_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

namespace quayside {
namespace {

std::string Name(Colors c) { return std::string(ColorName(c)); }

std::string ColourList(const std::vector<Colors>& colours) {
    std::string text = "[";
    for (std::size_t i = 0; i < colours.size(); ++i) text += (i ? ", \"" : "\"") + Name(colours[i]) + "\"";
    return text + "]";
}

std::string CellText(CellRef c) { return "[" + std::to_string(c.line) + ", " + std::to_string(c.cell) + "]"; }

// Whole seconds print without a fraction, as designers write them; otherwise the shortest
// text that reads back as the same float.
std::string SecondsText(float seconds) {
    // The 1e9 bound keeps the cast in range and sends infinity to the general path.
    if (seconds == std::floor(seconds) && seconds < 1e9f) return std::to_string(static_cast<long long>(seconds));
    char text[32];
    // Nine significant digits are enough for any finite float, so the loop ends with an exact
    // match: 12.5 fails as "1e+01" and "12", then stops at "12.5".
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(seconds));
        if (std::strtof(text, nullptr) == seconds) break;
    }
    return text;
}

// A missing cell gives "-" whatever its cube field holds.
std::string Token(const CellLayout& cell) {
    if (!cell.exists) return "-";
    return cell.cube == Colors::None ? "." : Name(cell.cube);
}

}  // namespace

// The longer side decides, so 4 lines by 6 rows gives 2.
int CameraPresetForBoard(int lines, int rows) {
    int size = std::max(lines, rows);
    return size >= 6 ? 2 : size == 5 ? 1 : 0;
}

std::string LevelFileText(const LevelData& level) {
    std::ostringstream out;
    out << "{\n";
    // dump() adds the quotes and escapes the name; it throws on invalid UTF-8.
    out << "    \"name\": " << nlohmann::json(level.name).dump() << ",\n";
    if (level.tutorialIndex > 0) out << "    \"tutorialIndex\": " << level.tutorialIndex << ",\n";
    if (level.moveCount > 0) out << "    \"moveCount\": " << level.moveCount << ",\n";
    if (level.levelTimeBySeconds > 0.0f) out << "    \"levelTimeBySeconds\": " << SecondsText(level.levelTimeBySeconds) << ",\n";
    out << "    \"type\": " << level.type << ",\n";
    out << "    \"boatColors\": " << ColourList(level.boatColors) << ",\n";
    out << "    \"totalCharacter\": " << level.totalCharacter << ",\n";

    // The widest token on the whole board sets one column width, so columns line up across rows.
    std::size_t width = 1;
    for (const auto& line : level.lines) {
        for (const CellLayout& cell : line) width = std::max(width, Token(cell).size());
    }
    out << "    \"board\": [\n";
    for (int row = 0; row < level.rowCount(); ++row) {
        std::string text;
        for (int line = 0; line < level.lineCount(); ++line) {
            std::string token = Token(level.at({line, row}));
            // Padding to width + 1 leaves at least one space between tokens; the last column goes
            // unpadded, so rows have no trailing spaces.
            if (line + 1 < level.lineCount()) token.resize(width + 1, ' ');
            text += token;
        }
        out << "        \"" << text << "\"" << (row + 1 < level.rowCount() ? "," : "") << "\n";
    }
    // No newline or comma yet: each optional section writes its own leading comma, so the JSON
    // stays valid when either is left out.
    out << "    ]";
    if (!level.spawners.empty()) {
        out << ",\n    \"spawners\": [\n";
        for (std::size_t i = 0; i < level.spawners.size(); ++i) {
            const SpawnerLayout& s = level.spawners[i];
            out << "        {\"cell\": " << CellText(s.cell) << ", \"cubes\": " << ColourList(s.cubes) << "}"
                << (i + 1 < level.spawners.size() ? "," : "") << "\n";
        }
        out << "    ]";
    }
    if (!level.groups.empty()) {
        out << ",\n    \"groups\": [\n";
        for (std::size_t i = 0; i < level.groups.size(); ++i) {
            out << "        {\"cubes\": [";
            const auto& cubes = level.groups[i].cubes;
            for (std::size_t k = 0; k < cubes.size(); ++k) out << (k ? ", " : "") << CellText(cubes[k]);
            out << "]}" << (i + 1 < level.groups.size() ? "," : "") << "\n";
        }
        out << "    ]";
    }
    out << "\n}\n";
    return out.str();
}

}  // namespace quayside
