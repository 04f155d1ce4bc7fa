/*
 * Pins the exact text and rounding of the number helpers with tables of values and expected
 * results. The rows sit at the edges where a rule changes: ties, carries into a new digit, signed
 * zero, the ends of the integer range, infinities and NaN. The helpers are independent of each
 * other and round differently, so a row in one table says nothing about the next.
 */
#include "platform/core/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct FloatCase {
    float value;
    const char* text;
};

TEST(FormatGeneral, Table) {
    // Seven significant digits with trailing zeros dropped. Exponents from -4 to 6 print fixed, so
    // 9999999 stays plain while 1e7 becomes 1E+07. The choice is made after rounding, and the
    // exponent has at least two digits.
    const FloatCase cases[] = {
        {100.0f, "100"},
        {12.5f, "12.5"},
        {1.0f / 3.0f, "0.3333333"},
        {2.0f / 3.0f, "0.6666667"},
        {0.1f, "0.1"},  // stored as 0.100000001...
        {0.0f, "0"},
        {-0.0f, "0"},
        {-2.25f, "-2.25"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {12345678.0f, "1.234568E+07"},
        {1e7f, "1E+07"},
        {0.0001f, "0.0001"},       // exponent -4: still fixed
        {0.000099999997f, "0.0001"},  // 9.9999997E-05 carries to 1E-04, which is fixed
        {1e-5f, "1E-05"},
        {-1.5e-5f, "-1.5E-05"},
        {123456.25f, "123456.3"},  // an exact tie goes away from zero
        {-123456.25f, "-123456.3"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    // The value in the message tells which row failed, since all rows share this line.
    for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value), c.text) << "value " << c.value;
}

TEST(FormatF1, Table) {
    // Rounding happens twice: first to seven significant digits, then to one decimal with ties
    // away from zero. 12345678 shows the first step alone, becoming 12345680.0. A result that
    // rounds to zero loses its minus sign.
    const FloatCase cases[] = {
        {2.0f, "2.0"},
        {0.0f, "0.0"},
        {-0.0f, "0.0"},
        {0.25f, "0.3"},
        {-0.25f, "-0.3"},
        {0.35f, "0.4"},     // 0.3499999940... cut to 7 digits is 0.35
        {123.45f, "123.5"}, // 123.4499969...
        {9.95f, "10.0"},    // carries into a new digit
        {0.95f, "1.0"},
        {0.05f, "0.1"},
        {0.04999f, "0.0"},
        {-0.04f, "0.0"},    // no "-0.0"
        {-0.05f, "-0.1"},
        {0.004f, "0.0"},
        {1e-30f, "0.0"},
        {1e7f, "10000000.0"},
        {12345678.0f, "12345680.0"},
        {kNaN, "NaN"},
        {-kInf, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatF1(c.value), c.text) << "value " << c.value;
}

TEST(RoundToInt, Table) {
    // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. Values outside int's range stop
    // at its ends, where a plain cast would be undefined, and NaN gives 0. 2147483520 is the
    // largest float below 2^31.
    const struct {
        float value;
        int expected;
    } cases[] = {
        {2.5f, 2},
        {3.5f, 4},
        {-2.5f, -2},
        {-3.5f, -4},
        {0.5f, 0},
        {-0.5f, 0},
        {1.5f, 2},
        {2.4999998f, 2},
        {2.5000002f, 3},
        {-3.7f, -4},
        {0.0f, 0},
        {8388609.0f, 8388609},   // above 2^23 floats are whole: left as they are
        {2147483520.0f, 2147483520},
        {2147483648.0f, std::numeric_limits<int>::max()},
        {-2147483648.0f, std::numeric_limits<int>::min()},
        {1e20f, std::numeric_limits<int>::max()},
        {-kInf, std::numeric_limits<int>::min()},
        {kNaN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.value), c.expected) << "value " << c.value;
}

TEST(FormatMinutesSeconds, Table) {
    // Seconds are cut, not rounded, so 75.9 shows 01:15 and a clock just short of 180 still shows
    // 02:59. Minutes run on past 59 with no hours and may take a third digit: 6000 / 60 = 100.
    const FloatCase cases[] = {
        {75.9f, "01:15"},
        {0.0f, "00:00"},
        {59.999f, "00:59"},
        {60.0f, "01:00"},
        {std::nextafter(180.0f, 0.0f), "02:59"},
        {599.5f, "09:59"},
        {3600.0f, "60:00"},
        {6000.0f, "100:00"},
        {-0.0f, "00:00"},
        {-0.5f, "00:00"},  // a countdown past zero
        {-75.0f, "00:00"},
        {kNaN, "00:00"},
        {kInf, "00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatMinutesSeconds(c.value), c.text) << "value " << c.value;
}

TEST(FormatInt, Table) {
    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(12), "12");
    EXPECT_EQ(FormatInt(-3), "-3");
    // The magnitude of this value does not fit in a long long, so negating it before printing the
    // digits would overflow.
    EXPECT_EQ(FormatInt(std::numeric_limits<long long>::min()), "-9223372036854775808");
    EXPECT_EQ(FormatInt(std::numeric_limits<long long>::max()), "9223372036854775807");
}

}  // namespace
}  // namespace engine
