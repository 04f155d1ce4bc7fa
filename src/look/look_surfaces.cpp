// The paint on the harbour's surfaces: the sea's swells and glints, the road's markings, the
// quay's planks and stone courses, the coin's ring.
#include "look/harbour_look.h"

namespace quayside::look {
namespace {

// Gentle crossing swells, in world units so a scaled plane keeps the same sea. The sea covers
// most of the screen, so it is lit here, per vertex (its grid is fine enough for gentle
// swells), and its pixels only pass the colour on: lighter crests, faint drifting ripple
// lines, the sun's glints and the sky in the glancing water.
const char* kSeaVertex = R"(
float WaveHeight(vec2 p, float t, out vec2 slope) {
    const vec3 waves[3] = vec3[3](vec3(0.8, 0.6, 0.55), vec3(-0.5, 0.85, 0.9), vec3(0.2, -1.0, 1.6));
    const float amps[3] = float[3](0.055, 0.03, 0.012);
    const float speeds[3] = float[3](0.9, 1.3, 2.1);
    float h = 0.0;
    slope = vec2(0.0);
    for (int i = 0; i < 3; ++i) {
        vec2 d = normalize(waves[i].xy);
        float k = waves[i].z;
        float phase = dot(d, p) * k + t * speeds[i];
        h += amps[i] * sin(phase);
        slope += amps[i] * k * cos(phase) * d;
    }
    return h;
}

void LookVertex(inout vec4 world, inout vec3 n, inout vec4 color) {
    vec2 slope;
    float wave = WaveHeight(world.xz, u_time, slope);
    world.y += wave;
    n = normalize(vec3(-slope.x, 1.0, -slope.y));
    float crest = smoothstep(0.02, 0.08, wave);
    vec2 p = world.xz;
    float ripple = sin(dot(p, vec2(0.35, 1.0)) * 2.6 + u_time * 1.1 + 1.6 * sin(p.x * 0.6 + u_time * 0.4));
    float lines = smoothstep(0.8, 1.0, ripple) * (0.5 + 0.5 * sin(p.x * 0.9 - p.y * 0.4));
    vec3 albedo = ToLinear(mix(i_color.rgb, vec3(1.0), crest * 0.15 + lines * 0.12));
    vec3 shaded = Shade(albedo, n, world.xyz, max(i_params.x, 0.75), 1.0);
    vec3 v = normalize(u_cameraPos - world.xyz);
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 3.0);
    shaded = mix(shaded, u_skyAmbient * 1.6, fresnel * 0.35);
    color = vec4(ToDisplay(Fog(shaded, world.xyz)), 1.0);
}
)";

// Along and across a slab's longer side, on its top.
const char* kSlabFrame = R"(
struct SlabFrame { bool top; float along, across, width; };
SlabFrame Frame() {
    bool alongX = v_extent.x >= v_extent.z;
    return SlabFrame(v_localNormal.y > 0.5, alongX ? v_local.x : v_local.z, alongX ? v_local.z : v_local.x,
                     alongX ? v_extent.z : v_extent.x);
}
)";

// A dashed middle line and a solid line along each edge.
const char* kRoadPaint = R"(
vec3 Paint(vec3 albedo, inout float smoothness) {
    SlabFrame f = Frame();
    if (f.top) {
        float dash = step(abs(f.across), 0.045) * step(fract(f.along / 1.2), 0.5);
        float edge = abs(abs(f.across) - (0.5 * f.width - 0.16));
        float line = 1.0 - smoothstep(0.025, 0.04, edge);
        return mix(albedo, vec3(1.0, 0.98, 0.92), max(dash, line) * 0.85);
    }
    return albedo;
}
)";

// Planks of slightly different tints on top, courses of stone on the sides.
const char* kQuayPaint = R"(
float Hash(float x) { return fract(sin(x * 91.345) * 47453.5453); }
vec3 Paint(vec3 albedo, inout float smoothness) {
    SlabFrame f = Frame();
    if (f.top) {
        float plank = f.across / 0.42 + 0.5;
        float seam = smoothstep(0.0, 0.06, fract(plank)) * smoothstep(1.0, 0.94, fract(plank));
        float tint = 0.93 + 0.1 * Hash(floor(plank));
        return albedo * tint * mix(0.72, 1.0, seam);
    }
    float course = smoothstep(0.0, 0.05, fract(v_local.y / 0.3 + 0.5));
    return albedo * mix(0.8, 0.92, course);
}
)";

// A raised ring round a brighter middle on both faces, and a metal's shine.
const char* kCoinPaint = R"(
vec3 Paint(vec3 albedo, inout float smoothness) {
    if (abs(v_localNormal.z) > 0.5) {
        float r = length(v_local.xy) / max(0.5 * v_extent.x, 1e-4);
        float ring = smoothstep(0.6, 0.64, r) * (1.0 - smoothstep(0.7, 0.74, r));
        smoothness = max(smoothness, 0.7);
        return albedo * (1.0 - 0.22 * ring) * (r < 0.6 ? 1.08 : 1.0);
    }
    return albedo;
}
)";

}  // namespace

std::vector<engine::gl::SurfaceLook> HarbourSurfaces() {
    return {
        {"sea", kSeaVertex, "", true},
        {"road", "", std::string(kSlabFrame) + kRoadPaint, false},
        {"quay", "", std::string(kSlabFrame) + kQuayPaint, false},
        {"coin", "", kCoinPaint, false},
    };
}

}  // namespace quayside::look
