#pragma once
// The one place for floating-point text and bit casts. The browser build's libc++ has neither
// floating std::to_chars / std::from_chars nor std::bit_cast, so everything that turns a float
// into text, text into a float, or a float into its bits goes through here, and native and
// browser builds give the same texts and store the same numbers. The C library's conversions
// (glibc natively, musl in the browser) are both exact, so they agree digit for digit.
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// The shortest text that reads back as the same float (or double), text for text what
// std::to_chars(value) gives: 0.1f -> "0.1", 1e20f -> "1e+20". Finite values only.
std::string ShortestText(float value);
std::string ShortestText(double value);

// The whole of `text` as a double, in the C locale's form ("1.5", "-2e-3"); false (and `out`
// untouched) when anything is left over, the text is empty or the value overflows.
bool ParseDouble(std::string_view text, double& out);

// The value in scientific form with `digits` digits after the point, correctly rounded from
// the exact binary value: (0.1, 3) -> "1.000e-01". At most 150 digits.
std::string ScientificText(double value, int digits);

// A whole double (|value| < 1e300) as fixed text without a fraction: 12.0 -> "12".
std::string WholeText(double value);

// The bits of a value as another type of the same size.
template <class To, class From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace engine
