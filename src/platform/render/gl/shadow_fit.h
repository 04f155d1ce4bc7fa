#pragma once
// Where the sun's shadow map looks: an orthographic box around what the camera sees near the
// ground, cut to where the shadow casters are, so the map's texels go to the board rather
// than the horizon, and only as much of the map is drawn as the board needs.
#include "platform/core/math.h"

namespace engine::gl {

struct ShadowFit {
    Mat4 viewProj{1.0f};   // world to the light's clip space (-1..1 on all axes)
    float worldPerTexel = 0.0f;
    int texels = 0;  // the side of the square of the map the box is drawn into, from its corner
};

struct ShadowFitSettings {
    float groundLow = -1.0f;    // the lowest surface that receives shadows
    float groundHigh = 3.0f;    // the highest one
    float maxDistance = 45.0f;  // from the camera, along its corner rays
    float casterMargin = 25.0f;  // towards the light, for casters outside the view
    int mapSize = 2048;
    // The casters' world bounds; empty (lo above hi) leaves the box to the view alone.
    Vec3 castersLo{1.0f}, castersHi{-1.0f};
};

// `lightDir` points towards the light. Snapped to whole texels so the shadows do not shimmer
// when the camera moves. Texels keep the size the view's whole box gives the whole map, so a
// small board is drawn into a corner of the map at the same sharpness.
ShadowFit FitShadow(const Mat4& cameraViewProj, const Vec3& lightDir, const ShadowFitSettings& settings);

}  // namespace engine::gl
