/*
 * Queues pointer and key events and reads back the state that each Poll leaves. A poll goes no
 * further than one button edge, so a fast click still shows as down in one frame and up in the
 * next.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

namespace {
using namespace engine;
using Kind = PointerEvent::Kind;

TEST(Input, APressAndReleaseQueuedTogetherSpanTwoFrames) {
    Input input;
    input.QueuePointer({Kind::Press, {10, 20}});
    input.QueuePointer({Kind::Release, {30, 40}});
    input.Poll();
    EXPECT_TRUE(input.GetMouseButtonDown());
    EXPECT_TRUE(input.GetMouseButton());
    EXPECT_FALSE(input.GetMouseButtonUp());
    // The position is still that of the press; the release and its position wait for the next
    // poll.
    EXPECT_EQ(input.mousePosition(), Vec2(10, 20));
    input.Poll();
    EXPECT_FALSE(input.GetMouseButtonDown());
    EXPECT_TRUE(input.GetMouseButtonUp());
    EXPECT_FALSE(input.GetMouseButton());
    EXPECT_EQ(input.mousePosition(), Vec2(30, 40));
    input.Poll();
    EXPECT_FALSE(input.GetMouseButtonUp());
}

TEST(Input, MovesApplyUntilTheNextEdge) {
    Input input;
    input.QueuePointer({Kind::Press, {0, 0}});
    input.Poll();
    input.QueuePointer({Kind::Move, {5, 5}});
    input.QueuePointer({Kind::Move, {6, 7}});
    input.Poll();
    // Both moves are taken in one poll and the last one wins.
    EXPECT_EQ(input.mousePosition(), Vec2(6, 7));
    EXPECT_TRUE(input.GetMouseButton());
    EXPECT_FALSE(input.GetMouseButtonDown());
}

TEST(Input, AReleaseWithoutAPressIsNoEdgeAndAMissedReleaseIsClosed) {
    Input input;
    input.QueuePointer({Kind::Release, {0, 0}});
    input.Poll();
    EXPECT_FALSE(input.GetMouseButtonUp());
    input.QueuePointer({Kind::Press, {0, 0}});
    input.Poll();
    // A second press while the button is held first shows as a release, and the press itself
    // follows one poll later, so downs and ups stay paired.
    input.QueuePointer({Kind::Press, {1, 1}});  // the backend lost the release
    input.Poll();
    EXPECT_TRUE(input.GetMouseButtonUp());
    input.Poll();
    EXPECT_TRUE(input.GetMouseButtonDown());
}

TEST(Input, KeysLastOneFrame) {
    Input input;
    input.QueueKey(Key::C);
    input.Poll();
    EXPECT_TRUE(input.GetKeyDown(Key::C));
    EXPECT_FALSE(input.GetKeyDown(Key::Space));
    input.Poll();
    EXPECT_FALSE(input.GetKeyDown(Key::C));
}

}  // namespace
