#pragma once
// The number texts the game's captions use.
#include <string>

namespace engine {

// Up to 7 significant digits, no trailing zeros, no trailing point: 100 -> "100",
// 12.5 -> "12.5", 1/3 -> "0.3333333".
std::string FormatGeneral(float value);
// A whole number as text ("-3", "12").
std::string FormatInt(long long value);
// One decimal digit, rounding half away from zero on the value cut to 7 significant digits:
// 0.25 -> "0.3".
std::string FormatF1(float value);
// To the nearest integer, an exact half going to the even neighbour: 2.5 -> 2, 3.5 -> 4.
int RoundToInt(float value);
// m = floor(t / 60), s = floor(fmod(t, 60)), each with at least two digits: 75.9 -> "01:15".
std::string FormatMinutesSeconds(float seconds);

}  // namespace engine
