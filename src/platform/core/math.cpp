#include "platform/core/math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {
namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

float Wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Quat Identity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

Quat AngleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * kDeg, glm::normalize(axis)); }

namespace {
// A turn by +0 degrees about any of the three axes is exactly (1, +0, +0, +0): taken as that,
// with no sine or cosine, it multiplies into the same bits.
bool IsPlusZero(float degrees) { return degrees == 0.0f && !std::signbit(degrees); }
// The axes are the exact unit vectors, which normalizing gives back bit for bit: not asked again.
Quat Turn(float degrees, const Vec3& axis) {
    return IsPlusZero(degrees) ? Quat(1.0f, 0.0f, 0.0f, 0.0f) : glm::angleAxis(degrees * kDeg, axis);
}
}  // namespace

Quat Euler(float x, float y, float z) {
    // Two +0 turns make (1, +0, +0, +0) again, so their product is skipped too (a sway, a roll).
    if (IsPlusZero(x) && IsPlusZero(y)) return Quat(1.0f, 0.0f, 0.0f, 0.0f) * Turn(z, kForward);
    return Turn(y, kUp) * Turn(x, kRight) * Turn(z, kForward);
}

Quat Euler(const Vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

Vec3 EulerAngles(const Quat& rotation) {
    // For M = Ry(b) Rx(a) Rz(c): m12 = -sin a, m02 = sin b cos a, m22 = cos b cos a,
    // m10 = cos a sin c, m11 = cos a cos c (row, column). glm stores columns first.
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    auto at = [&](int row, int col) { return m[col][row]; };
    float sa = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float a = std::asin(sa);
    float b, c;
    if (std::abs(sa) < 0.9999995f) {
        b = std::atan2(at(0, 2), at(2, 2));
        c = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Gimbal lock: fold the roll into the heading.
        b = std::atan2(-at(2, 0), at(0, 0));
        c = 0.0f;
    }
    return {Wrap360(a / kDeg), Wrap360(b / kDeg), Wrap360(c / kDeg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    if (glm::dot(forward, forward) < 1e-12f) return Identity();
    Vec3 z = glm::normalize(forward);
    Vec3 x = glm::cross(up, z);
    if (glm::dot(x, x) < 1e-12f) {
        // Looking straight along up: any right vector perpendicular to forward will do.
        x = glm::cross(std::abs(z.x) < 0.9f ? kRight : kForward, z);
    }
    x = glm::normalize(x);
    Vec3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);  // columns
    return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(glm::slerp(a, bb, t));
}

bool Approximately(float a, float b) {
    return std::abs(b - a) <
           std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
}

float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

float Fmod(float x, float y) {
    // x - n y is exact in double for n < 2^24 (24 bits of y times 24 of n, and a difference
    // smaller than y). For float operands the quotient in double lies too far from any whole
    // number it does not reach to round onto it, so n is the whole quotient; the corrections
    // after are exact and cost a comparison, should that ever not hold.
    if (!(x >= 0.0f) || std::signbit(x) || !(y > 0.0f) || !std::isfinite(x) || !std::isfinite(y)) return std::fmod(x, y);
    double quotient = static_cast<double>(x) / static_cast<double>(y);
    if (!(quotient < 16777216.0)) return std::fmod(x, y);
    auto n = static_cast<double>(static_cast<std::int64_t>(quotient));
    double r = static_cast<double>(x) - n * static_cast<double>(y);
    if (r < 0.0) r += static_cast<double>(y);
    if (r >= static_cast<double>(y)) r -= static_cast<double>(y);
    return static_cast<float>(r);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

Plane::Plane(const Vec3& inNormal, const Vec3& point) : normal(glm::normalize(inNormal)) {
    distance = -glm::dot(normal, point);
}

bool Raycast(const Plane& plane, const Ray& ray, float& t) {
    float vdot = glm::dot(ray.direction, plane.normal);
    float ndot = -glm::dot(ray.origin, plane.normal) - plane.distance;
    if (Approximately(vdot, 0.0f)) {
        t = 0.0f;
        return false;
    }
    t = ndot / vdot;
    return t > 0.0f;
}

}  // namespace engine
