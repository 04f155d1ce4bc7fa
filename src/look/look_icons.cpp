// The interface's icons as vector drawings, painted once into the icon atlas: currencies,
// the clock and moves of the HUD, the settings gear, the feature cards' pictures. Each is
// drawn in -1..1 with the painter's Put: Tint takes the Image's colour, Light goes towards
// white, Fixed keeps its own colour.
#include "look/harbour_look.h"

namespace quayside::look {
namespace {

// Shapes are signed distances, negative inside: subtracting a constant fattens one, abs(d) minus a
// constant leaves its outline, min joins two and max intersects them. Layers go back to front, so
// a wider dark shape put first survives as a rim. FeatureMoveLimit multiplies Arrows(p / 0.6) by
// 0.6 because dividing p also stretches the distance. GearShape folds the angle into eight sectors
// of 45 degrees, so one tooth serves for all. FeatureRopes divides the vertical gap by sqrt(1 +
// slope * slope), about 2.6 at the rope's ends, or the rope would thin out there. GLSL needs each
// helper declared above its callers.
const char* kIconLibrary = R"(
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

)";

}  // namespace

// HarbourLook hands this text over beside the list from HarbourIcons, whose snippets call the
// functions in it. The C++ compiler sees both as plain strings, so renaming a drawing or changing
// its parameters means editing its snippet by hand as well. Put, Tint, Circle, Star5, Rot and the
// other primitives are not defined in the text; the painter's program has to supply them before
// it.
std::string IconLibrary() { return kIconLibrary; }

// In atlas order; an icon's names are the sprite names an Image shows it by.
std::vector<engine::gl::IconLook> HarbourIcons() {
    // Each entry pairs a list of names with GLSL statements that draw at p, so a snippet ends in a
    // semicolon and returns nothing, unlike the marks, which return a distance. Two names in one
    // entry share one drawing: an Image showing Cash or Money gets the same picture. Circle needs
    // no library function and calls the primitive directly; its radius of 0.98 leaves a margin of
    // 0.02 inside the -1..1 square. A new icon needs its function in kIconLibrary as well as a
    // line here, unless primitives alone can draw it.
    return {
        {{"RoundedSquare"}, "RoundedSquare(p);"},
        {{"Circle"}, "Put(Circle(p, 0.98), Tint(1.0));"},
        {{"Coin"}, "Coin(p);"},
        {{"Diamond"}, "Diamond(p);"},
        {{"Cash", "Money"}, "Cash(p);"},
        {{"Clock", "Timer"}, "Clock(p);"},
        {{"Moves"}, "Moves(p);"},
        {{"Gear"}, "Gear(p);"},
        {{"Eye"}, "Eye(p);"},
        {{"Star"}, "Star(p);"},
        {{"Boat"}, "Boat(p);"},
        {{"BoardFull"}, "BoardFull(p);"},
        {{"FeatureLinkedCubes"}, "FeatureLinkedCubes(p);"},
        {{"FeatureSpawners"}, "FeatureSpawners(p);"},
        {{"FeatureRopes"}, "FeatureRopes(p);"},
        {{"FeatureTimer"}, "FeatureTimer(p);"},
        {{"FeatureMoveLimit"}, "FeatureMoveLimit(p);"},
    };
}

}  // namespace quayside::look
