// The interface's programs: the per-frame UI program and the icon painter that bakes the
// icon atlas. Shape numbers match UiShape (ui_batch.h).
#include "platform/render/gl/shaders.h"

namespace engine::gl::shaders {
namespace {

// Distance functions, negative inside, in the icon's -1..1 square (y up).
const char* kDistances = R"(
const float PI = 3.14159265;
mat2 Rot(float a) { float c = cos(a), s = sin(a); return mat2(c, s, -s, c); }  // anticlockwise
float Circle(vec2 p, float r) { return length(p) - r; }
float Box(vec2 p, vec2 b) {
    vec2 d = abs(p) - b;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}
float RoundBox(vec2 p, vec2 b, float r) { return Box(p, b - vec2(r)) - r; }
float Segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    return length(pa - ba * clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0));
}
float Triangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
    vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    vec2 q0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 q1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 q2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(q0, q0), s * (v0.x * e0.y - v0.y * e0.x)), vec2(dot(q1, q1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(q2, q2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}
// r1 the bottom half width, r2 the top one, he half the height.
float Trapezoid(vec2 p, float r1, float r2, float he) {
    vec2 k1 = vec2(r2, he), k2 = vec2(r2 - r1, 2.0 * he);
    p.x = abs(p.x);
    vec2 ca = vec2(p.x - min(p.x, p.y < 0.0 ? r1 : r2), abs(p.y) - he);
    vec2 cb = p - k1 + k2 * clamp(dot(k1 - p, k2) / dot(k2, k2), 0.0, 1.0);
    float s = (cb.x < 0.0 && ca.y < 0.0) ? -1.0 : 1.0;
    return s * sqrt(min(dot(ca, ca), dot(cb, cb)));
}
// A five-pointed star, one point up; rf sets how deep the valleys are.
float Star5(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994, -0.587785252);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
)";

// The icons. A colour is vec4(base, tint): it shows as base + tint * the image's colour, so a
// baked icon still takes the Image's colour (a white coin sprite tinted gold, a white clock on
// the HUD, an orange one on the fail popup). Layers go on back to front with Put.
const char* kIcons = R"(
vec4 g_base;    // premultiplied base colour and coverage
float g_tint;   // premultiplied tint weight
float g_px;     // one pixel in icon units

vec4 Tint(float t) { return vec4(0.0, 0.0, 0.0, t); }
vec4 Light(float t) { return vec4(vec3(t), 1.0 - t); }  // towards white
vec4 Fixed(vec3 c) { return vec4(c, 0.0); }
vec4 Ink() { return vec4(vec3(0.09, 0.11, 0.26), 0.14); }  // strokes that read on any tint
const vec4 kWhite = vec4(1.0, 1.0, 1.0, 0.0);

void PutA(float d, vec4 c, float alpha) {
    float a = clamp(0.5 - d / g_px, 0.0, 1.0) * alpha;
    g_base = vec4(c.rgb, 1.0) * a + g_base * (1.0 - a);
    g_tint = c.a * a + g_tint * (1.0 - a);
}
void Put(float d, vec4 c) { PutA(d, c, 1.0); }

// A cube seen from the front and a little above: its face and, below it, its darker side.
void Block(vec2 p, float s, vec4 side, vec4 face) {
    Put(RoundBox(p - vec2(0.0, -0.07 * s), vec2(s, 0.93 * s), 0.3 * s), side);
    Put(RoundBox(p - vec2(0.0, 0.07 * s), vec2(s, 0.93 * s), 0.3 * s), face);
    PutA(RoundBox(p - vec2(-0.28 * s, 0.58 * s), vec2(0.38 * s, 0.1 * s), 0.1 * s), kWhite, 0.5);
}
void Block(vec2 p, float s, vec3 c) { Block(p, s, Fixed(c * 0.68), Fixed(c)); }

void Coin(vec2 p) {
    vec2 f = p - vec2(0.0, 0.04);
    Put(Circle(p - vec2(0.0, -0.07), 0.92), Tint(0.55));  // the edge, seen under the face
    Put(Circle(f, 0.9), Tint(0.86));
    Put(Circle(f, 0.7), Tint(1.0));
    Put(abs(Circle(f, 0.7)) - 0.035, Tint(0.72));
    Put(Star5(f - vec2(0.0, -0.045), 0.42, 0.5) - 0.02, Tint(0.7));
    Put(Star5(f, 0.42, 0.5) - 0.02, Light(0.4));
    PutA(max(abs(Circle(f, 0.8)) - 0.04, dot(f, vec2(0.7071, -0.7071)) + 0.15), kWhite, 0.6);
}

void Diamond(vec2 p) {
    vec2 a = vec2(-0.52, 0.6), b = vec2(0.52, 0.6), r = vec2(0.95, 0.16), tip = vec2(0.0, -0.88), l = vec2(-0.95, 0.16);
    vec2 il = vec2(-0.3, 0.16), ir = vec2(0.3, 0.16);
    float crown = Trapezoid(p - vec2(0.0, 0.38), 0.95, 0.52, 0.22);
    float gem = min(crown, Triangle(p, l, r, tip));
    Put(gem - 0.07, Tint(0.45));
    Put(gem, Tint(1.0));
    Put(Triangle(p, l, il, tip), Tint(0.85));
    Put(Triangle(p, ir, r, tip), Tint(0.68));
    Put(Triangle(p, l, a, il), Light(0.2));
    Put(Triangle(p, ir, b, r), Light(0.1));
    Put(Trapezoid(p - vec2(0.0, 0.38), 0.3, 0.52, 0.22), Light(0.5));
    PutA(min(Segment(p, l, r), min(Segment(p, il, tip), Segment(p, ir, tip))) - 0.012, kWhite, 0.45);
    vec2 s = p - vec2(-0.42, 0.42);
    PutA(min(Box(s, vec2(0.025, 0.16)), Box(s, vec2(0.16, 0.025))), kWhite, 0.9);
}

void Cash(vec2 p) {
    vec2 back = Rot(0.2) * (p - vec2(0.1, 0.16));
    Put(RoundBox(back, vec2(0.86, 0.5), 0.1), Tint(0.5));
    Put(RoundBox(back, vec2(0.8, 0.44), 0.07), Tint(0.72));
    vec2 q = Rot(-0.1) * (p - vec2(-0.04, -0.12));
    Put(RoundBox(q, vec2(0.9, 0.54), 0.11), Tint(0.5));
    Put(RoundBox(q, vec2(0.84, 0.48), 0.08), Tint(1.0));
    Put(abs(RoundBox(q, vec2(0.68, 0.33), 0.06)) - 0.025, Light(0.45));
    Put(Circle(q, 0.22), Light(0.5));
    Put(Box(q, vec2(0.035, 0.13)), Tint(0.6));
    Put(Circle(q - vec2(-0.52, 0.0), 0.06), Light(0.45));
    Put(Circle(q - vec2(0.52, 0.0), 0.06), Light(0.45));
}

void Stopwatch(vec2 p, vec4 body, vec4 face, vec4 ink) {
    vec2 q = p - vec2(0.0, -0.1);
    Put(RoundBox(p - vec2(0.0, 0.84), vec2(0.18, 0.09), 0.05), body);
    Put(Box(p - vec2(0.0, 0.72), vec2(0.07, 0.1)), body);
    Put(RoundBox(Rot(0.78) * (q - vec2(0.6, 0.6)), vec2(0.1, 0.075), 0.03), body);
    Put(Circle(q, 0.8), body);
    Put(Circle(q, 0.62), face);
    for (int i = 0; i < 4; ++i) {
        vec2 t = Rot(float(i) * PI * 0.5) * q;
        Put(Segment(t, vec2(0.0, 0.44), vec2(0.0, 0.52)) - 0.035, ink);
    }
    Put(Segment(q, vec2(0.0), vec2(0.0, 0.4)) - 0.06, ink);
    Put(Segment(q, vec2(0.0), vec2(0.27, 0.13)) - 0.06, ink);
    Put(Circle(q, 0.09), ink);
    PutA(max(abs(Circle(q, 0.71)) - 0.035, dot(q, vec2(0.7071, -0.7071)) + 0.2), kWhite, 0.55);
}
void Clock(vec2 p) { Stopwatch(p, Tint(1.0), vec4(0.8, 0.85, 0.92, 0.12), Ink()); }

// Four arrows out from the middle: moving a cube.
float Arrows(vec2 p) {
    vec2 a = abs(p);
    vec2 q = vec2(min(a.x, a.y), max(a.x, a.y));  // every arm folded onto the upper one
    float shaft = Box(q - vec2(0.0, 0.28), vec2(0.11, 0.34));
    float head = Triangle(q, vec2(-0.36, 0.52), vec2(0.36, 0.52), vec2(0.0, 0.96));
    return min(shaft, head);
}
void Moves(vec2 p) {
    float d = Arrows(p * 1.04);
    Put(d - 0.08, Tint(0.5));
    Put(d, Tint(1.0));
    Put(Circle(p, 0.15), Light(0.5));
}

float GearShape(vec2 p) {
    float sector = PI / 4.0;
    float k = floor(atan(p.y, p.x) / sector + 0.5);
    vec2 q = Rot(-k * sector) * p;
    float tooth = RoundBox(q - vec2(0.74, 0.0), vec2(0.2, 0.15), 0.06);
    return max(min(Circle(p, 0.64), tooth), -Circle(p, 0.26));
}
void Gear(vec2 p) {
    Put(GearShape(p), Tint(1.0));
    Put(max(abs(Circle(p, 0.45)) - 0.035, -Circle(p, 0.26)), Tint(0.85));
}

void Eye(vec2 p) {
    float almond = max(Circle(p - vec2(0.0, -0.66), 1.16), Circle(p - vec2(0.0, 0.66), 1.16));
    Put(almond, Tint(1.0));
    Put(max(Circle(p, 0.4), almond), vec4(0.16, 0.36, 0.78, 0.0));
    Put(max(Circle(p, 0.2), almond), vec4(0.06, 0.08, 0.2, 0.0));
    Put(Circle(p - vec2(0.13, 0.13), 0.08), kWhite);
}

void Star(vec2 p) {
    vec2 q = p - vec2(0.0, -0.06);
    float d = Star5(q, 0.86, 0.5) - 0.1;
    Put(d - 0.06, Tint(0.62));
    Put(d, Tint(1.0));
    Put(Star5(q - vec2(0.0, 0.04), 0.48, 0.5) - 0.05, Light(0.35));
    PutA(Circle(q - vec2(-0.2, 0.3), 0.07), kWhite, 0.8);
}

void Boat(vec2 p) {
    float hull = Trapezoid(p - vec2(0.0, -0.4), 0.56, 0.92, 0.17);
    float mast = Box(p - vec2(0.02, 0.2), vec2(0.04, 0.46));
    float sail = Triangle(p, vec2(0.12, 0.8), vec2(0.12, -0.12), vec2(0.7, -0.12));
    float jib = Triangle(p, vec2(-0.08, 0.62), vec2(-0.08, -0.12), vec2(-0.56, -0.12));
    float wave = max(abs(p.y + 0.76 - 0.05 * sin(p.x * 10.0)) - 0.045, abs(p.x) - 0.86);
    Put(min(min(hull, mast), min(min(sail, jib), wave)), Tint(1.0));
}

// A board with every cell taken: nowhere left to put a cube.
void BoardFull(vec2 p) {
    Put(RoundBox(p, vec2(0.95), 0.22), Tint(0.5));
    for (int i = 0; i < 9; ++i) {
        vec2 cell = vec2(float(i % 3) - 1.0, float(i / 3) - 1.0) * 0.6;
        Block(p - cell, 0.23, Tint(0.62), i % 2 == 0 ? Tint(1.0) : Light(0.4));
    }
}

void RoundedSquare(vec2 p) { Block(p, 0.86, Tint(0.72), Tint(1.0)); }

const vec3 kBlue = vec3(0.2, 0.5, 0.95), kRed = vec3(0.93, 0.3, 0.33), kGreen = vec3(0.3, 0.78, 0.4);
const vec3 kPurple = vec3(0.6, 0.38, 0.9), kOrange = vec3(1.0, 0.62, 0.11), kYellow = vec3(1.0, 0.8, 0.2);
const vec3 kWood = vec3(0.72, 0.5, 0.3), kGrey = vec3(0.62, 0.66, 0.74);

void FeatureLinkedCubes(vec2 p) {
    Block(p - vec2(-0.5, 0.0), 0.38, kBlue);
    Block(p - vec2(0.5, 0.0), 0.38, kRed);
    float stick = RoundBox(p - vec2(0.0, 0.05), vec2(0.5, 0.09), 0.07);
    Put(stick - 0.04, Fixed(kWood * 0.6));
    Put(stick, Fixed(kWood));
}

// Cubes waiting beside the board move into the cell that frees up.
void FeatureSpawners(vec2 p) {
    Put(abs(RoundBox(p - vec2(-0.5, 0.0), vec2(0.42), 0.13)) - 0.045, Fixed(kGrey));
    PutA(RoundBox(p - vec2(-0.5, 0.0), vec2(0.3), 0.1), Fixed(kGreen), 0.35);
    Put(Triangle(p, vec2(-0.02, 0.0), vec2(0.16, 0.2), vec2(0.16, -0.2)), Fixed(kOrange));
    Block(p - vec2(0.42, 0.0), 0.24, kGreen);
    Block(p - vec2(0.42, 0.5), 0.2, kYellow);
    Block(p - vec2(0.42, -0.5), 0.2, kBlue);
}

void FeatureRopes(vec2 p) {
    // A rope sagging between two cubes: distance to y = f(x), scaled by the slope.
    float x = clamp(p.x, -0.42, 0.42);
    float u = x / 0.42;
    float y = 0.12 - 0.5 * (1.0 - u * u);
    float slope = 0.5 * 2.0 * u / 0.42;
    float rope = max(abs(p.y - y) / sqrt(1.0 + slope * slope) - 0.055, abs(p.x) - 0.45);
    Put(rope - 0.03, Fixed(kWood * 0.6));
    Put(rope, Fixed(vec3(0.9, 0.72, 0.46)));
    Block(p - vec2(-0.56, 0.22), 0.3, kGreen);
    Block(p - vec2(0.56, 0.22), 0.3, kPurple);
}

void FeatureTimer(vec2 p) { Stopwatch(p, Fixed(kOrange), kWhite, Fixed(vec3(0.2, 0.16, 0.3))); }

void FeatureMoveLimit(vec2 p) {
    Put(Circle(p, 0.95), Fixed(kPurple * 0.7));
    Put(Circle(p, 0.88), Fixed(kPurple));
    Put(Arrows(p / 0.6) * 0.6, kWhite);
}

void PaintIcon(int icon, vec2 p) {
    g_base = vec4(0.0);
    g_tint = 0.0;
    if (icon == 0) RoundedSquare(p);
    else if (icon == 1) Put(Circle(p, 0.98), Tint(1.0));
    else if (icon == 2) Coin(p);
    else if (icon == 3) Diamond(p);
    else if (icon == 4) Cash(p);
    else if (icon == 5) Clock(p);
    else if (icon == 6) Moves(p);
    else if (icon == 7) Gear(p);
    else if (icon == 8) Eye(p);
    else if (icon == 9) Star(p);
    else if (icon == 10) Boat(p);
    else if (icon == 11) BoardFull(p);
    else if (icon == 12) FeatureLinkedCubes(p);
    else if (icon == 13) FeatureSpawners(p);
    else if (icon == 14) FeatureRopes(p);
    else if (icon == 15) FeatureTimer(p);
    else if (icon == 16) FeatureMoveLimit(p);
}
)";

}  // namespace

// The painter draws one icon per quad into the atlas (both layers at once).
std::string IconVertex() {
    return R"(
layout(location = 0) in vec4 a_position;  // xy: clip space; zw: icon units
out vec2 v_p;
void main() {
    v_p = a_position.zw;
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
)";
}

std::string IconFragment() {
    return std::string(R"(
in vec2 v_p;
uniform int u_icon;
layout(location = 0) out vec4 o_base;
layout(location = 1) out vec4 o_tint;
)") + kDistances + kIcons + R"(
void main() {
    g_px = length(vec2(dFdx(v_p.x), dFdy(v_p.x)));
    PaintIcon(u_icon, v_p);
    o_base = g_base;
    o_tint = vec4(g_tint, 0.0, 0.0, 0.0);
}
)";
}

std::string UiVertex() {
    return R"(
layout(location = 0) in vec4 a_position;  // xy: pixels; zw: the shape's own coordinates
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec4 a_shape;
layout(location = 3) in vec4 a_fill;
layout(location = 4) in vec4 a_outline;
layout(location = 5) in vec4 a_clip;
uniform vec2 u_screen;
out vec2 v_local;
out vec4 v_color;
flat out vec4 v_shape;
flat out vec4 v_fill;
flat out vec4 v_outline;
flat out vec4 v_clip;
void main() {
    v_local = a_position.zw;
    v_color = a_color;
    v_shape = a_shape;
    v_fill = a_fill;
    v_outline = a_outline;
    v_clip = a_clip;
    gl_Position = vec4(a_position.xy / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";
}

// Every interface quad in one program: rounded rectangles as distance fields, glyphs from
// the font's field, icons from the baked atlas, soft sparks. Writes premultiplied colour.
std::string UiFragment() {
    return R"(
in vec2 v_local;
in vec4 v_color;
flat in vec4 v_shape;
flat in vec4 v_fill;
flat in vec4 v_outline;
flat in vec4 v_clip;
uniform sampler2D u_font;
uniform sampler2D u_iconBase;
uniform sampler2D u_iconTint;
uniform vec2 u_iconGrid;  // columns, rows
uniform float u_iconSpan;
out vec4 o_color;

float RoundBox(vec2 p, vec2 b, float r) {
    vec2 d = abs(p) - b + vec2(r);
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - r;
}

// How much of the shape the fill keeps, from its unit coordinates (-1..1); radial fills
// start at the top and run clockwise, like a clock's hand.
float FillMask(vec2 p, vec2 halfPx) {
    int method = int(v_fill.x + 0.5);
    float amount = v_fill.y;
    if (method == 1) return clamp((amount * 2.0 - 1.0 - p.x) * halfPx.x + 0.5, 0.0, 1.0);
    if (method == 2) return clamp((amount * 2.0 - 1.0 - p.y) * halfPx.y + 0.5, 0.0, 1.0);
    if (method == 3) {
        float t = atan(p.x, p.y) / (2.0 * 3.14159265);
        t = t < 0.0 ? t + 1.0 : t;
        return clamp((amount - t) * 6.2831853 * length(p * halfPx) + 0.5, 0.0, 1.0);
    }
    return 1.0;
}

void main() {
    if (gl_FragCoord.x < v_clip.x || gl_FragCoord.y < v_clip.y || gl_FragCoord.x > v_clip.z || gl_FragCoord.y > v_clip.w) {
        discard;
    }
    vec2 dx = dFdx(v_local), dy = dFdy(v_local);
    float unitsPerPixel = 0.5 * (length(vec2(dx.x, dy.x)) + length(vec2(dx.y, dy.y)));
    int shape = int(v_shape.x + 0.5);
    vec2 halfPx = max(v_shape.zw, vec2(1e-3));
    vec4 color;
    if (shape == 0) {
        // A rounded rectangle; a horizontal or vertical fill keeps its rounded end.
        vec2 p = v_local;
        float r = v_shape.y;
        float d = RoundBox(p, halfPx, r);
        int method = int(v_fill.x + 0.5);
        if (method == 1) {
            float w = halfPx.x * v_fill.y;
            d = max(d, RoundBox(p - vec2(w - halfPx.x, 0.0), vec2(w, halfPx.y), min(r, w)));
        } else if (method == 2) {
            float h = halfPx.y * v_fill.y;
            d = max(d, RoundBox(p - vec2(0.0, h - halfPx.y), vec2(halfPx.x, h), min(r, h)));
        }
        float a = clamp(0.5 - d / max(unitsPerPixel, 1e-4), 0.0, 1.0);
        if (method == 3) a *= FillMask(p / halfPx, halfPx);
        color = vec4(v_color.rgb, 1.0) * v_color.a * a;
    } else if (shape == 1) {
        float s = texture(u_font, v_local).r;
        float w = max(fwidth(s) * 0.6, 1e-3);
        float edge = v_shape.y;
        vec4 fill = vec4(v_color.rgb, 1.0) * v_color.a * smoothstep(edge - w, edge + w, s);
        float outline = v_fill.x > 0.0 ? smoothstep(edge - v_fill.x - w, edge - v_fill.x + w, s) : 0.0;
        color = fill + vec4(v_outline.rgb, 1.0) * v_outline.a * outline * (1.0 - fill.a);
    } else if (shape == 2) {
        float r = length(v_local / halfPx);
        float a = pow(clamp(1.0 - r, 0.0, 1.0), 1.6);
        vec3 c = mix(v_color.rgb, vec3(1.0), 0.6 * clamp(1.0 - 2.5 * r, 0.0, 1.0));
        color = vec4(c, 1.0) * v_color.a * a;
    } else {
        vec2 p = v_local / halfPx;
        float icon = float(shape - 10);
        vec2 cell = vec2(mod(icon, u_iconGrid.x), floor(icon / u_iconGrid.x));
        vec2 uv = (cell + clamp(p / (2.0 * u_iconSpan) + 0.5, vec2(0.0), vec2(1.0))) / u_iconGrid;
        vec4 base = texture(u_iconBase, uv);
        float tint = texture(u_iconTint, uv).r;
        float inside = step(max(abs(p.x), abs(p.y)), 1.0);  // the quad's edge margin lies outside the drawing
        color = vec4(base.rgb + tint * v_color.rgb, base.a) * v_color.a * FillMask(p, halfPx) * inside;
    }
    if (color.a <= 0.0) discard;
    o_color = color;
}
)";
}

}  // namespace engine::gl::shaders
