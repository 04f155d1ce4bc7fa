#pragma once
// A hidden window and a renderer with the harbour's look, shared by every test of a binary
// (a second window on the virtual display is where a run can fail), and the frame readers
// the drawing tests check pixels with. CTest runs these binaries under xvfb-run; without a
// display the tests skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "look/harbour_look.h"
#include "platform/core/math.h"
#include "platform/render/camera.h"
#include "platform/render/gl/image_io.h"
#include "platform/render/gl/renderer.h"
#include "platform/window/window.h"
#include "support/engine_fixture.h"

namespace testing_support {

inline constexpr int kWindowWidth = 540, kWindowHeight = 960;

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator<(const Rgb& a, const Rgb& b) { return std::tie(a.r, a.g, a.b) < std::tie(b.r, b.g, b.b); }
};

inline float Brightness(const Rgb& p) { return (static_cast<float>(p.r) + static_cast<float>(p.g) + static_cast<float>(p.b)) / 3.0f; }

inline float Distance(const Rgb& a, const engine::Color& c) {
    float dr = static_cast<float>(a.r) - c.r * 255.0f, dg = static_cast<float>(a.g) - c.g * 255.0f,
          db = static_cast<float>(a.b) - c.b * 255.0f;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// Which of the candidates a lit pixel shows, by hue and saturation: light and shade change
// how bright a thing is but not which colour it is.
inline int NearestHue(const Rgb& p, const std::vector<engine::Color>& candidates) {
    engine::Vec3 q = glm::normalize(engine::Vec3(p.r, p.g, p.b) + engine::Vec3(1.0f));
    int best = -1;
    float bestDistance = 1e9f;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const engine::Color& c = candidates[i];
        float d = glm::distance(q, glm::normalize(engine::Vec3(c.r, c.g, c.b) * 255.0f + engine::Vec3(1.0f)));
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

struct Frame {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;

    // Screen points are bottom-up; the frame's rows run top-down.
    Rgb At(engine::Vec2 p) const {
        int x = std::clamp(static_cast<int>(p.x), 0, width - 1), y = std::clamp(static_cast<int>(p.y), 0, height - 1);
        std::size_t i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    Rgb At(int x, int yUp) const { return At(engine::Vec2(static_cast<float>(x), static_cast<float>(yUp))); }
    // Every 3rd pixel of a screen rectangle.
    std::vector<Rgb> In(const engine::Rect& r) const {
        std::vector<Rgb> out;
        for (float y = r.y; y < r.y + r.height; y += 3.0f) {
            for (float x = r.x; x < r.x + r.width; x += 3.0f) out.push_back(At(engine::Vec2(x, y)));
        }
        return out;
    }
    float Share(const engine::Rect& r, const std::function<bool(const Rgb&)>& test) const {
        std::vector<Rgb> pixels = In(r);
        if (pixels.empty()) return 0.0f;
        return static_cast<float>(std::count_if(pixels.begin(), pixels.end(), test)) / static_cast<float>(pixels.size());
    }
    float MeanDifference(const Frame& other, const engine::Rect& r) const {
        std::vector<Rgb> a = In(r), b = other.In(r);
        float sum = 0.0f;
        for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(Brightness(a[i]) - Brightness(b[i]));
        return a.empty() ? 0.0f : sum / static_cast<float>(a.size());
    }
};

class WindowRenderTest : public EngineTest {
protected:
    static void SetUpTestSuite() {
        if (!HasDisplay() || window) return;
        engine::WindowOptions options;
        options.width = kWindowWidth;
        options.height = kWindowHeight;
        options.visible = false;
        window = engine::Window::Create(options, setupError).release();
        if (!window) return;
        renderer = new engine::gl::Renderer({}, quayside::look::HarbourLook());
        if (!renderer->Init(setupError)) {
            delete renderer;
            renderer = nullptr;
        }
    }
    static bool HasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

    void SetUp() override {
        if (!HasDisplay()) GTEST_SKIP() << "no display; CTest runs this binary under xvfb-run";
        ASSERT_TRUE(window && renderer) << setupError;
        window->MakeCurrent();
        engine->input().SetScreenSize(kWindowWidth, kWindowHeight);
    }

    // A frame of the scene, saved under the build's screenshots/ folder when named.
    Frame Draw(const std::string& screenshotName = "", int width = kWindowWidth, int height = kWindowHeight) {
        renderer->Render(scene(), width, height, clock().unscaledTime);
        Frame f;
        EXPECT_TRUE(renderer->ReadPixels(f.rgba, f.width, f.height));
        if (!screenshotName.empty()) {
            engine::gl::WritePng(std::string(QUAYSIDE_SCREENSHOT_DIR) + "/" + screenshotName + ".png", f.rgba, f.width, f.height);
        }
        return f;
    }

    engine::Vec2 ScreenOf(const engine::Vec3& world) { return engine::Vec2(engine::Camera::main()->WorldToScreenPoint(world)); }

    static inline engine::Window* window = nullptr;
    static inline engine::gl::Renderer* renderer = nullptr;
    static inline std::string setupError;
};

}  // namespace testing_support
