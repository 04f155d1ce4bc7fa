// The problem list and the texts a level file's messages quote.
#include <algorithm>
#include <string>
#include <vector>

#include "flow/level_file_parts.h"

namespace quayside::level_file {
namespace {
// Builds the texts that problem messages are made of and keeps both the list and the quoted values
// bounded, whatever the input holds. Problems::Add caps the number of entries for a file, Quoted
// and Brief shorten values, and EditDistance gives the Suggestion template its measure of how
// close two words are.
constexpr std::size_t kQuoteChars = 60;  // of a designer's text quoted in a message

// Folds ASCII letters only; other bytes, such as those of UTF-8 sequences, pass through unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::vector<std::string_view> CubeColourNames() {
    std::vector<std::string_view> names;
    // Starts at 1, so the colour with value 0 is not offered as a suggestion.
    for (int i = 1; i < kColorCount; ++i) names.push_back(ColorName(static_cast<Colors>(i)));
    return names;
}
}  // namespace

void Problems::Add(bool isError, const std::string& message) {
    // Counts past the cap as well, so the closing notice is written once, at kMaxProblemsPerFile +
    // 1, and later problems add nothing. The notice takes the severity of the problem that
    // triggered it. Error() counts separately, so HasErrors() stays right beyond the cap.
    ++listed;
    if (listed <= kMaxProblemsPerFile) {
        out.push_back({isError, label + ": " + message});
    } else if (listed == kMaxProblemsPerFile + 1) {
        out.push_back({isError, label + ": more than " + std::to_string(kMaxProblemsPerFile) +
                                    " problems; the rest are not listed"});
    }
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
    // Levenshtein distance with a single row: after round i, row[j] is the distance between the
    // first i characters of a and the first j of b. A swap costs two edits, so "rde" against "RED"
    // gives 2.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before row[j] is overwritten, because the next column needs it as its
            // diagonal.
            std::size_t above = row[j];
            std::size_t substitute = diagonal + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, substitute});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string Quoted(std::string_view text) {
    // The limit is in bytes: 60 are quoted whole, while 61 become the first 60, "..." and "(61
    // bytes)".
    if (text.size() <= kQuoteChars) return "\"" + std::string(text) + "\"";
    return "\"" + std::string(text.substr(0, kQuoteChars)) + "...\" (" + std::to_string(text.size()) + " bytes)";
}

std::string Brief(const json& value) {
    if (value.is_array()) {
        // So [1,2,3] is shown in full, but five numbers become "a list of 5 items". Nested lists
        // or objects and strings over 20 bytes also rule out the full form.
        bool flat = value.size() <= 4 && std::all_of(value.begin(), value.end(), [](const json& e) {
                        return e.is_primitive() && (!e.is_string() || e.get_ref<const std::string&>().size() <= 20);
                    });
        // The replace handler matters because dump() throws on invalid UTF-8 by default.
        if (flat) return value.dump(-1, ' ', false, json::error_handler_t::replace);
        return "a list of " + std::to_string(value.size()) + (value.size() == 1 ? " item" : " items");
    }
    if (value.is_object()) return "an object";
    if (value.is_string()) return Quoted(value.get_ref<const std::string&>());
    return value.dump();
}

std::string TypeText(const json& value) {
    switch (value.type()) {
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

std::string UnknownColourText(std::string_view name) {
    return "unknown colour " + Quoted(name) + Suggestion(name, CubeColourNames());
}

}  // namespace quayside::level_file
