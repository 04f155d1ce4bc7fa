// What the interface batch gathers: only what shows, in draw order (sorting order, then
// parents before children), where the canvas puts it at any screen size, faded by the groups
// above, with the looks the fields ask for (fills, pressed buttons, clipping, text layout).
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/render/gl/font_atlas.h"
#include "platform/render/gl/ui_batch.h"
#include "platform/render/particles.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine;
using namespace engine::gl;

// Builds small scenes of canvases and elements, runs CollectInterface over them, and checks the
// vertices it gathers without drawing anything. Gather folds each run of four vertices into one
// Quad: a bounding box in screen pixels with y up, plus the first vertex, from which the tests
// read colour, shape, fill and clip. A quad's place in the returned list is its place in the draw
// order, so the tests find elements by index. Pointer state and time come in through UiFrameInput,
// so a press or a caret blink can be checked without waiting for real input.
struct Quad {
    // Starts inside out, so the first vertex merged by min and max sets both corners. A quad that
    // received no vertices would keep these values.
    Vec2 lo{1e9f}, hi{-1e9f};
    UiVertex first;
    Vec2 centre() const { return 0.5f * (lo + hi); }
    Vec2 size() const { return hi - lo; }
};

// The screen starts at 1080x1920, where the canvas scale is 1 and element units equal pixels.
// Tests that set another size must scale their expected numbers themselves.
class UiBatchTest : public testing_support::EngineTest {
protected:
    // The font is loaded once for the whole suite. When no default font loads, hasFont stays false
    // and the text tests skip, while the shape tests still run.
    static void SetUpTestSuite() {
        font = new FontAtlas();
        hasFont = font->Load(FontAtlas::DefaultFontPaths());
    }
    static void TearDownTestSuite() { delete font; }

    UiBatchTest() { engine->input().SetScreenSize(1080, 1920); }

    GameObject* NewCanvas(int sortingOrder = 0) {
        GameObject* o = scene().CreateObject("Canvas");
        o->AddComponent<RectTransform>();
        o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        o->AddComponent<CanvasScaler>();
        return o;
    }
    // Position is the offset of the element's centre from its parent's centre, with y up. On the
    // starting screen an image at {100, 0} directly under a canvas is centred on pixel (640, 960).
    Image* NewImage(const std::string& name, GameObject* parent, Vec2 position = {0, 0}, Vec2 size = {100, 100},
                    Color color = Color::White()) {
        GameObject* o = scene().CreateObject(name, parent);
        o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, position, size);
        auto* image = o->AddComponent<Image>();
        image->color = color;
        return image;
    }
    Text* NewText(const std::string& text, GameObject* parent, TextAnchor alignment, Vec2 size = {600, 200}) {
        GameObject* o = scene().CreateObject("Label", parent);
        o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, size);
        auto* label = o->AddComponent<Text>();
        label->text = text;
        label->fontSize = 80.0f;
        label->alignment = alignment;
        return label;
    }

    // Each call gathers into a fresh batch, so nothing in the batch carries over between calls;
    // whatever does persist lives in the scene, the font or the collector.
    std::vector<Quad> Gather(UiFrameInput input = {}) {
        UiBatch batch;
        batch.icons = {{"Badge", 0}, {"Coin", 2}, {"Money", 2}};  // as a look's icons name them
        // A null font stands for "none loaded", so scenes without text can still be gathered.
        CollectInterface(scene(), hasFont ? font : nullptr, input, batch);
        std::vector<Quad> quads(batch.quadCount());
        for (std::size_t i = 0; i < batch.vertices.size(); ++i) {
            // Relies on four consecutive vertices per quad: vertices 0 to 3 go to quad 0, 4 to 7
            // to quad 1.
            Quad& q = quads[i / 4];
            Vec2 p(batch.vertices[i].position);
            q.lo = glm::min(q.lo, p);
            q.hi = glm::max(q.hi, p);
            if (i % 4 == 0) q.first = batch.vertices[i];
        }
        return quads;
    }
    // For icons this is UiShape::Icon plus the icon's index, so it can't be compared with the bare
    // enum value alone.
    static float Shape(const Quad& q) { return q.first.shape.x; }
    static float Alpha(const Quad& q) { return q.first.color.a; }

    static inline FontAtlas* font = nullptr;
    static inline bool hasFont = false;
};

// Red values serve as name tags, since a quad doesn't say which image it came from. The canvas
// with order 5 is created first yet must come last, which shows that sorting order beats creation
// order.
TEST_F(UiBatchTest, OnlyWhatShowsIsDrawnInSortingThenHierarchyOrder) {
    GameObject* top = NewCanvas(5);
    GameObject* bottom = NewCanvas(0);
    NewImage("over", top, {0, 0}, {10, 10}, {0.1f, 0, 0, 1});
    Image* parent = NewImage("parent", bottom, {0, 0}, {10, 10}, {0.2f, 0, 0, 1});
    NewImage("child", &parent->gameObject(), {0, 0}, {10, 10}, {0.3f, 0, 0, 1});
    NewImage("sibling", bottom, {0, 0}, {10, 10}, {0.4f, 0, 0, 1});
    NewImage("hidden", bottom)->gameObject().SetActive(false);
    NewImage("disabled", bottom)->SetEnabled(false);
    NewImage("clear", bottom, {0, 0}, {10, 10}, Color::Clear());  // a touch catcher draws nothing
    Image* empty = NewImage("filled to nothing", bottom);
    empty->type = ImageType::Filled;
    empty->fillAmount = 0.0f;
    GameObject* off = NewCanvas(9);
    NewImage("on a disabled canvas", off);
    off->GetComponent<Canvas>()->SetEnabled(false);

    std::vector<Quad> quads = Gather();
    ASSERT_EQ(quads.size(), 4u);
    // Canvas 0 gives parent, child, sibling (0.2, 0.3, 0.4), then canvas 5 gives 0.1. The child
    // comes before the sibling because a subtree is finished before the next one starts.
    const float expected[] = {0.2f, 0.3f, 0.4f, 0.1f};
    for (std::size_t i = 0; i < quads.size(); ++i) EXPECT_FLOAT_EQ(quads[i].first.color.r, expected[i]) << i;
}

TEST_F(UiBatchTest, ElementsLandWhereTheCanvasPutsThemAtEverySize) {
    GameObject* canvas = NewCanvas();
    NewImage("box", canvas, {200, -300}, {300, 100});
    for (Vec2 screen : {Vec2(1080, 1920), Vec2(540, 960), Vec2(720, 1920)}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        // The same canvas is gathered again with no frame stepped in between, so layout has to
        // follow the screen size at gather time.
        engine->input().SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        // The tighter axis decides. 720x1920 gives min(0.667, 1) = 0.667, so the 300-wide box
        // becomes 200 pixels and its centre lands at (493.3, 760).
        float scale = std::min(screen.x / 1080.0f, screen.y / 1920.0f);
        std::vector<Quad> quads = Gather();
        ASSERT_EQ(quads.size(), 1u);
        Vec2 centre = screen * 0.5f + Vec2(200, -300) * scale;
        EXPECT_NEAR(quads[0].centre().x, centre.x, 0.01f);
        EXPECT_NEAR(quads[0].centre().y, centre.y, 0.01f);
        // The quad carries a pixel of margin each side for the smoothed edge.
        EXPECT_NEAR(quads[0].size().x, 300 * scale + 2.0f, 0.01f);
        EXPECT_NEAR(quads[0].size().y, 100 * scale + 2.0f, 0.01f);
    }
}

// A group fades its own element as well as those below, but an image's own colour alpha isn't
// passed down. The panel gets 0.8 * 0.5 = 0.4; inner gets 1 * 0.5 * 0.5 = 0.25, not 0.2.
TEST_F(UiBatchTest, GroupsFadeEverythingBelowThemAndAFadedOutSubtreeIsSkipped) {
    GameObject* canvas = NewCanvas();
    Image* panel = NewImage("panel", canvas, {0, 0}, {100, 100}, {1, 1, 1, 0.8f});
    panel->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    NewImage("inner", &panel->gameObject())->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* gone = NewImage("gone", canvas);
    gone->gameObject().AddComponent<CanvasGroup>()->alpha = 0.0f;
    // Has full alpha itself, so it would add a third quad if the zero group above it didn't stop
    // the walk.
    NewImage("under gone", &gone->gameObject());

    std::vector<Quad> quads = Gather();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(Alpha(quads[0]), 0.4f);
    EXPECT_FLOAT_EQ(Alpha(quads[1]), 0.25f);
}

TEST_F(UiBatchTest, ShapesCarryTheirIconCornerAndFill) {
    GameObject* canvas = NewCanvas();
    engine->input().SetScreenSize(540, 960);  // half the reference: corners and sizes halve
    Image* pill = NewImage("pill", canvas, {0, 0}, {400, 100});
    pill->cornerRadius = 80.0f;  // more than half the height: clamped to a pill
    Image* coin = NewImage("coin", canvas, {0, 0}, {300, 100});
    coin->sprite = "Coin";
    coin->preserveAspect = true;
    Image* bar = NewImage("bar", canvas);
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Radial360;
    bar->fillAmount = 0.25f;
    NewImage("typo", canvas)->sprite = "Coim";

    std::vector<Quad> quads = Gather();
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(Shape(quads[0]), static_cast<float>(UiShape::Rect));
    // At half scale the pill is 200x50 and its radius 40, which is then clamped to half the
    // height, 25.
    EXPECT_FLOAT_EQ(quads[0].first.shape.y, 25.0f);
    // "Coin" maps to index 2 in the table Gather sets up.
    EXPECT_EQ(Shape(quads[1]), static_cast<float>(UiShape::Icon) + 2.0f);
    EXPECT_NEAR(quads[1].size().x, quads[1].size().y, 0.01f) << "an icon keeps its square";
    // fill.x carries the fill method and fill.y the amount.
    EXPECT_FLOAT_EQ(quads[2].first.fill.x, 3.0f);
    EXPECT_FLOAT_EQ(quads[2].first.fill.y, 0.25f);
    EXPECT_EQ(Shape(quads[3]), static_cast<float>(UiShape::Rect));
    const char* warning = "interface: no icon is drawn for the sprite \"Coim\"; showing a plain shape";
    // This second gather uses a new batch, so the count of one shows that the memory of having
    // warned outlives a batch.
    Gather();
    EXPECT_EQ(log.Count(LogLevel::Warning, warning), 1) << "warned once, not every frame";
}

TEST_F(UiBatchTest, AHeldButtonShrinksAndItsFaceDarkensOnlyWhileThePointerIsOnIt) {
    GameObject* canvas = NewCanvas();
    // The clear root draws nothing, so index 0 of each gather below is the face, although the
    // Button sits on the root.
    Image* root = NewImage("button", canvas, {0, 0}, {400, 200}, Color::Clear());
    Image* face = NewImage("face", &root->gameObject(), {0, 0}, {400, 200}, {0.2f, 0.8f, 0.4f, 1.0f});
    auto* button = root->gameObject().AddComponent<Button>();
    button->targetGraphic = face;
    // Pressed once and never released here. The three gathers differ only in pointer position and
    // held flag, so the pressed look depends on both of those as well.
    button->OnPointerDown({});

    Vec2 centre{540, 960};
    Quad rest = Gather({centre, false})[0];
    Quad held = Gather({centre, true})[0];
    // The button spans x 340 to 740; moving 500 right puts the pointer at 1040, off it but still
    // held.
    Quad slidOff = Gather({centre + Vec2(500, 0), true})[0];
    EXPECT_NEAR(held.size().x, rest.size().x * kPressedScale, 0.01f);
    EXPECT_NEAR(held.centre().x, rest.centre().x, 0.01f);
    EXPECT_FLOAT_EQ(held.first.color.g, 0.8f * kPressedShade);
    EXPECT_EQ(slidOff.size(), rest.size());
    EXPECT_FLOAT_EQ(slidOff.first.color.g, 0.8f);
}

TEST_F(UiBatchTest, AMaskClipsItsChildrenToItsRectangle) {
    GameObject* canvas = NewCanvas();
    Image* view = NewImage("view", canvas, {0, 0}, {200, 100});
    view->gameObject().AddComponent<RectMask2D>();
    // Lies wholly outside the mask, at y 1210 to 1310, yet still yields a quad: clipping travels
    // as a rectangle in the vertices and doesn't cull.
    NewImage("row", &view->gameObject(), {0, 300}, {200, 100});
    std::vector<Quad> quads = Gather();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_LT(quads[0].first.clip.x, -1e8f) << "the mask itself is not clipped";
    // The rectangle is min x, min y, max x, max y of the 200x100 view centred on (540, 960).
    EXPECT_EQ(quads[1].first.clip, Vec4(440, 910, 640, 1010));
}

TEST_F(UiBatchTest, InterfaceParticlesShowAroundTheirElementAndFade) {
    GameObject* canvas = NewCanvas();
    Image* icon = NewImage("icon", canvas, {100, 0});
    auto* sparks = icon->gameObject().AddComponent<ParticleEffect>();
    sparks->burstCount = 5;
    // With no steady emission, the burst alone fixes the count: five dots plus the icon make six
    // quads.
    sparks->emissionRate = 0.0f;
    sparks->startSpeed = 1.0f;
    sparks->gravityModifier = 0.0f;
    sparks->Play();
    // Lets the particles age, so that their alpha has dropped below 1 by the time it is checked.
    Frames(3);
    std::vector<Quad> quads = Gather();
    ASSERT_EQ(quads.size(), 6u);
    for (std::size_t i = 1; i < quads.size(); ++i) {
        EXPECT_EQ(Shape(quads[i]), static_cast<float>(UiShape::Dot));
        EXPECT_LT(glm::distance(quads[i].centre(), quads[0].centre()), 100.0f) << "near the icon, in reference units";
        EXPECT_LT(Alpha(quads[i]), 1.0f);
    }
}

TEST_F(UiBatchTest, TextFollowsItsAlignmentOffsetsAndBox) {
    if (!hasFont) GTEST_SKIP() << "no font installed";
    GameObject* canvas = NewCanvas();
    struct Case {
        TextAnchor alignment;
        int column, row;  // 0 left/top, 1 centre, 2 right/bottom
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 0}, {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::LowerRight, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        Text* label = NewText("Level 12", canvas, c.alignment);
        std::vector<Quad> quads = Gather();
        // Hidden straight after gathering, so the next case sees only its own label.
        label->gameObject().SetActive(false);
        ASSERT_EQ(quads.size(), 7u) << "a glyph a visible character";
        Vec2 lo{1e9f}, hi{-1e9f};
        for (const Quad& q : quads) {
            lo = glm::min(lo, q.lo);
            hi = glm::max(hi, q.hi);
        }
        // The box spans 240..840 x 860..1060 on the reference screen.
        float x = c.column == 0 ? lo.x - 240.0f : c.column == 2 ? 840.0f - hi.x : std::abs(lo.x + hi.x - 1080.0f);
        // The centred case measures lo + hi against twice the middle, so it is double the real
        // offset: the limit of 30 allows 15 pixels. The horizontal check works the same way.
        float y = c.row == 0 ? 1060.0f - hi.y : c.row == 2 ? lo.y - 860.0f : std::abs(lo.y + hi.y - 1920.0f);
        EXPECT_LT(std::abs(x), 20.0f);
        EXPECT_LT(std::abs(y), 30.0f);
    }

    // Offsets count every character, spaces included: index 6 is the "1".
    Text* wave = NewText("Level 12", canvas, TextAnchor::MiddleCenter);
    std::vector<Quad> flat = Gather();
    wave->SetCharacterOffset(6, {0.0f, 10.0f});
    std::vector<Quad> lifted = Gather();
    ASSERT_EQ(flat.size(), lifted.size());
    // The space at character 5 draws no quad, so character 6 is quad 5. Only that glyph may move.
    for (std::size_t i = 0; i < flat.size(); ++i) EXPECT_FLOAT_EQ(lifted[i].lo.y - flat[i].lo.y, i == 5 ? 10.0f : 0.0f) << i;
    wave->gameObject().SetActive(false);

    // Too wide for its box: breaks at the space; one word too wide for any line shrinks.
    Text* two = NewText("Keep playing", canvas, TextAnchor::MiddleCenter, {300, 300});
    std::vector<Quad> broken = Gather();
    float top = -1e9f, bottom = 1e9f, widest = 0.0f;
    // Compares glyph centres rather than edges, so that tall letters on a single line don't pass
    // for a second line.
    for (const Quad& q : broken) {
        top = std::max(top, q.centre().y);
        bottom = std::min(bottom, q.centre().y);
    }
    EXPECT_GT(top - bottom, 60.0f) << "two lines";
    two->gameObject().SetActive(false);
    NewText("Unbelievable", canvas, TextAnchor::MiddleCenter, {200, 100});
    for (const Quad& q : Gather()) widest = std::max(widest, q.hi.x);
    // The box spans x 440 to 640; the extra 20 is slack.
    EXPECT_LT(widest, 640.0f + 20.0f) << "within its 200-wide box round the middle";
}

TEST_F(UiBatchTest, AFocusedFieldShowsABlinkingCaretAfterItsText) {
    if (!hasFont) GTEST_SKIP() << "no font installed";
    GameObject* canvas = NewCanvas();
    Image* entry = NewImage("entry", canvas, {0, 0}, {600, 200});
    auto* field = entry->gameObject().AddComponent<InputField>();
    field->textComponent = NewText("12", &entry->gameObject(), TextAnchor::MiddleCenter);
    field->textComponent->text = "12";
    // The pointer is held fixed and released, so time is the only input that changes between these
    // gathers.
    auto quadsAt = [&](double seconds) { return Gather({Vec2(0.0f), false, seconds}); };
    EXPECT_EQ(quadsAt(0.0).size(), 3u) << "the entry and two digits";
    field->ActivateInputField();
    std::vector<Quad> shown = quadsAt(0.1);
    // The caret adds one quad after the entry and the two digits, which makes it index 3 and the
    // last digit index 2.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(Shape(shown[3]), static_cast<float>(UiShape::Rect));
    EXPECT_GT(shown[3].centre().x, shown[2].centre().x + 10.0f) << "after the last digit";
    EXPECT_EQ(quadsAt(0.8).size(), 3u) << "blinked off";
}

}  // namespace
