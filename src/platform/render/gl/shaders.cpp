#include "platform/render/gl/shaders.h"

#include <string>

#include "platform/render/gl/render_look.h"
#include "platform/render/gl/vertex_layouts.h"

namespace engine::gl::shaders {
namespace {

// Light, shadow and fog, shared by everything lit. Colours arrive as display values and are
// lit in linear light, which keeps the falloff soft instead of muddy.
const char* kLighting = R"(
uniform vec3 u_lightDir;  // towards the light
uniform vec3 u_lightColor;
uniform vec3 u_skyAmbient;
uniform vec3 u_groundAmbient;
uniform vec3 u_cameraPos;
uniform vec3 u_fogColor;  // linear
uniform vec2 u_fogRange;
uniform sampler2DShadow u_shadowMap;
uniform vec2 u_shadowScale;   // the corner of the map the light's box is drawn into
uniform vec2 u_shadowTexel;   // a texel of the map, in its coordinates
uniform float u_shadowStrength;

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
// Display values with a soft shoulder, so bright faces keep a hint of shape instead of clipping.
vec3 ToDisplay(vec3 c) {
    vec3 d = pow(max(c, vec3(0.0)), vec3(1.0 / 2.2));
    const float k = 0.8;
    vec3 rolled = k + (1.0 - k) * (1.0 - exp(-(d - k) / (1.0 - k)));
    return mix(d, rolled, step(k, d));
}

// Two taps half a texel apart on a diagonal, each the map's linear filter with hardware
// comparison (a 2x2 percentage-closer filter): together a 3x3 tent, so edges along the
// texel rows do not step. Wider kernels cost a software renderer a fetch each for every lit
// pixel, and the light shadows do not show the difference. A software renderer takes one
// tap (SHADOW_TAPS 1): its map's texels are smaller than the screen's pixels over the board,
// so the 2x2 filter's edge is already under a pixel wide, and the tap is a tenth of its frame.
#ifndef SHADOW_TAPS
#define SHADOW_TAPS 2
#endif
float ShadowAt(vec4 lightPos, float ndl) {
    vec3 p = lightPos.xyz / lightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    p.xy *= u_shadowScale;
    float bias = 0.0008 + 0.0025 * (1.0 - clamp(ndl, 0.0, 1.0));
    float z = p.z - bias;
#if SHADOW_TAPS == 1
    float lit = texture(u_shadowMap, vec3(p.xy, z));
#else
    vec2 d = 0.5 * u_shadowTexel;
    float lit = 0.5 * (texture(u_shadowMap, vec3(p.xy + d, z)) + texture(u_shadowMap, vec3(p.xy - d, z)));
#endif
    return mix(1.0, lit, u_shadowStrength);
}

vec3 Shade(vec3 albedo, vec3 n, vec3 worldPos, float smoothness, float shadow) {
    vec3 v = normalize(u_cameraPos - worldPos);
    float ndl = dot(n, u_lightDir);
    float diffuse = clamp((ndl + 0.3) / 1.3, 0.0, 1.0);  // wrapped: a soft terminator
    vec3 ambient = mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5);
    vec3 h = normalize(u_lightDir + v);
    float gloss = mix(10.0, 80.0, smoothness);
    float highlight = pow(max(dot(n, h), 0.0), gloss) * smoothness * 0.45 * step(0.0, ndl);
    float facing = 1.0 - max(dot(n, v), 0.0);
    float rim = facing * facing * facing * facing * 0.18;
    return albedo * (ambient + u_lightColor * diffuse * shadow) + u_lightColor * highlight * shadow +
           u_skyAmbient * rim;
}

vec3 Fog(vec3 color, vec3 worldPos) {
    float d = distance(u_cameraPos, worldPos);
    return mix(color, u_fogColor, smoothstep(u_fogRange.x, u_fogRange.y, d));
}
)";

// Unpainted surfaces' colours are the same over each face, so they go to linear light once a
// vertex rather than once a pixel.
bool LinearAtVertices(const SurfaceLook* look) { return !look || (look->paint.empty() && !look->litAtVertices); }

}  // namespace

// Each surface is its own program: a branch on a uniform still costs every vertex and pixel
// on a software renderer, and the plain shapes need none of the paint.
std::string MeshVertex(const SurfaceLook* look) {
    bool lookVertex = look && !look->vertex.empty();
    return Inputs(kMeshVertexLayout) + Inputs(kMeshInstanceLayout) + R"(
uniform mat4 u_viewProj;
uniform mat4 u_lightViewProj;
uniform float u_time;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec4 v_params;
out vec4 v_lightPos;
out vec3 v_local;
out vec3 v_localNormal;
out vec3 v_extent;
)" + std::string(look && look->litAtVertices ? kLighting : "") + (lookVertex ? look->vertex : std::string()) + R"(
void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec3 s2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz), dot(model[2].xyz, model[2].xyz));
    vec4 world = model * vec4(a_position, 1.0);
    // The inverse transpose of a rotation-and-scale matrix, without the inverse.
    vec3 n = normalize(mat3(model) * (a_normal / max(s2, vec3(1e-8))));
    v_color = a_slot < 0.5 ? i_color : a_slot < 1.5 ? i_trim : vec4(mix(i_color.rgb, vec3(1.0, 0.97, 0.9), 0.3), 1.0);
)" + (lookVertex ? "    LookVertex(world, n, v_color);\n" : "") +
           (LinearAtVertices(look) ? "    v_color.rgb = pow(max(v_color.rgb, vec3(0.0)), vec3(2.2));\n" : "") + R"(
    v_world = world.xyz;
    v_normal = n;
    v_params = i_params;
    v_lightPos = u_lightViewProj * world;
    v_extent = sqrt(s2);
    v_local = a_position * v_extent;
    v_localNormal = a_normal;
    gl_Position = u_viewProj * world;
}
)";
}

// A look's Paint sees the object's own metric frame (v_local, v_localNormal, v_extent), so
// painted details survive scaling.
std::string MeshFragment(const SurfaceLook* look, int shadowTaps) {
    std::string paint = look && !look->paint.empty() ? look->paint : "vec3 Paint(vec3 albedo, inout float smoothness) { return albedo; }\n";
    std::string albedo = LinearAtVertices(look) ? "v_color.rgb" : "ToLinear(Paint(v_color.rgb, smoothness))";
    std::string body = look && look->litAtVertices ? "    o_color = v_color;\n" : R"(
    vec3 n = normalize(v_normal);
    float smoothness = v_params.x;
    vec3 albedo = )" + albedo + R"(;
    float ndl = dot(n, u_lightDir);
    float shadow = ShadowAt(v_lightPos, ndl);
    vec3 color = Shade(albedo, n, v_world, smoothness, shadow);
    color = mix(color, albedo * 1.15 + 0.05, v_params.y);  // the flash glows rather than lights
    o_color = vec4(ToDisplay(Fog(color, v_world)), 1.0);
)";
    return "#define SHADOW_TAPS " + std::to_string(shadowTaps) + "\n" + std::string(R"(
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec4 v_params;
in vec4 v_lightPos;
in vec3 v_local;
in vec3 v_localNormal;
in vec3 v_extent;
uniform float u_time;
out vec4 o_color;
)") + kLighting + paint + "\nvoid main() {\n" + body + "}\n";
}

std::string ShadowVertex() {
    // The position and the model matrix only.
    return Inputs(Layout(kMeshVertexLayout).first(1)) + Inputs(Layout(kMeshInstanceLayout).first(4)) + R"(
uniform mat4 u_lightViewProj;
void main() {
    gl_Position = u_lightViewProj * mat4(i_model0, i_model1, i_model2, i_model3) * vec4(a_position, 1.0);
}
)";
}

std::string ShadowFragment() {
    return R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";
}

// Sprites are flat, so their light is the same over each (but for the sun's highlight, the
// rim and the fog, which change too slowly across one to show): lit at the corners, where the
// light is split into what the shadow dims and what it leaves, so each pixel adds only its
// shadow and the raised edge's brightening. The quads cover many pixels and few vertices.
std::string SpriteVertex() {
    return Inputs(Layout(kMeshVertexLayout).first(1)) + Inputs(kSpriteInstanceLayout) + R"(
uniform mat4 u_viewProj;
uniform mat4 u_lightViewProj;
out vec2 v_uv;
flat out vec4 v_color;
flat out vec4 v_params;
flat out float v_ndl;
out vec4 v_lightPos;
// The pixel's linear colour is k * v_ambient + v_rest + (k * v_sun + v_glint) * shadow, with k
// the raised edge's brightening: the colour lit, then fogged, as Shade and Fog would.
out vec3 v_ambient;
out vec3 v_rest;
out vec3 v_sun;
out vec3 v_glint;
)" + std::string(kLighting) + R"(
void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec4 world = model * vec4(a_position, 1.0);
    v_uv = a_position.xz;
    v_color = i_color;
    v_params = i_params;
    v_lightPos = u_lightViewProj * world;
    gl_Position = u_viewProj * world;

    vec3 n = normalize(mat3(model) * vec3(0.0, 1.0, 0.0));
    if (dot(n, u_cameraPos - world.xyz) < 0.0) n = -n;  // seen from below: light that side
    vec3 albedo = ToLinear(i_color.rgb);
    vec3 lit = Shade(albedo, n, world.xyz, 0.1, 1.0), dark = Shade(albedo, n, world.xyz, 0.1, 0.0);
    vec3 rim = Shade(vec3(0.0), n, world.xyz, 0.1, 0.0);  // the glancing sky, which no albedo scales
    vec3 highlight = Shade(vec3(0.0), n, world.xyz, 0.1, 1.0) - rim;
    float fog = smoothstep(u_fogRange.x, u_fogRange.y, distance(u_cameraPos, world.xyz));
    v_ambient = (1.0 - fog) * (dark - rim);
    v_rest = (1.0 - fog) * rim + fog * u_fogColor;
    v_sun = (1.0 - fog) * (lit - dark - highlight);
    v_glint = (1.0 - fog) * highlight;
    v_ndl = dot(n, u_lightDir);
}
)";
}

// The marks (from kFirstMark on) are the look's, each a distance in a square of -1..1 with
// +y away from the camera (the far side of a top).
std::string SpriteFragment(const RenderLook& look, int shadowTaps) {
    std::string marks = look.markLibrary + "float Mark(int shape, vec2 p) {\n";
    for (std::size_t i = 0; i < look.marks.size(); ++i) {
        marks += "    if (shape == " + std::to_string(kFirstMark + static_cast<int>(i)) + ") {\n" + look.marks[i].distance + "\n    }\n";
    }
    marks += "    return length(p) - 0.78;\n}\n";
    return "#define SHADOW_TAPS " + std::to_string(shadowTaps) + "\n" + std::string(R"(
in vec2 v_uv;
flat in vec4 v_color;
flat in vec4 v_params;
flat in float v_ndl;
in vec4 v_lightPos;
in vec3 v_ambient;
in vec3 v_rest;
in vec3 v_sun;
in vec3 v_glint;
out vec4 o_color;
)") + kLighting + R"(
float RoundBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float Segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    return length(pa - ba * clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0));
}

)" + marks + R"(
void main() {
    int shape = int(v_params.x + 0.5);
    float aspect = max(v_params.y, 1e-3);
    // Metric coordinates with the shorter side 1, so corners stay round on long sprites.
    vec2 scale = aspect >= 1.0 ? vec2(aspect, 1.0) : vec2(1.0, 1.0 / aspect);
    vec2 p = v_uv * scale;
    vec2 halfSize = 0.5 * scale;
    float d;
    if (shape == 1) d = length(v_uv) - 0.5;
    else if (shape == 2) d = RoundBox(p, halfSize, 0.0);
    else if (shape == 3) d = abs(length(v_uv) - 0.4) - 0.1;
    else if (shape >= 10) d = 0.5 * Mark(shape, v_uv * 2.0);
    else d = RoundBox(p, halfSize, 0.2);
    if (shape == 4) {  // a soft contact shadow, unlit
        float a = 1.0 - smoothstep(0.0, 0.5, length(v_uv));
        o_color = vec4(v_color.rgb, v_color.a * a * a);
        return;
    }
    float aa = max(fwidth(d), 1e-4);
    float alpha = 1.0 - smoothstep(-aa, aa, d);
    if (alpha <= 0.0) discard;
    // A faint raised edge: the rim catches a little more light than the face.
    float k = mix(1.0, 1.12, smoothstep(-0.09, -0.02, d));
    float shadow = ShadowAt(v_lightPos, v_ndl);
    vec3 color = k * v_ambient + v_rest + (k * v_sun + v_glint) * shadow;
    o_color = vec4(ToDisplay(color), v_color.a * alpha);
}
)";
}

std::string SkyVertex(bool farPlane) {
    return std::string(R"(
out vec2 v_uv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_uv = p * 0.5 + 0.5;
)") + (farPlane ? "    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: behind everything the depth test has seen\n"
                : "    gl_Position = vec4(p, 0.0, 1.0);  // halfway between the near and far planes\n") +
           "}\n";
}

std::string SkyFragment() {
    return R"(
in vec2 v_uv;
uniform vec3 u_bottom;
uniform vec3 u_top;
out vec4 o_color;
void main() {
    float t = smoothstep(0.0, 1.0, v_uv.y);
    o_color = vec4(mix(u_bottom, u_top, t), 1.0);
}
)";
}

std::string OverlayVertex() {
    return Inputs(kOverlayLayout) + R"(
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";
}

std::string LineFragment() {
    return R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
    // v_uv.y runs -1..1 across the line; soften the edges.
    float aa = max(fwidth(v_uv.y), 1e-4);
    float alpha = 1.0 - smoothstep(1.0 - 2.0 * aa, 1.0, abs(v_uv.y));
    o_color = vec4(v_color.rgb, v_color.a * alpha);
}
)";
}

std::string TextFragment() {
    return R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_atlas;
out vec4 o_color;
void main() {
    float d = texture(u_atlas, v_uv).r;
    float aa = max(fwidth(d) * 0.7, 1e-3);
    float fill = smoothstep(0.5 - aa, 0.5 + aa, d);
    float outline = smoothstep(0.3 - aa, 0.3 + aa, d);
    // A dark rim round light text and a light one round dark text, so labels read on anything.
    float luminance = dot(v_color.rgb, vec3(0.3, 0.59, 0.11));
    vec3 edge = luminance > 0.45 ? v_color.rgb * 0.3 + vec3(0.04, 0.06, 0.14) : mix(v_color.rgb, vec3(1.0), 0.88);
    float alpha = max(fill, outline * 0.9);
    if (alpha <= 0.0) discard;
    o_color = vec4(mix(edge, v_color.rgb, fill), v_color.a * alpha);
}
)";
}

std::string PresentFragment() {
    return R"(
uniform sampler2D u_frame;
out vec4 o_color;
void main() { o_color = texelFetch(u_frame, ivec2(gl_FragCoord.xy), 0); }
)";
}

namespace {

// The smoothing pass's edge test: the pixel and its diagonal neighbours, whole texels (which
// need no filtering, the costly part of a software sampler), and their range of luma.
const char* kSmoothEdge = R"(
uniform sampler2D u_scene;
out vec4 o_color;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 Texel(ivec2 p) { return texelFetch(u_scene, clamp(p, ivec2(0), textureSize(u_scene, 0) - 1), 0).rgb; }
struct Neighbourhood { vec3 middle; float m, nw, ne, sw, se, lo, hi; bool plain; };
Neighbourhood Around(ivec2 p) {
    Neighbourhood n;
    n.middle = Texel(p);
    n.m = Luma(n.middle);
    n.nw = Luma(Texel(p + ivec2(-1, 1)));
    n.ne = Luma(Texel(p + ivec2(1, 1)));
    n.sw = Luma(Texel(p + ivec2(-1, -1)));
    n.se = Luma(Texel(p + ivec2(1, -1)));
    n.lo = min(n.m, min(min(n.nw, n.ne), min(n.sw, n.se)));
    n.hi = max(n.m, max(max(n.nw, n.ne), max(n.sw, n.se)));
    // Flat areas keep their own colour, so text and fine lines are not softened.
    n.plain = n.hi - n.lo < max(0.04, n.hi * 0.12);
    return n;
}
)";

}  // namespace

// Edge smoothing for a frame drawn without multisampling: where the local contrast says an
// edge crosses the pixel, blend along the edge's direction, and keep the wider blend only
// when it stays within the neighbourhood's range (else it crossed a second edge).
std::string SmoothFragment() {
    return std::string(kSmoothEdge) + R"(
in vec2 v_uv;
uniform vec2 u_texel;
vec3 At(vec2 offset) { return texture(u_scene, v_uv + offset * u_texel).rgb; }
void main() {
    Neighbourhood n = Around(ivec2(gl_FragCoord.xy));
    if (n.plain) {
        o_color = vec4(n.middle, 1.0);
        return;
    }
    vec2 dir = vec2((n.sw + n.se) - (n.nw + n.ne), (n.nw + n.sw) - (n.ne + n.se));
    float reduce = max((n.nw + n.ne + n.sw + n.se) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-8.0), vec2(8.0));
    vec3 near = 0.5 * (At(dir * (-1.0 / 6.0)) + At(dir * (1.0 / 6.0)));
    vec3 wide = 0.5 * near + 0.25 * (At(dir * -0.5) + At(dir * 0.5));
    float w = Luma(wide);
    o_color = vec4((w < n.lo || w > n.hi) ? near : wide, 1.0);
}
)";
}

// The smoothing pass's first half where the target has depth: flat pixels written as they
// are, at the near depth; edges left at the far depth for SmoothFragment, whose depth test
// then passes them alone. A software renderer skips a program's every instruction for pixels
// that fail an early depth test (branches inside a program save it nothing), so the filtered
// taps cost only the edges.
std::string SmoothFlatFragment() {
    return std::string(kSmoothEdge) + R"(
void main() {
    Neighbourhood n = Around(ivec2(gl_FragCoord.xy));
    o_color = vec4(n.middle, 1.0);
    gl_FragDepth = n.plain ? 0.0 : 1.0;
}
)";
}

std::string ParticleVertex() {
    // i_position xyz: world, w: size; i_params x: look, y: seed, z: age, w: lifetime (seconds).
    return Inputs(kParticleLayout) + R"(
uniform mat4 u_viewProj;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_uv;
out vec4 v_color;
flat out int v_look;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
    int look = int(i_params.x + 0.5);
    float seed = i_params.y, age = i_params.z;
    float t = clamp(age / max(i_params.w, 1e-3), 0.0, 1.0);
    float size = 0.5 * i_position.w;
    vec2 q = corner;
    vec4 color = i_color;
    if (look == 0) {
        // Confetti: a paper strip spinning in the view and tumbling end over end, so it
        // narrows and darkens as it turns away.
        float spin = seed * 6.2831 + age * (3.0 + 5.0 * fract(seed * 7.31));
        float flip = cos(age * (5.0 + 6.0 * fract(seed * 3.7)) + seed * 11.0);
        q = vec2(q.x * 0.55, q.y * max(abs(flip), 0.12));
        q = mat2(cos(spin), sin(spin), -sin(spin), cos(spin)) * q;
        color.rgb *= 0.7 + 0.3 * abs(flip);
        color.a *= 1.0 - smoothstep(0.85, 1.0, t);
        size *= 1.4;
    } else if (look == 1) {
        // Smoke: a soft puff that swells as it fades.
        size *= 0.7 + 0.8 * t;
        color.a *= smoothstep(0.0, 0.06, t) * (1.0 - t) * (1.0 - t);
    } else {
        // A spark that twinkles out.
        size *= 0.8 + 0.35 * sin(age * 20.0 + seed * 9.0);
        color.a *= 1.0 - t * t;
    }
    v_uv = corner;
    v_color = color;
    v_look = look;
    vec3 world = i_position.xyz + (u_right * q.x + u_up * q.y) * size;
    gl_Position = u_viewProj * vec4(world, 1.0);
}
)";
}

std::string ParticleFragment() {
    return R"(
in vec2 v_uv;
in vec4 v_color;
flat in int v_look;
out vec4 o_color;
void main() {
    float r = length(v_uv);
    float a;
    vec3 c = v_color.rgb;
    if (v_look == 0) {
        a = 1.0;
    } else if (v_look == 1) {
        a = pow(clamp(1.0 - r, 0.0, 1.0), 1.4);
        c *= mix(0.84, 1.0, v_uv.y * 0.5 + 0.5);  // a little shade under each puff
    } else {
        vec2 d = abs(v_uv);
        float star = max(0.0, 1.0 - 6.0 * min(d.x, d.y) - max(d.x, d.y));
        a = clamp(exp(-r * r * 7.0) + star, 0.0, 1.0);
        c = mix(c, vec3(1.0), 0.5 * exp(-r * r * 20.0));
    }
    a *= v_color.a;
    if (a <= 0.004) discard;
    o_color = vec4(c, a);
}
)";
}

}  // namespace engine::gl::shaders
