/*
 * Reads a script line by line into commands, or stops at the first bad line with its number and
 * reason. ParseScript cuts the text into lines, and ParseLine picks the command by its first word,
 * reads its values through the small readers and refuses leftovers. The limits checked here are
 * what the player relies on: finite times that are not negative, cell indices from 0, and known
 * keys.
 */
#include "app/script.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

// The text of a script into commands; kept apart from the player so the fuzzer builds it alone.
namespace quayside {
namespace {

using Kind = ScriptCommand::Kind;
// Bounds on a script's numbers, as on --seconds: a wait longer than the longest run, or a
// point a million pixels off screen, is a mistake.
constexpr float kMaxScriptSeconds = 86400.0f;
constexpr float kMaxScriptPixels = 100000.0f;

// Reads a whole word first, so `5px` fails and is not taken as 5 with `px` left over. Overflowing
// input such as `1e60` becomes infinite and is refused.
bool ReadFloat(std::istringstream& in, float& out) {
    std::string token;
    if (!(in >> token)) return false;
    char* end = nullptr;
    out = std::strtof(token.c_str(), &end);
    return end == token.c_str() + token.size() && std::isfinite(out);
}

// Goes through a float, so `3.0` counts as 3 and `2.5` fails; whole numbers up to 1000 are exact
// in a float.
bool ReadInt(std::istringstream& in, int& out) {
    float value = 0.0f;
    if (!ReadFloat(in, value) || value != std::floor(value) || value < 0 || value > 1000) return false;
    out = static_cast<int>(value);
    return true;
}

bool AtEnd(std::istringstream& in) {
    std::string rest;
    return !(in >> rest);
}

std::string ParseLine(const std::string& text, ScriptCommand& command, bool& empty) {
    // Without a `#`, find gives npos and substr keeps the whole line. The cut comes before any
    // word is read, so a tapped name cannot contain `#`.
    std::istringstream in(text.substr(0, text.find('#')));
    std::string verb;
    empty = !(in >> verb);
    if (empty) return "";
    if (verb == "wait") {
        command.kind = Kind::Wait;
        if (!ReadFloat(in, command.seconds) || command.seconds < 0 || command.seconds > kMaxScriptSeconds) {
            return "wait needs a number of seconds in 0..86400";
        }
    } else if (verb == "press" || verb == "move") {
        command.kind = verb == "press" ? Kind::Press : Kind::Move;
        if (!ReadFloat(in, command.point.x) || !ReadFloat(in, command.point.y) ||
            std::fabs(command.point.x) > kMaxScriptPixels || std::fabs(command.point.y) > kMaxScriptPixels) {
            return verb + " needs X Y in pixels, each within -100000..100000";
        }
        std::string seconds;
        if (command.kind == Kind::Move && in >> seconds) {
            // The optional seconds are taken as a word first, because ReadFloat returns false for
            // a missing number and a malformed one alike. Left out, they stay 0 and the player
            // jumps.
            std::istringstream value(seconds);
            if (!ReadFloat(value, command.seconds) || command.seconds < 0 || command.seconds > kMaxScriptSeconds) {
                return "move takes X Y [seconds], the seconds in 0..86400";
            }
        }
    } else if (verb == "release") {
        command.kind = Kind::Release;
    } else if (verb == "drag") {
        command.kind = Kind::Drag;
        std::string to;
        if (!ReadInt(in, command.fromLine) || !ReadInt(in, command.fromCell) || !(in >> to) || to != "to" ||
            !ReadInt(in, command.toLine) || !ReadInt(in, command.toCell)) {
            return "drag needs: drag LINE CELL to LINE CELL";
        }
    } else if (verb == "tap") {
        command.kind = Kind::Tap;
        if (!(in >> command.name)) return "tap needs an object name";
    } else if (verb == "key") {
        command.kind = Kind::Key;
        if (!(in >> command.name)) return "key needs C or SPACE";
        // Upper-cased first, so `space` is accepted and the player compares one spelling.
        std::transform(command.name.begin(), command.name.end(), command.name.begin(), ::toupper);
        if (command.name != "C" && command.name != "SPACE") return "key must be C or SPACE";
    } else {
        return "unknown command: " + verb;
    }
    // Catches surplus values, such as a third number after `press`, and tapped names of more than
    // one word.
    if (!AtEnd(in)) return "unexpected text after " + verb;
    return "";
}

}  // namespace

ScriptParse ParseScript(const std::string& text) {
    ScriptParse result;
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines add no command but are counted, so the numbers match the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        ScriptCommand command;
        command.line = number;
        bool empty = false;
        std::string error = ParseLine(line, command, empty);
        if (!error.empty()) {
            result.error = "line " + std::to_string(number) + ": " + error;
            // An error leaves no commands, so half a script is never returned.
            result.commands.clear();
            return result;
        }
        if (!empty) result.commands.push_back(command);
    }
    return result;
}

}  // namespace quayside
