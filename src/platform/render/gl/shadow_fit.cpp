#include "platform/render/gl/shadow_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace engine::gl {

namespace {

// Nothing casts a shadow outside the casters' own footprint seen from the light: the light
// box's sides (lo, hi in the light's view) are cut to it.
void CutToCasters(const Mat4& view, const ShadowFitSettings& settings, Vec3& lo, Vec3& hi) {
    if (!glm::all(glm::lessThanEqual(settings.castersLo, settings.castersHi))) return;
    Vec2 casterLo(std::numeric_limits<float>::max()), casterHi(std::numeric_limits<float>::lowest());
    for (int corner = 0; corner < 8; ++corner) {
        Vec3 c{corner & 1 ? settings.castersHi.x : settings.castersLo.x, corner & 2 ? settings.castersHi.y : settings.castersLo.y,
               corner & 4 ? settings.castersHi.z : settings.castersLo.z};
        Vec2 q = Vec2(view * Vec4(c, 1.0f));
        casterLo = glm::min(casterLo, q);
        casterHi = glm::max(casterHi, q);
    }
    Vec2 cutLo = glm::max(Vec2(lo), casterLo), cutHi = glm::min(Vec2(hi), casterHi);
    if (cutLo.x < cutHi.x && cutLo.y < cutHi.y) {
        lo = Vec3(cutLo, lo.z);
        hi = Vec3(cutHi, hi.z);
    }
}

}  // namespace

ShadowFit FitShadow(const Mat4& cameraViewProj, const Vec3& lightDir, const ShadowFitSettings& settings) {
    Mat4 inverse = glm::inverse(cameraViewProj);
    auto unproject = [&](float x, float y, float z) {
        Vec4 p = inverse * Vec4(x, y, z, 1.0f);
        return Vec3(p) / p.w;
    };
    // Each corner ray, cut to the camera's reach and to the slab of heights that matter.
    std::vector<Vec3> points;
    for (float x : {-1.0f, 1.0f}) {
        for (float y : {-1.0f, 1.0f}) {
            Vec3 nearPoint = unproject(x, y, -1.0f), farPoint = unproject(x, y, 1.0f);
            Vec3 dir = farPoint - nearPoint;
            float length = glm::length(dir);
            if (length < 1e-6f) continue;
            dir /= length;
            float t0 = 0.0f, t1 = std::min(length, settings.maxDistance);
            if (std::abs(dir.y) > 1e-6f) {
                float a = (settings.groundLow - nearPoint.y) / dir.y, b = (settings.groundHigh - nearPoint.y) / dir.y;
                t0 = std::max(t0, std::min(a, b));
                t1 = std::min(t1, std::max(a, b));
            } else if (nearPoint.y < settings.groundLow || nearPoint.y > settings.groundHigh) {
                continue;
            }
            if (t0 > t1) continue;
            points.push_back(nearPoint + dir * t0);
            points.push_back(nearPoint + dir * t1);
        }
    }
    if (points.empty()) {  // looking away from the ground: a box around the camera
        Vec3 eye = unproject(0.0f, 0.0f, -1.0f);
        for (float dx : {-10.0f, 10.0f}) {
            for (float dz : {-10.0f, 10.0f}) points.push_back({eye.x + dx, 0.0f, eye.z + dz});
        }
    }

    Vec3 toLight = glm::normalize(lightDir);
    Vec3 up = std::abs(toLight.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
    Mat4 view = glm::lookAt(Vec3(0.0f), -toLight, up);
    Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Vec3& p : points) {
        Vec3 q = Vec3(view * Vec4(p, 1.0f));
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    // A square box, so texels are square, placed on whole texels.
    // The size goes up in whole steps, so easing the camera about does not rescale the texels.
    constexpr float kExtentStep = 2.0f;
    auto extentOf = [&](const Vec3& a, const Vec3& b) {
        return std::ceil((std::max(b.x - a.x, b.y - a.y) + 0.5f) / kExtentStep) * kExtentStep;
    };
    float texel = extentOf(lo, hi) / static_cast<float>(settings.mapSize);
    CutToCasters(view, settings, lo, hi);
    float extent = std::min(extentOf(lo, hi), texel * static_cast<float>(settings.mapSize));
    // An even count, so the box's edges stay on whole texels about the snapped centre.
    int texels = std::min(settings.mapSize, (static_cast<int>(std::ceil(extent / texel - 1e-3f)) + 1) / 2 * 2);
    extent = texel * static_cast<float>(texels);
    Vec2 centre = 0.5f * (Vec2(lo) + Vec2(hi));
    centre = glm::floor(centre / texel) * texel;
    float half = 0.5f * extent;
    // The view looks down -z: nearer the light is larger z.
    Mat4 projection = glm::ortho(centre.x - half, centre.x + half, centre.y - half, centre.y + half,
                                 -(hi.z + settings.casterMargin), -(lo.z - 1.0f));
    return {projection * view, texel, texels};
}

}  // namespace engine::gl
