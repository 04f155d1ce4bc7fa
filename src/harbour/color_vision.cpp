/*
 * Converts display colours to linear light, where the vision matrices, the luminances and the step
 * to L*a*b* are worked out. SeenWith wraps SeenWithLinear and converts its result back to display
 * values, ContrastRatio compares two luminances, and Ciede2000 expects two results of ToLab. No
 * state is kept between calls.
 */
#include "harbour/color_vision.h"

#include <algorithm>
#include <cmath>

namespace quayside {
namespace {

using engine::Color;
using engine::Vec3;

constexpr float kPi = 3.14159265358979f;

// The straight piece near black also takes inputs below 0, so pow never gets a negative base. A
// display value of 0.5 gives about 0.214.
float ToLinear(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }
float ToDisplay(float v) {
    // Matrix results can fall outside 0..1: pure red under protanopia has a linear blue of
    // -0.0039, which becomes 0 here.
    v = std::clamp(v, 0.0f, 1.0f);
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

struct Matrix {
    float m[3][3];
};

// Each row of these matrices sums to 1 within rounding, so greys and white pass through unchanged;
// edited numbers must keep that.
constexpr Matrix kProtanopia{{{0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f}, {-0.003882f, -0.048116f, 1.051998f}}};
constexpr Matrix kDeuteranopia{{{0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f}, {-0.011820f, 0.042940f, 0.968881f}}};
constexpr Matrix kTritanopia{{{1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f}, {0.004733f, 0.691367f, 0.303900f}}};

float Degrees(float radians) { return radians * 180.0f / kPi; }
float Radians(float degrees) { return degrees * kPi / 180.0f; }

}  // namespace

const char* VisionName(Vision vision) {
    switch (vision) {
        case Vision::Normal: return "normal vision";
        case Vision::Protanopia: return "protanopia";
        case Vision::Deuteranopia: return "deuteranopia";
        case Vision::Tritanopia: return "tritanopia";
        case Vision::Greyscale: return "greyscale";
    }
    return "normal vision";
}

Vec3 SeenWithLinear(const Vec3& lin, Vision vision) {
    // A vision added to the enum needs a case that returns or sets this pointer, because the loop
    // below dereferences it unchecked.
    const Matrix* matrix = nullptr;
    switch (vision) {
        case Vision::Normal: return lin;
        case Vision::Protanopia: matrix = &kProtanopia; break;
        case Vision::Deuteranopia: matrix = &kDeuteranopia; break;
        case Vision::Tritanopia: matrix = &kTritanopia; break;
        case Vision::Greyscale: {
            float y = 0.2126f * lin.x + 0.7152f * lin.y + 0.0722f * lin.z;
            return {y, y, y};
        }
    }
    Vec3 out;
    for (int r = 0; r < 3; ++r) out[r] = matrix->m[r][0] * lin.x + matrix->m[r][1] * lin.y + matrix->m[r][2] * lin.z;
    return out;
}

Color SeenWith(const Color& color, Vision vision) {
    // Skips the round trip through linear light, so the colour comes back exactly, unclamped and
    // without rounding.
    if (vision == Vision::Normal) return color;
    Vec3 out = SeenWithLinear({ToLinear(color.r), ToLinear(color.g), ToLinear(color.b)}, vision);
    return {ToDisplay(out.x), ToDisplay(out.y), ToDisplay(out.z), color.a};
}

float RelativeLuminance(const Color& c) {
    return 0.2126f * ToLinear(c.r) + 0.7152f * ToLinear(c.g) + 0.0722f * ToLinear(c.b);
}

float ContrastRatio(const Color& a, const Color& b) {
    float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // The lighter colour goes on top, so argument order does not matter, and 0.05 keeps black from
    // dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Vec3 ToLab(const Color& c) {
    float r = ToLinear(c.r), g = ToLinear(c.g), b = ToLinear(c.b);
    float x = (0.4124564f * r + 0.3575761f * g + 0.1804375f * b) / 0.95047f;
    float y = 0.2126729f * r + 0.7151522f * g + 0.0721750f * b;
    float z = (0.0193339f * r + 0.1191920f * g + 0.9503041f * b) / 1.08883f;
    // The cube root and the line meet at 216/24389, where both give 24/116. Black takes the line
    // to 16/116, which makes its lightness 0.
    auto f = [](float t) { return t > 216.0f / 24389.0f ? std::cbrt(t) : (24389.0f / 27.0f * t + 16.0f) / 116.0f; };
    float fx = f(x), fy = f(y), fz = f(z);
    return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

// Sharma, Wu and Dalal's statement of the formula, with kL = kC = kH = 1.
float Ciede2000(const Vec3& lab1, const Vec3& lab2) {
    float l1 = lab1.x, a1 = lab1.y, b1 = lab1.z, l2 = lab2.x, a2 = lab2.y, b2 = lab2.z;
    float c1 = std::hypot(a1, b1), c2 = std::hypot(a2, b2);
    float cMean7 = std::pow(0.5f * (c1 + c2), 7.0f);
    // Stretches a for weak colours: g is 0.5 at zero chroma and nears 0 for strong ones.
    float g = 0.5f * (1.0f - std::sqrt(cMean7 / (cMean7 + std::pow(25.0f, 7.0f))));
    float a1p = (1.0f + g) * a1, a2p = (1.0f + g) * a2;
    float c1p = std::hypot(a1p, b1), c2p = std::hypot(a2p, b2);
    auto hue = [](float b, float a) {
        if (a == 0.0f && b == 0.0f) return 0.0f;
        float h = Degrees(std::atan2(b, a));
        return h < 0.0f ? h + 360.0f : h;
    };
    float h1p = hue(b1, a1p), h2p = hue(b2, a2p);
    float dL = l2 - l1, dC = c2p - c1p;
    float dh = 0.0f;
    // A grey has no hue, so dh stays 0 if either colour is grey. Otherwise the shorter way round
    // is taken: 350 to 10 degrees gives -340, then 20.
    if (c1p * c2p != 0.0f) {
        dh = h2p - h1p;
        if (dh > 180.0f) dh -= 360.0f;
        else if (dh < -180.0f) dh += 360.0f;
    }
    float dH = 2.0f * std::sqrt(c1p * c2p) * std::sin(Radians(dh) * 0.5f);
    float lMean = 0.5f * (l1 + l2), cMeanP = 0.5f * (c1p + c2p);
    float hMean = h1p + h2p;
    // The mean hue must also cross 0 correctly: 350 and 10 average to 0, not 180. With a grey the
    // sum stays unhalved, since the grey adds 0.
    if (c1p * c2p != 0.0f) {
        if (std::abs(h1p - h2p) <= 180.0f) hMean *= 0.5f;
        else hMean = h1p + h2p < 360.0f ? 0.5f * (hMean + 360.0f) : 0.5f * (hMean - 360.0f);
    }
    float t = 1.0f - 0.17f * std::cos(Radians(hMean - 30.0f)) + 0.24f * std::cos(Radians(2.0f * hMean)) +
              0.32f * std::cos(Radians(3.0f * hMean + 6.0f)) - 0.20f * std::cos(Radians(4.0f * hMean - 63.0f));
    float dTheta = 30.0f * std::exp(-std::pow((hMean - 275.0f) / 25.0f, 2.0f));
    float cMeanP7 = std::pow(cMeanP, 7.0f);
    float rc = 2.0f * std::sqrt(cMeanP7 / (cMeanP7 + std::pow(25.0f, 7.0f)));
    float lm50 = (lMean - 50.0f) * (lMean - 50.0f);
    float sl = 1.0f + 0.015f * lm50 / std::sqrt(20.0f + lm50);
    float sc = 1.0f + 0.045f * cMeanP, sh = 1.0f + 0.015f * cMeanP * t;
    // Couples the chroma and hue differences, strongest for mean hues near 275 degrees and fading
    // quickly on both sides.
    float rt = -std::sin(Radians(2.0f * dTheta)) * rc;
    float vl = dL / sl, vc = dC / sc, vh = dH / sh;
    return std::sqrt(vl * vl + vc * vc + vh * vh + rt * vc * vh);
}

}  // namespace quayside
