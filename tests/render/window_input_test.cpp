// The pointer's journey from the window to the engine: GLFW reports window units from the
// top left; the engine wants framebuffer pixels from the bottom left.
#include <gtest/gtest.h>

#include "platform/window/window.h"

namespace {

using engine::CursorToScreen;
using engine::Vec2;

TEST(CursorToScreen, FlipsYToTheBottomLeftOrigin) {
    EXPECT_EQ(CursorToScreen(0.0, 0.0, 540, 960, 540, 960), Vec2(0.0f, 960.0f));
    EXPECT_EQ(CursorToScreen(540.0, 960.0, 540, 960, 540, 960), Vec2(540.0f, 0.0f));
    EXPECT_EQ(CursorToScreen(100.5, 200.0, 540, 960, 540, 960), Vec2(100.5f, 760.0f));
}

TEST(CursorToScreen, ScalesWindowUnitsToFramebufferPixels) {
    // A 2x display: the window is 540 x 960 units, the framebuffer 1080 x 1920 pixels.
    EXPECT_EQ(CursorToScreen(270.0, 480.0, 540, 960, 1080, 1920), Vec2(540.0f, 960.0f));
    EXPECT_EQ(CursorToScreen(10.0, 10.0, 540, 960, 1080, 1920), Vec2(20.0f, 1900.0f));
    // Unequal scales (a fractional, per-axis rounding) are honoured per axis.
    EXPECT_EQ(CursorToScreen(100.0, 100.0, 200, 400, 300, 400), Vec2(150.0f, 300.0f));
    // A zero-sized window (minimised) must not divide by zero.
    Vec2 p = CursorToScreen(5.0, 5.0, 0, 0, 0, 0);
    EXPECT_FALSE(glm::any(glm::isnan(p)));
}

}  // namespace
