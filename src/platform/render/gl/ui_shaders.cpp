// The interface's programs: the per-frame UI program and the icon painter that bakes the
// look's icons into the icon atlas. Shape numbers match UiShape (ui_batch.h).
#include "platform/render/gl/render_look.h"
#include "platform/render/gl/shaders.h"
#include "platform/render/gl/vertex_layouts.h"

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

// How icons are painted. A colour is vec4(base, tint): it shows as base + tint * the image's
// colour, so a baked icon still takes the Image's colour (one white drawing shows gold, white
// or orange as its Image says). Layers go on back to front with Put.
const char* kPainting = R"(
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

)";

}  // namespace

// The painter draws one icon per quad into the atlas (both layers at once).
std::string IconVertex() {
    // The input declaration comes from the same table the buffers are bound with. The position is
    // already in clip space and passes through unchanged, while zw is interpolated into v_p, the
    // point in icon units at which the fragment program paints.
    return Inputs(kIconPainterLayout) + R"(
out vec2 v_p;
void main() {
    v_p = a_position.zw;
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
)";
}

// Builds the painter's source from the look, so each look needs its own compiled program. The
// number a branch tests is the icon's place in look.icons, the same number IconIndexOf stores, so
// reordering the icons means baking the atlas and building the index again together.
std::string IconFragment(const RenderLook& look) {
    // Both accumulators are cleared before the layers go on, because PutA blends each layer over
    // what they already hold and GLSL globals start out undefined. A pixel no layer touches stays
    // fully transparent.
    std::string dispatch = "void PaintIcon(int icon, vec2 p) {\n    g_base = vec4(0.0);\n    g_tint = 0.0;\n";
    for (std::size_t i = 0; i < look.icons.size(); ++i) {
        // Gives a chain such as if (icon == 0) { ... } else if (icon == 1) { ... }. The paint text
        // is pasted in as it stands, so it must be whole GLSL statements with their semicolons; it
        // can use p and the helpers placed ahead of it. The braces keep one icon's local names out
        // of the next. A line comment at the end of the text would swallow the closing brace.
        dispatch += std::string(i == 0 ? "    " : "    else ") + "if (icon == " + std::to_string(i) + ") { " + look.icons[i].paint + " }\n";
    }
    // There is no final else: a number without an icon paints nothing. With no icons at all the
    // function is still complete, which main needs in order to call it.
    dispatch += "}\n";
    // The pieces go in order of use, since GLSL wants a function declared before it is called:
    // distances, painting helpers, the look's library, the dispatch, then main. The first literal
    // is made a std::string because two character pointers cannot be added. main sets g_px before
    // painting, as PutA divides by it to smooth edges, and measures it along x only, so the quad
    // should be scaled equally both ways. Tint weight goes to a second target: Light(0.3) stores
    // base 0.3 and tint 0.7, which a red image shows as (1, 0.3, 0.3).
    return std::string(R"(
in vec2 v_p;
uniform int u_icon;
layout(location = 0) out vec4 o_base;
layout(location = 1) out vec4 o_tint;
)") + kDistances + kPainting + look.iconLibrary + dispatch + R"(
void main() {
    g_px = length(vec2(dFdx(v_p.x), dFdy(v_p.x)));
    PaintIcon(u_icon, v_p);
    o_base = g_base;
    o_tint = vec4(g_tint, 0.0, 0.0, 0.0);
}
)";
}

// Maps pixels to clip space without a flip, since both have y pointing up: on a screen 1920 wide,
// x = 960 lands at 0 and x = 1920 at 1. Shape, fill, outline and clip are flat because a quad's
// four corners carry the same values, so they arrive without interpolation. Each quad has depth 0,
// so depth cannot sort them and the batch order has to.
std::string UiVertex() {
    // a_position xy: pixels, zw: the shape's own coordinates (ui_batch.h).
    return Inputs(kUiLayout) + R"(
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
// Long only for its GLSL text, kept whole so the program reads top to bottom as it runs.
std::string UiFragment() {
    // Colour leaves premultiplied, so blending must add the source unscaled. A straight fill
    // intersects the shape with a smaller rounded box: on a bar of half width 100 filled to 0.25,
    // w is 25 and the box is centred at -75, covering -100 to -50. A radial fill measures its turn
    // from the top, so a point straight to the right is at 0.25. A glyph's outline is laid beneath
    // its fill by the factor 1 - fill.a. The spliced kFirstIcon has to equal UiShape::Icon, or
    // icons would read the wrong atlas cell.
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
        float icon = float(shape - )" + std::to_string(kFirstIcon) + R"();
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
