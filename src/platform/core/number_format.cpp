#include "platform/core/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/number_text.h"

namespace engine {
namespace {

constexpr int kSignificant = 7;

// A finite non-zero magnitude cut to 7 significant digits: d1.d2d3... x 10^exponent,
// trailing zeros removed.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal CutToSignificant(float value) {
    // Every float's exact decimal expansion has at most 112 significant digits, so this
    // prints it exactly and the 8th digit alone decides the rounding: half away from zero
    // on the true value, with no double rounding through an intermediate precision.
    const std::string text = ScientificText(std::fabs(static_cast<double>(value)), 120);
    const char* buf = text.data();
    const char* end = buf + text.size();
    const char* e = std::find(buf, end, 'e');
    Decimal d;
    std::from_chars(e + 1 + (e[1] == '+'), end, d.exponent);
    d.digits.push_back(buf[0]);
    d.digits.append(buf + 2, kSignificant - 1);
    if (buf[2 + kSignificant - 1] >= '5') {
        int i = kSignificant - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.digits.pop_back();
            ++d.exponent;
        } else {
            ++d.digits[i];
        }
    }
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

const char* NonFiniteText(float value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

}  // namespace

std::string FormatGeneral(float value) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    // Negative zero prints "0" as well: a caption never shows "-0".
    if (value == 0.0f) return "0";
    const Decimal d = CutToSignificant(value);
    std::string out = value < 0 ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    // The classic general format: exponent form when the exponent is below -4 or reaches
    // the 7 digits shown, so 0.0001 stays "0.0001" and 0.00001 becomes "1E-05".
    if (d.exponent < -4 || d.exponent >= kSignificant) {
        out += d.digits[0];
        if (n > 1) out += '.' + d.digits.substr(1);
        const int x = std::abs(d.exponent);
        out += d.exponent < 0 ? "E-" : "E+";
        if (x < 10) out += '0';
        out += std::to_string(x);
    } else if (d.exponent < 0) {
        out += "0." + std::string(-d.exponent - 1, '0') + d.digits;
    } else if (n <= d.exponent + 1) {
        out += d.digits + std::string(d.exponent + 1 - n, '0');
    } else {
        out += d.digits.substr(0, d.exponent + 1) + '.' + d.digits.substr(d.exponent + 1);
    }
    return out;
}

std::string FormatInt(long long value) {
    char buf[24];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

std::string FormatF1(float value) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    if (value == 0.0f) return "0.0";
    // Cut to 7 digits first so that 0.35f, stored as 0.3499999940..., shows as 0.4 like the
    // 0.35 the player sees elsewhere. Then tenths = the digits shifted by `shift` places.
    const Decimal d = CutToSignificant(value);
    const int n = static_cast<int>(d.digits.size());
    const int shift = d.exponent + 2 - n;
    std::string tenths;
    if (shift >= 0) {
        tenths = d.digits + std::string(shift, '0');
    } else {
        const int keep = n + shift;  // digits left of the tenths' unit; the next one rounds
        const char next = keep >= 0 ? d.digits[keep] : '0';
        tenths = keep > 0 ? d.digits.substr(0, keep) : "0";
        if (next >= '5') {
            int i = static_cast<int>(tenths.size()) - 1;
            while (i >= 0 && tenths[i] == '9') tenths[i--] = '0';
            if (i < 0) tenths.insert(tenths.begin(), '1');
            else ++tenths[i];
        }
    }
    if (tenths.size() < 2) tenths.insert(tenths.begin(), '0');
    tenths.insert(tenths.end() - 1, '.');
    // Something like -0.04 rounds to zero and prints "0.0", not "-0.0".
    if (value < 0 && tenths.find_first_not_of("0.") != std::string::npos) tenths.insert(tenths.begin(), '-');
    return tenths;
}

int RoundToInt(float value) {
    // Done by hand rather than with rint, which follows whatever rounding mode is set.
    // NaN gives 0 and values beyond int saturate, so a broken input never gives UB.
    if (std::isnan(value)) return 0;
    const double floor = std::floor(static_cast<double>(value));
    const double frac = static_cast<double>(value) - floor;
    double r = floor;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(floor, 2.0) != 0.0)) r += 1.0;
    if (r >= 2147483647.0) return std::numeric_limits<int>::max();
    if (r <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

std::string FormatMinutesSeconds(float seconds) {
    // A countdown that overshoots below zero (or a NaN/infinite time) shows "00:00"
    // rather than negative or garbage digits.
    if (!(seconds >= 0.0f) || !std::isfinite(seconds)) return "00:00";
    // In double, where t / 60 is near enough exact that its floor is the true minute count
    // for every float (float division rounds up to the next minute for very long times).
    const double t = std::fabs(seconds);  // only clears the sign of -0
    const double m = std::floor(t / 60.0);
    const int s = static_cast<int>(std::floor(std::fmod(t, 60.0)));
    std::string out = WholeText(m);
    if (out.size() < 2) out.insert(out.begin(), '0');
    out += ':';
    out += static_cast<char>('0' + s / 10);
    out += static_cast<char>('0' + s % 10);
    return out;
}

}  // namespace engine
