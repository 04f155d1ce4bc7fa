/*
 * Checks the general helpers: shuffling, drawing integers with a given sum, finding the object
 * closest to the camera, and centring a row in a scroll list. The random helpers draw from the
 * engine's shared generator, so tests that compare draws or sweep many cases seed it first. The
 * scroll tests share a fixture of fixed sizes, which lets positions be worked out by hand;
 * scrolling runs over time, so they start it, let seconds pass and then read the position.
 */
#include "util/extensions.h"

#include <algorithm>
#include <numeric>

#include <stdexcept>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "support/engine_fixture.h"

namespace {
using namespace quayside;
using testing_support::EngineTest;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

using ExtensionsTest = EngineTest;

TEST_F(ExtensionsTest, ShuffleKeepsTheElementsAndTriesEveryOrder) {
    std::vector<int> none;
    std::vector<int> one{7};
    // Sizes 0 and 1 leave nothing to swap and must neither read outside the vector nor change it.
    Extensions::Shuffle(none);
    Extensions::Shuffle(one);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(one, std::vector<int>{7});

    // With a fair shuffle the count has a standard deviation of sqrt(2000 * 0.25), about 22, so a
    // margin of 120 is more than five deviations: it tolerates chance and still catches a shuffle
    // that favours one order.
    int swapped = 0;
    for (int i = 0; i < 2000; ++i) {
        std::vector<int> pair{1, 2};
        Extensions::Shuffle(pair);
        if (pair == std::vector<int>{2, 1}) ++swapped;
    }
    EXPECT_NEAR(swapped, 1000, 120);  // equal chance either way

    std::vector<int> many(20);
    std::iota(many.begin(), many.end(), 0);
    std::vector<int> shuffled = many;
    Extensions::Shuffle(shuffled);
    // Could fail by chance in one of 20! orders, which is small enough to ignore. Sorting
    // afterwards brings back the start order and so proves that nothing was lost or doubled.
    EXPECT_NE(shuffled, many);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, many);
}

TEST_F(ExtensionsTest, ShuffleTReturnsAShuffledCopyAndLeavesTheInput) {
    const std::vector<std::string> words{"quay", "boat", "cube", "line", "road", "seat"};
    std::vector<std::string> copy = Extensions::ShuffleT(words);
    EXPECT_EQ(words, (std::vector<std::string>{"quay", "boat", "cube", "line", "road", "seat"}));
    // Compares contents without asking for a changed order, since six words keep their order once
    // in 720 fair shuffles.
    EXPECT_TRUE(std::is_permutation(copy.begin(), copy.end(), words.begin(), words.end()));
    EXPECT_TRUE(Extensions::ShuffleT(std::vector<int>{}).empty());
}

struct SumCase {
    int amount;
    int sum;
};

class RandomSumTest : public EngineTest, public testing::WithParamInterface<SumCase> {};

TEST_P(RandomSumTest, NumbersAddUpToTheSumAndComeBackNearlySorted) {
    const SumCase& c = GetParam();
    // Twenty fixed seeds cover cases that need different corrections and still repeat exactly; the
    // trace names the seed when a check fails.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        std::vector<int> numbers = Extensions::GenerateRandomNumbersWithSpecifiedSum(c.amount, c.sum);
        ASSERT_EQ(static_cast<int>(numbers.size()), c.amount);
        EXPECT_EQ(std::accumulate(numbers.begin(), numbers.end(), 0), c.sum);
        // Adjusted: ascending apart from the element changed last (the last or the first).
        bool restAscending = std::is_sorted(numbers.begin(), numbers.end() - 1) ||
                             std::is_sorted(numbers.begin() + 1, numbers.end());
        // The helper sorts the draws and then corrects one element, the last when lowering or the
        // first when raising. Leaving out that one element, the rest must still ascend, so one of
        // the two ranges passes.
        EXPECT_TRUE(restAscending);
    }
}

// Draws start at 2, so three of them make at least 6 and have to come down to reach 3, just as two
// have to reach 0. Five draws below ten make at most 45 and have to go up to reach 60. The single
// number must become the sum itself.
INSTANTIATE_TEST_SUITE_P(Sums, RandomSumTest,
                         testing::Values(SumCase{3, 3},     // below any draw: the largest lowered step by step
                                         SumCase{5, 60},    // above any draw: the smallest raised
                                         SumCase{1, 7}, SumCase{2, 0}));

TEST_F(ExtensionsTest, DrawsThatAlreadyMatchComeBackInDrawOrder) {
    engine::Random::InitState(99);
    std::vector<int> drawn;
    // Repeats the helper's own draws: same seed, same bounds, same number of calls. A change to
    // the bounds or the order of drawing inside the helper breaks this test and has to be mirrored
    // here.
    for (int i = 0; i < 4; ++i) drawn.push_back(engine::Random::Range(2, 9));
    int sum = std::accumulate(drawn.begin(), drawn.end(), 0);
    engine::Random::InitState(99);
    // The sum already fits, so the draws are returned untouched. Sorting them before the check for
    // a match would change the order and fail here.
    EXPECT_EQ(Extensions::GenerateRandomNumbersWithSpecifiedSum(4, sum), drawn);
}

TEST_F(ExtensionsTest, FourNumbersToTwentyStayIntegersInReach) {
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        engine::Random::InitState(seed);
        // Four numbers with a sum of 20 average 5, the middle of the range from 2 to 8, so the
        // correction has room to work without leaving it.
        std::vector<int> numbers = Extensions::GenerateRandomNumbersWithSpecifiedSum(4, 20);
        EXPECT_EQ(std::accumulate(numbers.begin(), numbers.end(), 0), 20);
        for (int n : numbers) {
            EXPECT_GE(n, 2);
            EXPECT_LE(n, 8);
        }
    }
}

TEST_F(ExtensionsTest, AFarTargetDrivesNumbersBelowTheDrawRange) {
    std::vector<int> numbers = Extensions::GenerateRandomNumbersWithSpecifiedSum(3, 3);
    // Needs no seed: three numbers of 2 or more add up to at least 6, so a sum of 3 forces one
    // below 2 whatever was drawn.
    EXPECT_LT(*std::min_element(numbers.begin(), numbers.end()), 2);
}

TEST_F(ExtensionsTest, NoNumbersCanOnlyMakeNothing) {
    // An empty list has the sum 0, so this request can be met; no numbers with a sum of 5 cannot,
    // and neither can a negative amount.
    EXPECT_TRUE(Extensions::GenerateRandomNumbersWithSpecifiedSum(0, 0).empty());
    EXPECT_THROW(Extensions::GenerateRandomNumbersWithSpecifiedSum(0, 5), engine::Error);
    EXPECT_THROW(Extensions::GenerateRandomNumbersWithSpecifiedSum(-2, 5), engine::Error);
}

TEST_F(ExtensionsTest, TheLoggerWritesNothing) {
    // Covers both a text and a number, and an error as well as a plain message: none of them may
    // reach the log.
    Extensions::Logger("Money", LogTypes::LOG);
    Extensions::Logger(42.5f, LogTypes::ERROR);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ExtensionsTest, TheClosestToTheCameraWinsAndTheEarlierOfEqualOnes) {
    GameObject* eye = scene().CreateObject("Camera");
    // The helper is given no camera and works from the one marked as main, so the mark is needed
    // here.
    eye->AddComponent<engine::Camera>()->isMain = true;
    eye->localPosition = {0.0f, 0.0f, -10.0f};
    auto at = [&](const char* name, Vec3 position) {
        GameObject* o = scene().CreateObject(name);
        o->localPosition = position;
        return o;
    };
    // Seen from z = -10, this one is 20 away, while the two side objects are sqrt(3 * 3 + 4 * 4) =
    // 5 away. The equal pair is passed in both orders, so the winner shows that a tie goes to the
    // earlier entry.
    GameObject* far = at("far", {0.0f, 0.0f, 10.0f});
    GameObject* left = at("left", {-3.0f, 0.0f, -6.0f});
    GameObject* right = at("right", {3.0f, 0.0f, -6.0f});
    EXPECT_EQ(Extensions::GetClosestCollectableToCamera({far, left, right}), left);
    EXPECT_EQ(Extensions::GetClosestCollectableToCamera({far, right, left}), right);
    EXPECT_EQ(Extensions::GetClosestCollectableToCamera({far}), far);
    EXPECT_EQ(Extensions::GetClosestCollectableToCamera({}), nullptr);
}

// A 400 x 600 list in the middle of a 1080 x 1920 screen, holding nine rows of 200 pinned
// from the top of a 400 x 1800 content, scrolled to the top.
class ScrollListTest : public EngineTest {
protected:
    ScrollListTest() {
        engine->input().SetScreenSize(1080, 1920);
        GameObject* canvas = scene().CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        GameObject* list = Element("List", canvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 600.0f});
        scroll = list->AddComponent<engine::ScrollRect>();
        GameObject* content = Element("Content", list, {0.5f, 1.0f}, {0.0f, 0.0f}, {400.0f, 1800.0f});
        scroll->content = content->GetComponent<engine::RectTransform>();
        for (int i = 0; i < 9; ++i) {
            GameObject* row = Element("Row", content, {0.5f, 1.0f}, {0.0f, -100.0f - 200.0f * i}, {400.0f, 200.0f});
            // With the pivot in the middle, the offset is the row's centre: row 0 covers 0 to -200
            // and row 4 is centred at -900, half of the content's 1800.
            row->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.5f};
            rows.push_back(row->GetComponent<engine::RectTransform>());
        }
    }
    GameObject* Element(const char* name, GameObject* parent, engine::Vec2 anchor, engine::Vec2 at, engine::Vec2 size) {
        GameObject* object = scene().CreateObject(name, parent);
        object->AddComponent<engine::RectTransform>()->Place(anchor, at, size);
        return object;
    }
    // Both centres are read in screen coordinates, so a row and the view can be compared although
    // they have different parents.
    float ViewCentreY() { return scroll->view()->screenRect().center().y; }
    float RowCentreY(int i) { return rows[static_cast<std::size_t>(i)]->screenRect().center().y; }

    // These pointers do not own anything; the objects belong to the fixture's scene.
    engine::ScrollRect* scroll = nullptr;
    std::vector<engine::RectTransform*> rows;
};

TEST_F(ScrollListTest, ARowIsBroughtToTheMiddleOfTheView) {
    ASSERT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-5f);
    // Row 4 lies 900 below the content's top, and half the view is 300, so the content has to move
    // by 600 of its range of 1200. Positions run from 1 at the top to 0 at the bottom, and this is
    // 0.5.
    Extensions::ScrollToCenter(*scroll, *rows[4], RectAxis::Vertical);
    Seconds(0.1);
    EXPECT_GT(scroll->verticalNormalizedPosition(), 0.5f);  // on its way
    Seconds(0.2);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
    EXPECT_NEAR(RowCentreY(4), ViewCentreY(), 0.05f);
}

TEST_F(ScrollListTest, RowsNearTheEndsStopAtTheScrollRange) {
    // Centring the last row would need a shift of 1700 - 300 = 1400, more than the 1200 available,
    // so it stops at 0. The first row would need -200 and stops at 1.
    Extensions::ScrollToCenter(*scroll, *rows[8], RectAxis::Vertical);
    Seconds(0.3);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-5f);
    Extensions::ScrollToCenter(*scroll, *rows[0], RectAxis::Vertical);
    Seconds(0.3);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-5f);
}

TEST_F(ScrollListTest, ACentredRowStaysWhereItIs) {
    scroll->SetVerticalNormalizedPosition(0.5f);
    float before = RowCentreY(4);
    Extensions::ScrollToCenter(*scroll, *rows[4], RectAxis::Vertical);
    Seconds(0.3);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-5f);
    EXPECT_NEAR(RowCentreY(4), before, 1e-3f);
}

TEST_F(ScrollListTest, ContentThatFitsTheViewNeverMoves) {
    // As wide as the view: no horizontal range, the share divides by zero.
    EXPECT_FALSE(std::isfinite(Extensions::NormalizeScrollDistance(*scroll, 0, 0.0f)));
    float before = rows[0]->screenRect().center().x;
    // The share for this axis is not a finite number. It must not reach the content's position, or
    // the rows would end up nowhere; hence the exact comparison.
    Extensions::ScrollToCenter(*scroll, *rows[0], RectAxis::Horizontal);
    Seconds(0.3);
    EXPECT_EQ(rows[0]->screenRect().center().x, before);
}

TEST_F(ScrollListTest, DistancesAreSharesOfTheScrollRange) {
    EXPECT_NEAR(Extensions::NormalizeScrollDistance(*scroll, 1, 300.0f), 0.25f, 1e-5f);  // of 1800 - 600
    EXPECT_FALSE(std::isfinite(Extensions::NormalizeScrollDistance(*scroll, 2, 1.0f)));  // flat content
    // Caught by hand instead of with a throw macro because the message is checked too; FAIL
    // reports the case in which nothing is thrown.
    try {
        Extensions::NormalizeScrollDistance(*scroll, 3, 1.0f);
        FAIL() << "axis 3 must throw";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Invalid Vector3 index!");
    }
}

TEST_F(ScrollListTest, BoundsAreTakenInTheTargetsLocalUnits) {
    // A missing source is allowed and gives bounds of zero size at the origin.
    Bounds none = Extensions::TransformBoundsTo(nullptr, *scroll->view());
    EXPECT_EQ(none.center, Vec3(0.0f));
    EXPECT_EQ(none.extents, Vec3(0.0f));
    Bounds row = Extensions::TransformBoundsTo(rows[1], *scroll->view());
    EXPECT_NEAR(row.center.x, 0.0f, 1e-4f);
    EXPECT_NEAR(row.center.y, 0.0f, 1e-4f);  // the second row: 300 below the top, the view's middle
    // Extents are half sizes: the row of 400 by 200 gives 200 and 100, and a flat element has no
    // depth.
    EXPECT_NEAR(row.extents.x, 200.0f, 1e-4f);
    EXPECT_NEAR(row.extents.y, 100.0f, 1e-4f);
    EXPECT_EQ(row.extents.z, 0.0f);
}

TEST_F(ScrollListTest, ThePointerIsOverTheInterfaceOnlyAboveAHitElement) {
    GameObject* button = Element("Button", rows[0]->gameObjectRef().Get(), {0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 100.0f});
    // The image gives the button something that a pointer can hit; the rows themselves have just a
    // transform.
    button->AddComponent<engine::Image>();
    // A queued event takes effect when a frame processes it, so the pointer is moved and a frame
    // is run together.
    auto pointAt = [&](Vec2 screen) {
        engine->input().QueuePointer({engine::PointerEvent::Kind::Move, screen});
        Frames(1);
    };
    pointAt(rows[0]->screenRect().center());
    EXPECT_TRUE(Extensions::IsPointerOverUIObject());
    // This corner of the screen lies outside the list, which takes up 400 x 600 in the middle, so
    // there is no element to hit.
    pointAt({20.0f, 20.0f});
    EXPECT_FALSE(Extensions::IsPointerOverUIObject());
}

}  // namespace
