// The shadow map's box: it must hold the whole board the camera sees, or shadows vanish at
// the screen's edges, and it must not swim as the camera eases about.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/gl/shadow_fit.h"

namespace {

using namespace engine;
using namespace engine::gl;

// The game's camera: above and behind the board, pitched down, portrait.
Mat4 HarbourCamera(const Vec3& eye) {
    Mat4 view = glm::lookAtLH(eye, eye + Vec3(0.0f, -0.88f, 0.47f), Vec3(0.0f, 1.0f, 0.0f));
    return glm::perspectiveLH_NO(glm::radians(54.0f), 540.0f / 960.0f, 0.3f, 1000.0f) * view;
}

Vec3 ToClip(const Mat4& m, const Vec3& p) {
    Vec4 c = m * Vec4(p, 1.0f);
    return Vec3(c) / c.w;
}

TEST(ShadowFit, HoldsEverythingTheCameraSeesOnTheGround) {
    Mat4 camera = HarbourCamera({0.0f, 14.0f, -7.0f});
    Mat4 inverse = glm::inverse(camera);
    ShadowFit fit = FitShadow(camera, {-0.38f, 1.0f, -0.5f}, {});
    // Points on the ground seen at the screen's edges and centre, and a tall caster above them.
    int checked = 0;
    for (float x : {-1.0f, 0.0f, 1.0f}) {
        for (float y : {-1.0f, 0.0f, 1.0f}) {
            Vec4 nearPoint = inverse * Vec4(x, y, -1.0f, 1.0f), farPoint = inverse * Vec4(x, y, 1.0f, 1.0f);
            Vec3 a = Vec3(nearPoint) / nearPoint.w, b = Vec3(farPoint) / farPoint.w;
            float t = (0.0f - a.y) / (b.y - a.y);
            if (t <= 0.0f || t >= 1.0f) continue;
            Vec3 ground = a + (b - a) * t;
            for (float height : {0.0f, 2.5f}) {
                Vec3 c = ToClip(fit.viewProj, ground + Vec3(0.0f, height, 0.0f));
                EXPECT_TRUE(glm::all(glm::lessThan(glm::abs(c), Vec3(1.0f)))) << x << "," << y << " h" << height;
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 18);
    // Nearer the light means nearer in the map, which is what the depth comparison assumes.
    EXPECT_LT(ToClip(fit.viewProj, {0.0f, 2.0f, 0.0f}).z, ToClip(fit.viewProj, {0.0f, 0.0f, 0.0f}).z);
    // The map is spent on the harbour, not the horizon: a few centimetres per texel at most.
    EXPECT_LT(fit.worldPerTexel, 0.03f);
}

TEST(ShadowFit, SmallCameraMovesShiftTheMapByWholeTexels) {
    ShadowFit a = FitShadow(HarbourCamera({0.0f, 14.0f, -7.0f}), {-0.38f, 1.0f, -0.5f}, {});
    ShadowFit b = FitShadow(HarbourCamera({0.013f, 14.0f, -7.0f}), {-0.38f, 1.0f, -0.5f}, {});
    ASSERT_FLOAT_EQ(a.worldPerTexel, b.worldPerTexel);
    // A world point lands on the same place within its texel in both maps.
    Vec3 p{1.3f, 0.0f, 2.7f};
    float texels = 2048.0f * 0.5f;
    Vec3 ca = ToClip(a.viewProj, p) * texels, cb = ToClip(b.viewProj, p) * texels;
    float fa = ca.x - std::floor(ca.x), fb = cb.x - std::floor(cb.x);
    EXPECT_NEAR(fa, fb, 0.02f);
}

TEST(ShadowFit, LookingAtTheSkyStillGivesAUsableBox) {
    Mat4 view = glm::lookAtLH(Vec3(0.0f, 5.0f, 0.0f), Vec3(0.0f, 10.0f, 1.0f), Vec3(0.0f, 1.0f, 0.0f));
    Mat4 camera = glm::perspectiveLH_NO(glm::radians(30.0f), 0.56f, 0.3f, 1000.0f) * view;
    ShadowFit fit = FitShadow(camera, {0.0f, 1.0f, 0.0f}, {});
    EXPECT_FALSE(glm::any(glm::isnan(fit.viewProj[0])));
    EXPECT_GT(fit.worldPerTexel, 0.0f);
}

}  // namespace
