// Lines and labels as triangles: a line strip keeps its width and faces the camera; a label
// lies in the camera's plane at its world position and scales with its line height.
#include <gtest/gtest.h>

#include "platform/render/gl/overlay.h"

namespace {

using namespace engine;
using namespace engine::gl;

ViewAxes LookingDown() {
    ViewAxes view;
    view.position = {0.0f, 10.0f, 0.0f};
    view.forward = {0.0f, -1.0f, 0.0f};
    view.up = {0.0f, 0.0f, 1.0f};
    view.right = {1.0f, 0.0f, 0.0f};
    return view;
}

TEST(Overlay, LineStripsKeepTheirWidthAndFaceTheCamera) {
    LineItem line{{{-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, 0.2f, Color::Red()};
    std::vector<OverlayVertex> out;
    AppendLine(line, LookingDown(), out);
    ASSERT_EQ(out.size(), 12u);  // two segments, two triangles each
    for (std::size_t t = 0; t < out.size(); t += 3) {
        Vec3 n = glm::cross(out[t + 1].position - out[t].position, out[t + 2].position - out[t].position);
        EXPECT_NEAR(std::abs(glm::normalize(n).y), 1.0f, 1e-4f) << "the strip lies flat, facing the camera above";
    }
    // The first segment runs along x: at its start the edges sit half the width either side.
    EXPECT_NEAR(out[0].position.z, -0.1f, 1e-4f);
    EXPECT_NEAR(out[5].position.z, 0.1f, 1e-4f);
    // At the right-angle joint both segments keep their width: the corner is mitred.
    Vec3 joint = out[2].position;
    EXPECT_NEAR(std::abs(joint.z), 0.1f, 1e-4f);
    EXPECT_NEAR(std::abs(joint.x), 0.1f, 1e-4f);
    EXPECT_EQ(out[0].color, Vec4(1.0f, 0.0f, 0.0f, 1.0f));
}

TEST(Overlay, RepeatedPointsAndZeroWidthAddNothingBroken) {
    std::vector<OverlayVertex> out;
    AppendLine({{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, 0.1f, Color::White()}, LookingDown(), out);
    EXPECT_EQ(out.size(), 6u);
    for (const auto& v : out) ASSERT_FALSE(glm::any(glm::isnan(v.position)));
    out.clear();
    AppendLine({{{0, 0, 0}, {1, 0, 0}}, 0.0f, Color::White()}, LookingDown(), out);
    EXPECT_TRUE(out.empty());
}

TEST(Overlay, LabelsLieInTheCameraPlaneAtTheirPosition) {
    FontAtlas font;
    if (!font.Load(FontAtlas::DefaultFontPaths())) GTEST_SKIP() << "no label font installed";
    ViewAxes view = LookingDown();
    TextItem label{"42", {3.0f, 1.0f, 2.0f}, 0.5f, Color::White()};
    std::vector<OverlayVertex> out;
    AppendText(label, font, view, out);
    ASSERT_EQ(out.size(), 12u);
    Vec3 lo(1e9f), hi(-1e9f);
    for (const auto& v : out) {
        EXPECT_FLOAT_EQ(v.position.y, 1.0f);  // perpendicular to the view direction
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    EXPECT_NEAR(0.5f * (lo.x + hi.x), 3.0f, 0.05f);
    EXPECT_NEAR(0.5f * (lo.z + hi.z), 2.0f, 0.12f);
    EXPECT_LT(hi.z - lo.z, 0.5f);  // no taller than a line
    EXPECT_GT(hi.z - lo.z, 0.25f);
}

}  // namespace
