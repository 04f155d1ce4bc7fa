// The values a level file's fields hold, and the JSON text under them.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "flow/level_file_parts.h"
#include "platform/core/bounded_input.h"

namespace quayside::level_file {

// Turns JSON values into checked numbers, colours and cells, and JSON text into a document. Each
// reader reports its problem with the caller's `where` and returns none, so callers can go on and
// collect further problems. ReadCount and ReadCellRef build on ReadInt, which tests unsigned
// before integer because nlohmann counts unsigned values as integers too, and a huge one must not
// be read as signed. ParseJson refuses deep nesting before it parses, and parses a second time
// only to locate a syntax error.
std::optional<int> ReadInt(const json& v, const std::string& where, Problems& problems) {
    if (!v.is_number()) {
        problems.Error(where + ": expected a whole number, got " + TypeText(v));
        return std::nullopt;
    }
    // Returns std::nullopt itself, so `return outOfRange()` reports and leaves in one step.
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
    // The range test has to precede the cast, which is undefined for a double that does not fit an
    // int. So 1e10 is out of range, 2.5 fails the floor test and 3.0 becomes 3.
    if (d < INT_MIN || d > INT_MAX) return outOfRange();
    if (d != std::floor(d)) {
        problems.Error(where + ": expected a whole number, got " + v.dump());
        return std::nullopt;
    }
    return static_cast<int>(d);
}

std::optional<int> ReadCount(const json& v, const std::string& where, Problems& problems) {
    auto value = ReadInt(v, where, problems);
    // A none from ReadInt passes straight through, as its problem is already reported.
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
    // Compared as a double before narrowing: 1e39 is a finite double but exceeds the largest
    // float, about 3.4e38.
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
        // A list of the wrong length is quoted, such as [1,2,3], as its content helps to find it;
        // other values are named by type only.
        problems.Error(where + ": expected [line, cell], got " + (v.is_array() ? Brief(v) : TypeText(v)));
        return std::nullopt;
    }
    // Both numbers are read before either is tested, so two bad ones give two messages. Negative
    // values pass here: [-1, 0] is turned down by Board::HasCell.
    auto line = ReadInt(v[0], where, problems);
    auto cell = ReadInt(v[1], where, problems);
    if (!line || !cell) return std::nullopt;
    return CellRef{*line, *cell};
}

namespace {
// Finds where parsing failed; the DOM parser without exceptions only says that it did.
class ParseErrorFinder : public nlohmann::json_sax<json> {
public:
    std::size_t position = 0;
    std::string what;

    // Returning true in these callbacks keeps the parser going; the values are ignored, since only
    // the error matters.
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
    // Copies the text because the exception belongs to the parser, and returns false to stop at
    // the first error.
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
}  // namespace

std::optional<json> ParseJson(std::string_view text, Problems& problems) {
    // Before anything builds or walks the document: no level needs more than a few levels.
    if (auto at = engine::JsonTooDeepAt(text, kMaxJsonDepth)) {
        problems.Error("nested too deep at " + PlaceText(text, *at) + ": lists and objects nested more than " +
                       std::to_string(kMaxJsonDepth) + " deep");
        return std::nullopt;
    }
    // The last argument turns exceptions off, so bad text yields a discarded value instead of a
    // throw.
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
        // 14 is the length of the marker searched for above, including its opening quote.
        token.remove_prefix(lastRead + 14);
        if (token.ends_with("'")) token.remove_suffix(1);
        // `token` views into `detail`, which is safe to assign to because the right-hand side is
        // built in full first.
        detail = detail.substr(0, lastRead) + "; last read: " + Quoted(token);
    }
    problems.Error("not valid JSON at " + PlaceText(text, end) + ": " + detail);
    return std::nullopt;
}

}  // namespace quayside::level_file
