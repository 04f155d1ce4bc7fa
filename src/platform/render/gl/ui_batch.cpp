/*
 * Turns the enabled canvases of a scene into one list of screen-space quads, in the order they are
 * to be drawn. CollectInterface sorts the canvases and has a Collector walk each tree; every step
 * down copies a Context, so alpha, transform and clip build up along a branch and never reach a
 * sibling. The graphics met on the way append four vertices per quad to the batch. The batch's
 * icon index has to be filled before collecting, because sprite names are looked up in it, and old
 * vertices have to be cleared by the caller, since collecting only appends. LastScreenCover then
 * reads the finished batch.
 */
#include "platform/render/gl/ui_batch.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"
#include "platform/engine/per_engine.h"
#include "platform/render/gl/font_atlas.h"
#include "platform/render/gl/render_look.h"
#include "platform/render/particles.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"

namespace engine::gl {
namespace {

constexpr float kVisibleAlpha = 1.0f / 512.0f;  // below this nothing shows on an 8-bit screen
constexpr float kEdgeMargin = 1.0f;  // pixels around a shape, room for its smoothed edge
constexpr float kBoldEdge = 0.47f, kRegularEdge = 0.502f;  // field values; lower is heavier
// Keeps the outline's threshold above zero: for bold text it is at least 0.47 - 0.42 = 0.05. At
// zero or below, even the empty part of the field would count as outline.
constexpr float kMaxOutline = 0.42f;  // field units; the baked padding ends beyond this
constexpr double kCaretBlinkSeconds = 1.1;

// Draw-only transforms (rotations, the pressed look): p' = m p + t, in screen pixels.
struct Affine {
    glm::mat2 m{1.0f};
    Vec2 t{0.0f};
    Vec2 Apply(const Vec2& p) const { return m * p + t; }
    // The inner transform acts first: m (inner.m p + inner.t) + t. A parent's transform is
    // therefore the one on the left.
    Affine Then(const Affine& inner) const { return {m * inner.m, m * inner.t + t}; }
};

// Chooses t so that the centre maps to itself. Scaling by 0.95 around x = 100 gives t = 5: 100
// stays at 100 and 0 moves to 5.
Affine About(const Vec2& centre, const glm::mat2& m) { return {m, centre - m * centre}; }

// What a subtree inherits. The two pointers are compared by address only, to recognise one
// particular graphic when the walk reaches it.
struct Context {
    float alpha = 1.0f;
    Affine affine;
    Vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};
    const Graphic* pressedFace = nullptr;
    const Text* caretText = nullptr;
};

Vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

bool IsIcon(UiShape shape) { return static_cast<int>(shape) >= static_cast<int>(UiShape::Icon); }

// The object's own rotation as the screen sees it: its x and y axes, flattened.
glm::mat2 ScreenRotation(const Quat& q) {
    // The axes become the matrix columns and their z is dropped. A turn about z stays a plain
    // rotation, while a turn of 60 degrees about y leaves an x axis of length 0.5, so the element
    // looks half as wide.
    Vec3 x = q * Vec3(1.0f, 0.0f, 0.0f), y = q * Vec3(0.0f, 1.0f, 0.0f);
    return glm::mat2(Vec2(x.x, x.y), Vec2(y.x, y.y));
}

class Collector {
public:
    Collector(const FontAtlas* font, const UiFrameInput& input, UiBatch& out) : _font(font), _input(input), _out(out) {}

    // The context comes by value, so what Draw changes in it holds for this object's children and
    // is gone when the call returns.
    void Walk(const GameObject& object, Context ctx) {
        // Several groups on one object multiply: 0.5 and 0.5 leave 0.25. Disabled groups do not
        // count.
        for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
            if (group->enabled()) ctx.alpha *= group->alpha;
        }
        if (ctx.alpha <= kVisibleAlpha) return;
        // Outside a RectTransform nothing is placed; its children may still be.
        if (const RectTransform* rect = object.GetComponent<RectTransform>()) Draw(object, *rect, ctx);
        for (const GameObject* child : object.children()) {
            // A nested canvas is drawn in its own turn of the sorting order.
            if (!child->activeSelf() || child->GetComponent<Canvas>()) continue;
            Walk(*child, ctx);
        }
    }

private:
    // The object's graphics in component order; its changes to the context hold for its children.
    void Draw(const GameObject& object, const RectTransform& rect, Context& ctx) {
        // A canvas root skips Place, so its own rotation, button or input field changes nothing
        // here. For other objects Place runs before the graphics, so that they take the new
        // transform themselves.
        if (!object.GetComponent<Canvas>()) Place(object, rect, ctx);
        for (const auto& component : object.components()) {
            if (!component->enabled()) continue;
            if (const auto* image = dynamic_cast<const Image*>(component.get())) {
                AddImage(*image, rect, ctx);
            } else if (const auto* text = dynamic_cast<const Text*>(component.get())) {
                AddText(*text, rect, ctx);
            } else if (const auto* effect = dynamic_cast<const ParticleEffect*>(component.get())) {
                AddParticles(*effect, rect, ctx);
            }
        }
        // Comes after the object's own graphics, so a mask cuts its children but not the image on
        // the same object.
        const RectMask2D* mask = object.GetComponent<RectMask2D>();
        if (mask && mask->enabled()) Clip(rect, ctx);
    }

    // The object's draw-only changes, for itself and everything below it.
    void Place(const GameObject& object, const RectTransform& rect, Context& ctx) {
        if (object.localRotation != Quat(1.0f, 0.0f, 0.0f, 0.0f)) {
            // The object's rotation goes on the inner side: it turns around its own position
            // first, then follows whatever its parents do.
            ctx.affine = ctx.affine.Then(About(rect.position(), ScreenRotation(object.localRotation)));
        }
        const Button* button = object.GetComponent<Button>();
        if (button && button->enabled() && button->isPressed() && _input.pointerHeld) {
            Rect r = rect.screenRect();
            // Tests the rect before any draw-only transform. The shrunken look thus cannot move
            // the edge away from under the pointer and make the button flicker between its two
            // states.
            if (r.Contains(_input.pointer)) {
                ctx.affine = ctx.affine.Then(About(r.center(), glm::mat2(kPressedScale)));
                // Only this graphic is darkened; the rest of the button, such as its label, just
                // shrinks with it. The face may sit on a child, since the context carries the
                // pointer down.
                ctx.pressedFace = button->targetGraphic.Get();
            }
        }
        const InputField* field = object.GetComponent<InputField>();
        if (field && field->isFocused()) ctx.caretText = field->textComponent.Get();
    }

    // The clip stays an upright box, so a turned mask clips to the bounds of its four moved
    // corners: a 100 x 100 mask turned by 45 degrees clips to about 141 x 141.
    void Clip(const RectTransform& rect, Context& ctx) {
        Rect r = rect.screenRect();
        Vec2 lo{1e9f}, hi{-1e9f};
        for (Vec2 corner : {r.min(), Vec2(r.x + r.width, r.y), r.max(), Vec2(r.x, r.y + r.height)}) {
            Vec2 p = ctx.affine.Apply(corner);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        // Intersects with the inherited clip, so nested masks can only narrow it. Masks that do
        // not meet leave a low edge above the high one, and the shader then discards every pixel.
        ctx.clip = {std::max(ctx.clip.x, lo.x), std::max(ctx.clip.y, lo.y), std::min(ctx.clip.z, hi.x),
                    std::min(ctx.clip.w, hi.y)};
    }

    // A quad around `centre` spanning `half` (plus the edge margin), its local coordinates in
    // pixels from the centre.
    void ShapeQuad(const Vec2& centre, const Vec2& half, UiVertex vertex, const Context& ctx) {
        Vec2 h = half + Vec2(kEdgeMargin);
        const Vec2 signs[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
        // The shape keeps its true half size while the quad grows by the margin: a half of 10 x 5
        // gives corners at 11 x 6, and the shader still finds the edge at 10 x 5.
        vertex.shape.z = half.x;
        vertex.shape.w = half.y;
        vertex.clip = ctx.clip;
        for (const Vec2& s : signs) {
            Vec2 local = s * h;
            Vec2 p = ctx.affine.Apply(centre + local);
            // Only the screen position is transformed. The local coordinates stay upright, so the
            // shader's distances work the same for a rotated quad.
            vertex.position = {p.x, p.y, local.x, local.y};
            _out.vertices.push_back(vertex);
        }
    }

    void AddImage(const Image& image, const RectTransform& rect, const Context& ctx) {
        float alpha = image.color.a * ctx.alpha;
        if (alpha <= kVisibleAlpha) return;
        // The fill amount counts for filled images only; other types show whole whatever it says.
        float amount = image.type == ImageType::Filled ? std::clamp(image.fillAmount, 0.0f, 1.0f) : 1.0f;
        if (amount <= 0.0f) return;
        Rect r = rect.screenRect();
        if (r.width <= 0.0f || r.height <= 0.0f) return;

        UiShape shape = UiShapeForSprite(image.sprite, _out.icons);
        Vec2 half = r.size() * 0.5f;
        // Icons are drawn in a square, so keeping the aspect means taking the shorter side: a 120
        // x 80 rect gets a half size of 40 x 40. A plain rectangle stretches regardless.
        if (IsIcon(shape) && image.preserveAspect) half = Vec2(std::min(half.x, half.y));
        RectTransform::Frame f = rect.frame();
        float unit = std::min(std::abs(f.scale.x), std::abs(f.scale.y));

        UiVertex v;
        Color c = image.color;
        float shade = &image == ctx.pressedFace ? kPressedShade : 1.0f;
        v.color = {c.r * shade, c.g * shade, c.b * shade, alpha};
        v.shape.x = static_cast<float>(shape);
        // Scales the radius to pixels and stops it at half the shorter side, where the ends are
        // fully round. On a 100 x 40 image at scale 0.5 units per pixel step, a radius of 60
        // becomes 30 and is cut to 20.
        v.shape.y = std::clamp(image.cornerRadius * unit, 0.0f, std::min(half.x, half.y));
        // A full fill is left as no fill, which also lets LastScreenCover accept such an image as
        // a cover.
        if (image.type == ImageType::Filled && amount < 1.0f) {
            v.fill.x = image.fillMethod == FillMethod::Horizontal ? 1.0f : image.fillMethod == FillMethod::Vertical ? 2.0f : 3.0f;
            v.fill.y = amount;
        }
        ShapeQuad(r.center(), half, v, ctx);
    }

    // A text laid out in its box: the lines, the pixels per line, the first baseline.
    struct TextBlock {
        FontAtlas::TextLines lines;
        Rect box;
        float px = 0.0f;
        float baseline = 0.0f;
        int column = 1;  // 0 left, 1 centre, 2 right
        float LineStart(std::size_t line) const {
            float width = lines.widths[line] * px;
            // For a box at x = 10, 100 wide, and a line of 40, the starts are 10, 40 and 70 for
            // left, centre and right.
            return column == 0 ? box.x : column == 2 ? box.x + box.width - width : box.x + 0.5f * (box.width - width);
        }
        Vec2 LineOrigin(std::size_t line) const { return {LineStart(line), baseline - static_cast<float>(line) * px}; }
    };

    TextBlock LayOut(const Text& text, const Rect& box, float px) const {
        TextBlock b;
        b.box = box;
        b.px = px;
        // The font measures in line heights, so a box of 200 pixels at 20 pixels per line gives a
        // wrap width of 10. The division needs px above zero, which AddText ensures.
        b.lines = _font->LayoutLines(text.text, box.width > 0.0f ? box.width / px : 0.0f);
        // Empty text still gets one line of no width, so that the maximum below and the caret have
        // an entry to read.
        if (b.lines.widths.empty()) b.lines.widths.push_back(0.0f);
        // A word wider than its box shrinks the whole text rather than spill out of a pill.
        float widest = *std::max_element(b.lines.widths.begin(), b.lines.widths.end());
        // With a 100 pixel box, 20 pixels per line and a widest line of 8, the text would take
        // 160, so px drops to 12.5. The line breaks stay as they were laid out.
        if (box.width > 0.0f && widest * b.px > box.width) b.px = box.width / widest;
        auto n = static_cast<float>(b.lines.widths.size());
        // The alignment value counts through a grid of three columns, row by row: 5 is row 1,
        // column 2, the middle right.
        int row = static_cast<int>(text.alignment) / 3;
        b.column = static_cast<int>(text.alignment) % 3;
        float top = _font->ascent(), bottom = -(n - 1.0f) + _font->descent();  // around the first baseline
        // Puts the block's top, bottom or middle on that of the box. Two lines with ascent 0.8 and
        // descent -0.2 span 0.8 to -1.2; centred in a box from 0 to 100 at 20 pixels per line, the
        // first baseline is 54 and the text runs from 70 down to 30.
        b.baseline = row == 0   ? box.y + box.height - top * b.px
                     : row == 2 ? box.y - bottom * b.px
                                : box.y + 0.5f * box.height - 0.5f * (top + bottom) * b.px;
        return b;
    }

    void AddText(const Text& text, const RectTransform& rect, const Context& ctx) {
        // The caret shows for the first 55 percent of each period, about 0.6 of 1.1 seconds. While
        // it shows, even an empty text goes on to layout.
        bool caret = &text == ctx.caretText && std::fmod(_input.seconds, kCaretBlinkSeconds) < 0.55 * kCaretBlinkSeconds;
        float alpha = text.color.a * ctx.alpha;
        if (!_font || (text.text.empty() && !caret) || alpha <= kVisibleAlpha) return;
        float unit = std::abs(rect.frame().scale.y);
        if (text.fontSize * unit < 1.0f) return;
        TextBlock block = LayOut(text, rect.screenRect(), text.fontSize * unit);

        UiVertex v;
        v.color = {text.color.r, text.color.g, text.color.b, alpha};
        v.shape.x = static_cast<float>(UiShape::Glyph);
        v.shape.y = text.bold ? kBoldEdge : kRegularEdge;
        v.clip = ctx.clip;
        if (text.outlineWidth > 0.0f && text.outlineColor.a > 0.0f) {
            // Divides by the final px, after any shrinking, so the outline keeps its width in
            // pixels until the cap is reached.
            v.fill.x = std::min(text.outlineWidth * unit / block.px * _font->fieldPerLineHeight(), kMaxOutline);
            v.outline = ToVec4(text.outlineColor);
            // The outline fades with the groups but not with the text colour's own alpha.
            v.outline.a *= ctx.alpha;
        }
        for (const FontAtlas::PlacedGlyph& g : block.lines.glyphs) {
            Vec2 origin = block.LineOrigin(static_cast<std::size_t>(g.line)) + text.CharacterOffset(g.index) * unit;
            const FontAtlas::Quad& q = g.quad;
            const Vec2 corners[4] = {q.p0, {q.p1.x, q.p0.y}, q.p1, {q.p0.x, q.p1.y}};
            const Vec2 uvs[4] = {q.uv0, {q.uv1.x, q.uv0.y}, q.uv1, {q.uv0.x, q.uv1.y}};
            for (int i = 0; i < 4; ++i) {
                Vec2 p = ctx.affine.Apply(origin + corners[i] * block.px);
                v.position = {p.x, p.y, uvs[i].x, uvs[i].y};
                _out.vertices.push_back(v);
            }
        }
        if (caret) AddCaret(block, v.color, ctx);
    }

    // After the last character of the last line, the height of a line.
    void AddCaret(const TextBlock& block, const Vec4& color, const Context& ctx) {
        // LayOut leaves at least one width, so this cannot wrap below zero.
        std::size_t last = block.lines.widths.size() - 1;
        Vec2 origin = block.LineOrigin(last) + Vec2(block.lines.widths[last] * block.px + 0.06f * block.px, 0.0f);
        UiVertex bar;
        bar.color = color;
        float halfWidth = std::max(1.0f, 0.04f * block.px);
        // A corner radius equal to half the width rounds the bar's ends. ShapeQuad fills in the
        // last two values.
        bar.shape = {static_cast<float>(UiShape::Rect), halfWidth, 0.0f, 0.0f};
        Vec2 half{halfWidth, 0.5f * (_font->ascent() - _font->descent()) * block.px};
        ShapeQuad(origin + Vec2(0.0f, 0.5f * (_font->ascent() + _font->descent()) * block.px), half, bar, ctx);
    }

    // Interface particles live in world units around their object; they show as soft sparks
    // around the element's centre.
    void AddParticles(const ParticleEffect& effect, const RectTransform& rect, const Context& ctx) {
        if (effect.particles().empty()) return;
        RectTransform::Frame f = rect.frame();
        float unit = std::abs(f.scale.y) * kUiParticleUnits;
        Vec2 centre = rect.screenRect().center();
        Vec3 origin = effect.gameObject().position();
        for (const Particle& p : effect.particles()) {
            // A particle without a lifetime counts as finished, which makes its alpha zero and
            // skips it. Otherwise the fade starts slowly: halfway through, 1 - 0.25 = 0.75 of the
            // alpha is left.
            float life = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
            float alpha = p.color.a * ctx.alpha * (1.0f - life * life);
            if (alpha <= kVisibleAlpha) continue;
            Vec3 offset = p.position - origin;
            UiVertex v;
            v.color = {p.color.r, p.color.g, p.color.b, alpha};
            v.shape.x = static_cast<float>(UiShape::Dot);
            float half = std::max(1.0f, p.size * unit);
            ShapeQuad(centre + Vec2(offset.x, offset.y) * unit, Vec2(half), v, ctx);
        }
    }

    const FontAtlas* _font;
    const UiFrameInput& _input;
    UiBatch& _out;
};

}  // namespace

IconIndex IconIndexOf(const RenderLook& look) {
    IconIndex index;
    for (std::size_t i = 0; i < look.icons.size(); ++i) {
        // emplace keeps an existing entry, so a name listed by two icons belongs to the earlier
        // one.
        for (const std::string& name : look.icons[i].names) index.emplace(name, static_cast<int>(i));
    }
    return index;
}

UiShape UiShapeForSprite(const std::string& sprite, const IconIndex& icons) {
    if (sprite.empty()) return UiShape::Rect;
    auto it = icons.find(sprite);
    // Icon numbers follow on from UiShape::Icon: the icon at place 2 becomes shape 12.
    if (it != icons.end()) return static_cast<UiShape>(static_cast<int>(UiShape::Icon) + it->second);
    // Once per name and engine, so a frame loop does not flood the log.
    static PerEngine<std::set<std::string>> warned;
    if (warned->insert(sprite).second) Log::Warning("interface: no icon is drawn for the sprite \"" + sprite + "\"; showing a plain shape");
    return UiShape::Rect;
}

int LastScreenCover(const UiBatch& batch, float width, float height) {
    // Searches from the top of the drawing order. The test comes before the decrement, so the
    // unsigned counter ends cleanly at zero and an empty batch falls through to -1.
    for (std::size_t quad = batch.quadCount(); quad-- > 0;) {
        const UiVertex* v = &batch.vertices[quad * 4];
        if (static_cast<int>(v->shape.x + 0.5f) != static_cast<int>(UiShape::Rect) || v->shape.y > 0.0f ||
            v->fill.x != 0.0f || v->color.a < 1.0f) {
            continue;
        }
        if (v->clip.x > 0.0f || v->clip.y > 0.0f || v->clip.z < width || v->clip.w < height) continue;
        // Square to the screen: corners bottom left, bottom right, top right, top left.
        const Vec4 &a = v[0].position, &b = v[1].position, &c = v[2].position, &d = v[3].position;
        // Compares exactly, so even a slight rotation rules a quad out.
        bool square = a.y == b.y && c.y == d.y && a.x == d.x && b.x == c.x;
        if (square && std::min(a.x, b.x) <= 0.0f && std::max(a.x, b.x) >= width && std::min(a.y, d.y) <= 0.0f &&
            std::max(a.y, d.y) >= height) {
            return static_cast<int>(quad);
        }
    }
    return -1;
}

void CollectInterface(const Scene& scene, const FontAtlas* font, const UiFrameInput& input, UiBatch& out) {
    std::vector<Canvas*> canvases = scene.FindObjectsOfType<Canvas>();
    // Removes only the canvas itself. A canvas nested in a disabled one is a separate entry and
    // still gets its turn.
    std::erase_if(canvases, [](const Canvas* c) { return !c->enabled(); });
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    Collector collector(font, input, out);
    for (const Canvas* canvas : canvases) {
        Context ctx;
        const GameObject* parent = canvas->gameObject().parent();
        // Starts from the parent because Walk multiplies in the canvas object's own groups;
        // starting at the canvas would count them twice. Transform and clip are not inherited from
        // above a canvas.
        if (parent) ctx.alpha = CanvasGroup::EffectiveAlpha(*parent);
        collector.Walk(canvas->gameObject(), ctx);
    }
}

}  // namespace engine::gl
