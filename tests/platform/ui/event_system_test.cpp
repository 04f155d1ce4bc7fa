/*
 * Builds small canvases in a test engine and checks how rectangles become pixels, which elements a
 * point hits, and how pointer events turn into clicks, typing and focus. Layout and hit tests ask
 * the components directly. Click tests queue a pointer event, run a frame so that the event system
 * handles it, then read the counters that the buttons' listeners raise. Screen points are pixels
 * with y running upwards, while sizes and offsets are canvas units that CanvasScaler scales to the
 * screen.
 */
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "support/engine_fixture.h"

namespace {
using namespace engine;
using testing_support::EngineTest;
using Kind = PointerEvent::Kind;

// A canvas on a 1080 x 1920 screen unless told otherwise, and elements placed on it.
class CanvasTest : public EngineTest {
protected:
    // The screen size belongs to the engine and not to the canvas, so a second call sets it for
    // both. The sorting order is also part of the name, which keeps two canvases apart.
    GameObject* MakeCanvas(int width = 1080, int height = 1920, int sortingOrder = 0) {
        engine->input().SetScreenSize(width, height);
        GameObject* root = scene().CreateObject("Canvas" + std::to_string(sortingOrder));
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        root->AddComponent<CanvasScaler>();
        return root;
    }
    // The anchor is a fraction of the parent, from 0, 0 at the bottom left to 1, 1 at the top
    // right, and position is the offset from it. Without an image the object has a rectangle but
    // nothing to hit, until the caller adds a graphic.
    GameObject* Element(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                        bool image = true) {
        GameObject* o = scene().CreateObject(name, parent);
        o->AddComponent<RectTransform>()->Place(anchor, position, size);
        if (image) o->AddComponent<Image>();
        return o;
    }
    // The listener keeps the pointer, so the counter must live as long as the button can be
    // clicked.
    Button* MakeButton(const std::string& name, GameObject* parent, Vec2 position, int* clicks) {
        GameObject* o = Element(name, parent, {0.5f, 0.5f}, position, {200.0f, 100.0f});
        auto* button = o->AddComponent<Button>();
        button->onClick.AddListener([clicks] { ++*clicks; });
        return button;
    }
    // Runs a frame of its own, so a press and the release after it are handled in separate frames.
    void Press(Vec2 at) {
        engine->input().QueuePointer({Kind::Press, at});
        Frames(1);
    }
    void Release(Vec2 at) {
        engine->input().QueuePointer({Kind::Release, at});
        Frames(1);
    }
    // Keeps the order of RaycastAll, topmost first, which the tests compare as well as the names.
    std::vector<std::string> HitNames(Vec2 at) {
        std::vector<std::string> names;
        for (GameObject* hit : EventSystem::RaycastAll(at)) names.push_back(hit->name);
        return names;
    }
};

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

struct ScaleCase {
    int width, height;
    float scale;
    // The screen size divided by the scale, so 2160 x 5040 at scale 2 gives 1080 x 2520.
    Vec2 canvasSize;  // reference units
};

class CanvasScalerTest : public CanvasTest, public testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScalerTest, TheReferenceLayoutAlwaysFitsTheScreen) {
    const ScaleCase& c = GetParam();
    GameObject* root = MakeCanvas(c.width, c.height);
    auto* canvas = root->GetComponent<Canvas>();
    // In the rows below, the scale is the smaller of width / 1080 and height / 1920. For 1440 x
    // 1920 that is 1 and not 1.33, and the spare width goes to the canvas.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale);
    Rect r = root->GetComponent<RectTransform>()->rect();
    EXPECT_NEAR(r.width, c.canvasSize.x, 1e-2f);
    EXPECT_NEAR(r.height, c.canvasSize.y, 1e-2f);
    ExpectRect(root->GetComponent<RectTransform>()->screenRect(),
               {0.0f, 0.0f, static_cast<float>(c.width), static_cast<float>(c.height)});
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScalerTest,
                         testing::Values(ScaleCase{1080, 1920, 1.0f, {1080.0f, 1920.0f}},   // 9:16, the reference
                                         ScaleCase{1080, 2520, 1.0f, {1080.0f, 2520.0f}},   // 9:21: width decides
                                         ScaleCase{1440, 1920, 1.0f, {1440.0f, 1920.0f}},   // 3:4: height decides
                                         ScaleCase{540, 960, 0.5f, {1080.0f, 1920.0f}},
                                         ScaleCase{2160, 5040, 2.0f, {1080.0f, 2520.0f}}),
                         [](const testing::TestParamInfo<ScaleCase>& row) {
                             // Test names may hold only letters, digits and underscores, so an x
                             // joins the two sizes, as in 1080x1920.
                             return std::to_string(row.param.width) + "x" + std::to_string(row.param.height);
                         });

TEST_F(CanvasTest, AnchorsPivotScaleAndParentsPlaceTheRectangleInPixels) {
    GameObject* root = MakeCanvas(2160, 3840);  // scale 2
    // Pinned to the top right, 48 units in.
    GameObject* pill = Element("Pill", root, {1.0f, 1.0f}, {-48.0f, -48.0f}, {300.0f, 112.0f});
    // 48 units are 96 pixels, which puts the top right corner at 2064, 3744. Taking off 600 x 224
    // pixels leaves 1464, 3520 at the bottom left.
    ExpectRect(pill->GetComponent<RectTransform>()->screenRect(), {1464.0f, 3520.0f, 600.0f, 224.0f});
    // Stretched over the pill, 10 units in.
    GameObject* inner = Element("Inner", pill, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    // Stretch replaces the zero size from above. 10 units are 20 pixels on each side, so the width
    // is 600 - 40 = 560.
    inner->GetComponent<RectTransform>()->Stretch(10.0f);
    ExpectRect(inner->GetComponent<RectTransform>()->screenRect(), {1484.0f, 3540.0f, 560.0f, 184.0f});
    // Half scale shrinks it towards its pivot, the top right corner.
    pill->localScale = Vec3(0.5f);
    // The corner at 2064, 3744 stays where it was, and half the size puts the left edge at 2064 -
    // 300 = 1764.
    ExpectRect(pill->GetComponent<RectTransform>()->screenRect(), {1764.0f, 3632.0f, 300.0f, 112.0f});
    Vec3 corners[4];
    // The child shrinks with its parent, so its margin is now 10 * 2 * 0.5 = 10 pixels: 1764 + 10
    // on the left and 3744 - 10 at the top.
    inner->GetComponent<RectTransform>()->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 1774.0f, 1e-3f);  // bottom left
    EXPECT_NEAR(corners[2].y, 3734.0f, 1e-3f);  // top right
}

TEST_F(CanvasTest, SetPositionMovesThePivotToTheScreenPoint) {
    GameObject* root = MakeCanvas(540, 960);  // scale 0.5
    GameObject* box = Element("Box", root, {0.0f, 0.0f}, {100.0f, 100.0f}, {50.0f, 50.0f});
    auto* rect = box->GetComponent<RectTransform>();
    // Takes pixels, unlike anchoredPosition: 270 pixels at scale 0.5 are 540 units from the bottom
    // left anchor.
    rect->SetPosition({270.0f, 480.0f});
    EXPECT_NEAR(rect->position().x, 270.0f, 1e-3f);
    EXPECT_NEAR(rect->position().y, 480.0f, 1e-3f);
    EXPECT_NEAR(rect->anchoredPosition.x, 540.0f, 1e-3f);  // reference units from the anchor
}

TEST_F(CanvasTest, TheHitTestListsTopmostFirstAndSkipsWhatCannotBeHit) {
    GameObject* back = MakeCanvas(1080, 1920, 0);
    GameObject* front = MakeCanvas(1080, 1920, 5);
    Vec2 centre{540.0f, 960.0f};
    Element("Floor", back, {0.5f, 0.5f}, {0.0f, 0.0f}, {1000.0f, 1000.0f});
    GameObject* card = Element("Card", back, {0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 600.0f});
    // Text alone does not take hits, so the label is missing from the lists below although it lies
    // over the card.
    Element("Label", card, {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 200.0f}, false)->AddComponent<Text>();
    Element("Hidden", card, {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 200.0f})->SetActive(false);
    Element("Overlay", front, {0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 100.0f});
    // The canvas with the higher sorting order comes first. Inside the other one, Card was made
    // after Floor and lies over it.
    EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"Overlay", "Card", "Floor"}));
    // 400 pixels above the centre is inside Floor, which reaches 500, but beyond Card, which
    // reaches 300.
    EXPECT_EQ(HitNames({540.0f, 960.0f + 400.0f}), (std::vector<std::string>{"Floor"}));
    EXPECT_TRUE(HitNames({10.0f, 10.0f}).empty());

    // The group takes the card out of the hit test without hiding it, and the point goes through
    // to the floor.
    card->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"Overlay", "Floor"}));
    front->SetActive(false);
    EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"Floor"}));
}

TEST_F(CanvasTest, AMaskHidesItsChildrenOutsideItsRectangle) {
    GameObject* root = MakeCanvas();
    GameObject* view = Element("View", root, {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 400.0f}, false);
    view->AddComponent<RectMask2D>();
    // The row spans 250 to 350 above the centre, while the mask first ends at 200. With a height
    // of 800 it ends at 400 and the row can be hit.
    Element("Row", view, {0.5f, 0.5f}, {0.0f, 300.0f}, {400.0f, 100.0f});
    EXPECT_TRUE(HitNames({540.0f, 960.0f + 300.0f}).empty());
    view->GetComponent<RectTransform>()->sizeDelta = {400.0f, 800.0f};
    EXPECT_EQ(HitNames({540.0f, 960.0f + 300.0f}), (std::vector<std::string>{"Row"}));
}

TEST_F(CanvasTest, AClickIsAPressAndAReleaseOnTheSameInteractableButton) {
    GameObject* root = MakeCanvas();
    scene().CreateObject("EventSystem")->AddComponent<EventSystem>();
    int a = 0, b = 0;
    Button* buttonA = MakeButton("A", root, {0.0f, 300.0f}, &a);
    MakeButton("B", root, {0.0f, -300.0f}, &b);
    // The buttons are 100 high around 1260 and 660, so the point at 960 lies in the gap between
    // them.
    Vec2 onA{540.0f, 1260.0f}, onB{540.0f, 660.0f}, outside{540.0f, 960.0f};

    Press(onA);
    EXPECT_TRUE(buttonA->isPressed());
    EXPECT_EQ(a, 0);  // nothing on the press alone
    Release(onA);
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(buttonA->isPressed());

    Press(onA);
    // Neither button may count this: A did not get the release and B did not get the press.
    Release(onB);  // slid off onto another button
    Press(onA);
    Release(outside);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);

    buttonA->interactable = false;
    Press(onA);
    Release(onA);
    // Switched back on so that only the group on the canvas can stop the next click.
    buttonA->interactable = true;
    // A group acts on everything below it, so the button is blocked although its own flag is true.
    root->AddComponent<CanvasGroup>()->interactable = false;
    Press(onA);
    Release(onA);
    EXPECT_EQ(a, 1);
}

TEST_F(CanvasTest, ACaptionPassesTheTouchToItsButtonAndEventsBubbleUp) {
    GameObject* root = MakeCanvas();
    scene().CreateObject("EventSystem")->AddComponent<EventSystem>();
    int clicks = 0;
    Button* button = MakeButton("Button", root, {0.0f, 0.0f}, &clicks);
    // A child of the button with an image of its own. It takes the hit but has no click handler,
    // so the event has to climb to the parent.
    GameObject* icon = Element("Icon", &button->gameObject(), {0.5f, 0.5f}, {0.0f, 0.0f}, {50.0f, 50.0f});
    Element("Caption", &button->gameObject(), {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 100.0f}, false)
        ->AddComponent<Text>();
    Press({540.0f, 960.0f});
    Release({540.0f, 960.0f});
    // The caption was made later and covers the icon, yet the icon is first in the list because
    // text takes no hits.
    EXPECT_EQ(EventSystem::RaycastAll({540.0f, 960.0f}).front(), icon);  // the icon is hit ...
    EXPECT_EQ(clicks, 1);                                                // ... and its button clicks
}

TEST_F(CanvasTest, TheBoardSeesWhetherThePointerIsOverTheInterface) {
    GameObject* root = MakeCanvas();
    Element("Pill", root, {1.0f, 1.0f}, {-48.0f, -48.0f}, {300.0f, 112.0f});
    Element("Caption", root, {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 100.0f}, false)->AddComponent<Text>();
    // The pill covers 732 to 1032 across and 1760 to 1872 up, so this point is inside it.
    EXPECT_TRUE(EventSystem::IsPointerOverUI({1000.0f, 1850.0f}));
    EXPECT_FALSE(EventSystem::IsPointerOverUI({540.0f, 960.0f}));  // a label takes no touches
    engine->input().QueuePointer({Kind::Press, {1000.0f, 1850.0f}});
    Frames(1);
    // Without an argument the question is about the pointer itself, which the queued press has
    // moved onto the pill.
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
}

TEST_F(CanvasTest, TapElementClicksAShownElementAndRefusesOthers) {
    GameObject* root = MakeCanvas();
    scene().CreateObject("EventSystem")->AddComponent<EventSystem>();
    int clicks = 0, hiddenClicks = 0;
    MakeButton("Go", root, {0.0f, 0.0f}, &clicks);
    // Shares its counter with Under, since neither of the two may ever be clicked.
    MakeButton("Secret", root, {0.0f, 400.0f}, &hiddenClicks)->gameObject().SetActive(false);
    MakeButton("Under", root, {0.0f, -400.0f}, &hiddenClicks);
    // Made after Under and larger than it, so it takes any touch meant for that button. It ends at
    // 760 and leaves Go, which starts at 910, free.
    Element("Cover", root, {0.5f, 0.5f}, {0.0f, -400.0f}, {400.0f, 400.0f});

    EXPECT_TRUE(TapElement(*engine, "Go"));
    // A tap is only queued by the call; the frames let it play out as a press and a release.
    Frames(2);
    EXPECT_EQ(clicks, 1);
    // One is inactive, one is covered, and the last does not exist.
    for (const char* refused : {"Secret", "Under", "Nobody"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(TapElement(*engine, refused));
    }
    // A refused tap must not leave events in the queue either, and these frames would bring them
    // out.
    Frames(2);
    EXPECT_EQ(hiddenClicks, 0);
}

TEST_F(CanvasTest, AnIntegerFieldTakesDigitsAfterAClickAndEndsItsEditOnAPressElsewhere) {
    GameObject* root = MakeCanvas();
    scene().CreateObject("EventSystem")->AddComponent<EventSystem>();
    GameObject* o = Element("Entry", root, {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 120.0f});
    auto* field = o->AddComponent<InputField>();
    field->contentType = InputField::ContentType::IntegerNumber;
    field->characterLimit = 3;
    std::vector<std::string> ended;
    // Collects every call, so the check at the end also shows that the edit ended just once.
    field->onEndEdit.push_back([&](const std::string& text) { ended.push_back(text); });

    field->TypeText("12");
    EXPECT_EQ(field->text, "");  // not focused yet
    Press({540.0f, 960.0f});
    Release({540.0f, 960.0f});
    ASSERT_TRUE(field->isFocused());
    // With a limit of 3, the sign, 1 and 2 fill the field, and the 3 and 4 that follow are
    // dropped.
    field->TypeText("-1a2.34");
    EXPECT_EQ(field->text, "-12");  // the sign leads, letters and the point go, the limit holds
    field->Backspace();
    EXPECT_EQ(field->text, "-1");
    // The field covers 340 to 740 across, so this press misses it. The press alone ends the edit,
    // before any release.
    Press({100.0f, 100.0f});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"-1"}));
}

TEST_F(CanvasTest, ScrollPositionsRunFromOneEndOfTheRangeToTheOther) {
    GameObject* root = MakeCanvas();
    GameObject* view = Element("View", root, {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 400.0f});
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = Element("Content", view, {0.5f, 1.0f}, {0.0f, 0.0f}, {400.0f, 1400.0f});
    // The range is how far the content exceeds the view: 1400 - 400 = 1000 units.
    scroll->content = content->GetComponent<RectTransform>();
    // Top edges together: the content shows its top, the end of the range.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
    // At 0 the content shows its end, with both bottom edges together.
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(content->GetComponent<RectTransform>()->screenRect().y, view->GetComponent<RectTransform>()->screenRect().y,
                1e-3f);
    // A quarter of the range leaves 250 units hidden below the view; reading the position back has
    // to give the same fraction.
    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-4f);
    // Content and view are both 400 wide, so there is nothing to divide by and the answer is a
    // plain 0.
    EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);  // no range across
}

}  // namespace
