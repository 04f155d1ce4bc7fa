#include "platform/core/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

template <class T>
T ReadBack(const char* text) {
    if constexpr (std::is_same_v<T, float>) return std::strtof(text, nullptr);
    else return std::strtod(text, nullptr);
}

// What std::to_chars(value) gives: the fewest significant digits that read back as the same
// value (%.Ne is correctly rounded, so the first N that reads back is the nearest N-digit
// decimal), in plain or exponent form, whichever is shorter, plain on a tie; a whole value in
// plain form shows all its digits, as to_chars does.
template <class T>
std::string Shortest(T value, int maxDigits) {
    char scientific[64];
    int digits = 1;
    for (; digits <= maxDigits; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
        if (ReadBack<T>(scientific) == value) break;
    }
    const char* e = std::strchr(scientific, 'e');
    const int exponent = std::atoi(e + 1);
    const int decimals = digits - 1 - exponent;
    char plain[400];
    std::snprintf(plain, sizeof plain, "%.*f", decimals > 0 ? decimals : 0, static_cast<double>(value));
    return std::strlen(plain) <= std::strlen(scientific) ? plain : scientific;
}

}  // namespace

std::string ShortestText(float value) { return Shortest(value, 9); }
std::string ShortestText(double value) { return Shortest(value, 17); }

bool ParseDouble(std::string_view text, double& out) {
    if (text.empty() || text.size() > 512) return false;
    // strtod also takes leading blanks, hex and "inf"; the texts here are plain decimals.
    char first = text.front();
    if (!(first == '-' || first == '.' || (first >= '0' && first <= '9'))) return false;
    for (char c : text) {
        if (c == 'x' || c == 'X' || c == 'n' || c == 'N' || c == 'i' || c == 'I') return false;
    }
    std::string copy(text);
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return false;
    if (errno == ERANGE && value != 0.0) return false;
    out = value;
    return true;
}

std::string ScientificText(double value, int digits) {
    char buf[192];
    std::snprintf(buf, sizeof buf, "%.*e", digits < 0 ? 0 : digits > 150 ? 150 : digits, value);
    return buf;
}

std::string WholeText(double value) {
    char buf[320];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
}

}  // namespace engine
