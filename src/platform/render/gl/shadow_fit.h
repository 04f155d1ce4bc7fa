#pragma once
// Where the sun's shadow map looks: an orthographic box around what the camera sees near the
// ground, so the map's texels go to the board rather than the horizon.
#include "platform/core/math.h"

namespace engine::gl {

struct ShadowFit {
    Mat4 viewProj{1.0f};   // world to the light's clip space (-1..1 on all axes)
    float worldPerTexel = 0.0f;
};

struct ShadowFitSettings {
    float groundLow = -1.0f;    // the lowest surface that receives shadows
    float groundHigh = 3.0f;    // the highest one
    float maxDistance = 45.0f;  // from the camera, along its corner rays
    float casterMargin = 25.0f;  // towards the light, for casters outside the view
    int mapSize = 2048;
};

// `lightDir` points towards the light. Snapped to whole texels so the shadows do not shimmer
// when the camera moves.
ShadowFit FitShadow(const Mat4& cameraViewProj, const Vec3& lightDir, const ShadowFitSettings& settings);

}  // namespace engine::gl
