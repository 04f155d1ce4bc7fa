#pragma once
// How colours look to players who see them differently, and how far apart two colours look:
// the checks behind the palette (every pair that can share a level must stay apart) and the
// interface's text contrast. Pure functions on display colours (sRGB, 0..1).
#include "platform/core/math.h"

namespace quayside {

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia, Greyscale };
inline constexpr Vision kVisions[] = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia,
                                      Vision::Greyscale};
const char* VisionName(Vision vision);

// The colour as a dichromat sees it (the full-severity matrices of Machado, Oliveira and
// Fernandes, 2009, applied in linear light), or its grey of equal luminance.
engine::Color SeenWith(const engine::Color& color, Vision vision);
// The same in linear light, unclamped (a dichromat's matrix can leave the display's range).
engine::Vec3 SeenWithLinear(const engine::Vec3& linear, Vision vision);

// WCAG relative luminance, and the contrast ratio of two colours (1 to 21).
float RelativeLuminance(const engine::Color& color);
float ContrastRatio(const engine::Color& a, const engine::Color& b);

// CIE L*a*b* (D65) and the CIEDE2000 colour difference.
engine::Vec3 ToLab(const engine::Color& color);
float Ciede2000(const engine::Vec3& lab1, const engine::Vec3& lab2);
inline float ColorDistance(const engine::Color& a, const engine::Color& b) { return Ciede2000(ToLab(a), ToLab(b)); }

}  // namespace quayside
