#pragma once
// Vectors, rotations and colours in the engine's conventions: left-handed coordinates
// (+x right, +y up, +z forward), angles in degrees, Euler(x, y, z) = Ry(y) * Rx(x) * Rz(z).
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};

// Four 8-bit channels; becomes a Color by dividing each channel by 255.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

Color Lerp(const Color& a, const Color& b, float t);

inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};

Quat Identity();
Quat Euler(float x, float y, float z);
Quat Euler(const Vec3& degrees);
// Euler angles of a rotation, each in [0, 360).
Vec3 EulerAngles(const Quat& rotation);
Quat AngleAxis(float degrees, const Vec3& axis);
// z along forward, x = normalise(up x forward), y = z x x; a zero forward gives identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat Slerp(const Quat& a, const Quat& b, float t);

// |b - a| < max(1e-6 * max(|a|, |b|), 8 * smallest positive float)
bool Approximately(float a, float b);
// Bit for bit, for values kept beside what they were made from: a value is used again only
// where making it afresh would give the same bits (what differs only as -0 and +0 is simply
// made again).
// Word by word with one test at the end, small enough to sit in its caller: the board's cubes
// ask this many times a frame, and a library memcmp costs a call and a loop for a dozen bytes.
template <class T>
bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(float) == 0, "plain numbers, no padding");
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    auto word = [](const unsigned char* at) {
        std::uint64_t v;
        std::memcpy(&v, at, 8);
        return v;
    };
    auto half = [](const unsigned char* at) {
        std::uint32_t v;
        std::memcpy(&v, at, 4);
        return v;
    };
    if constexpr (sizeof(T) == 4) {
        return half(x) == half(y);
    } else if constexpr (sizeof(T) == 8) {
        return word(x) == word(y);
    } else if constexpr (sizeof(T) == 12) {
        return ((word(x) ^ word(y)) | (half(x + 8) ^ half(y + 8))) == 0;
    } else if constexpr (sizeof(T) == 16) {
        return ((word(x) ^ word(y)) | (word(x + 8) ^ word(y + 8))) == 0;
    } else {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
}
float Repeat(float t, float length);
// std::fmod(x, y), bit for bit. The remainder is exact, so any way to it gives the same bits:
// for x >= +0 and y > 0 with a quotient under 2^24, one division in double and a correction,
// instead of the library's long division; anything else goes to the library.
float Fmod(float x, float y);
float DeltaAngle(float current, float target);

// A plane with a normal and a distance from the origin (distance = -dot(normal, point)).
struct Plane {
    Vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
    Plane() = default;
    Plane(const Vec3& inNormal, const Vec3& point);
};

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
    Vec3 GetPoint(float t) const { return origin + direction * t; }
};

// False with t = 0 when the ray runs parallel to the plane; otherwise t = the ray parameter
// and the result is whether t > 0.
bool Raycast(const Plane& plane, const Ray& ray, float& t);

}  // namespace engine
