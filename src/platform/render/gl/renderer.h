#pragma once
// The GL renderer: draws the scene from Camera::main() each frame and changes nothing in it.
//
// A frame: the light's shadow map (casters only), a soft sky gradient, every mesh shape as one
// instanced draw, the sprites back to front, the particles, lines and labels, and last the
// interface of every canvas in one draw (ui_batch.h). It draws into an offscreen target
// (render_target.h), which Present() puts on the window and ReadPixels() reads back, so
// tests and screenshots see exactly what a player sees. Without multisampling the scene is
// smoothed and the interface drawn where the frame goes: onto the window by Present(), into
// the output by ReadPixels(), the same passes either way.
//
// Needs a current GL 3.3 core (or GLES 3.0) context for its whole life.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl/render_look.h"

namespace engine {
class Camera;
class Scene;
}

namespace engine::gl {

class Program;
struct WorldView;

struct RenderSettings {
    Vec3 lightDirection{-0.45f, 1.0f, -0.55f};  // towards the sun: shadows fall away and to the right
    Color lightColor{1.0f, 0.95f, 0.86f, 1.0f};
    float lightIntensity = 0.85f;
    float ambientIntensity = 0.5f;
    float shadowStrength = 0.62f;  // how dark a full shadow is; casual scenes keep them light
    // -1: 1024 on a GPU; 768 on a software renderer, which rasterises the casters' every
    // texel on the CPU (with one filtered tap the shadows' edges look the same).
    int shadowMapSize = -1;
    // Filtered taps of the shadow map a lit pixel takes. -1: 2 on a GPU; 1 on a software
    // renderer, where each is a large part of every lit pixel's cost.
    int shadowTaps = -1;
    // -1: 4 on a GPU; none on a software renderer, which smooths edges in a pass after the
    // scene instead (render_target.h).
    int msaaSamples = -1;
    // The built-in shapes at reduced detail (MeshDetail::Reduced): 1 yes, 0 no, -1: on a
    // software renderer only (a GPU draws a phone's full-size frame, where the full detail
    // shows).
    int reducedShapes = -1;
    // Background shapes lit at their vertices (a sea plane, which takes no shadow) drawn
    // first instead of last: 1 yes, 0 no, -1: on a software renderer only. It waits for the
    // shadow map's raster at the first draw that samples the map, and sets these up in the
    // meantime; their pixels cost little, and what stands in them is then depth-tested
    // against them (nothing below their surface is shaded). The frame is the same.
    int unshadowedFirst = -1;
    float fogStart = 40.0f, fogEnd = 110.0f;  // from the camera; fades the far ground into the sky
    // Counts the fragments each pass writes (RenderStats::fragments), for the benchmark's
    // overdraw figure; waits for the GPU at the end of every frame. Desktop GL only.
    bool countFragments = false;
    // Where the font's distance field and the icon atlas are kept between runs, so a start
    // reads them instead of baking them (baked_cache.h); empty bakes every time.
    std::string cacheFolder;
};

// The passes of a frame, as its fragments are counted.
enum class RenderPass { Shadow, Opaque, Sky, Blended, Smoothing, Interface, Count };
inline constexpr const char* kRenderPassNames[] = {"shadow map", "opaque", "sky", "blended", "smoothing", "interface"};

struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;
    int sprites = 0;
    int shadowCasters = 0;
    int particles = 0;
    int uiQuads = 0;
    int shadowTexels = 0;  // the side of the shadow map's corner the board needed
    int triangles = 0;        // of the shapes drawn into the scene, before culling
    int shadowTriangles = 0;  // of the casters drawn into the shadow map, before culling
    // Fragments each pass wrote (samples with multisampling), when counted.
    std::array<std::uint64_t, static_cast<std::size_t>(RenderPass::Count)> fragments{};
};

class Renderer {
public:
    // The look is the game's own shapes, paint, icons and marks (render_look.h).
    explicit Renderer(RenderSettings settings = {}, RenderLook look = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds the shaders, the shapes, the shadow map and the font atlas; on failure `error`
    // says what went wrong and the renderer must not be used.
    bool Init(std::string& error);

    // Draws a frame of the given size. The size should be the engine input's screen size,
    // which the camera's projection and pointer rays use. Without a main camera the frame is
    // a plain dark blue. `seconds` is the time the look's surfaces move by (u_time).
    void Render(const Scene& scene, int width, int height, double seconds);
    // Puts the last frame onto the current window framebuffer.
    void Present(int framebufferWidth, int framebufferHeight);
    // The last frame as RGBA rows, top row first.
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);

    int lastDrawCalls() const { return _stats.drawCalls; }
    const RenderStats& lastStats() const { return _stats; }
    RenderSettings& settings() { return _settings; }
    const std::string& fontPath() const;
    // The samples the last frame was drawn with (0: single, smoothed after).
    int msaaSamples() const;

    struct Gpu;  // the GL resources, known inside the renderer only (renderer_gpu.h)

private:
    void DrawWorld(const Scene& scene, const Camera& camera, double seconds);
    void DrawShadowCasters(const WorldView& view);
    void SetLighting(Program& program, const WorldView& view);
    void DrawOpaque(const WorldView& view);
    void DrawSky(const WorldView& view);
    void DrawBlended(const WorldView& view);
    void DrawParticles(const Mat4& viewProj, const Vec3& right, const Vec3& up);
    // Draws the collected interface from the frame's first quad on (what a screen cover hides
    // is skipped) into the bound framebuffer.
    void DrawInterface();
    void Smooth(bool depth);
    void ClearPlain();
    void RestoreState();
    // Single-sample: the smoothed scene and the interface into the bound framebuffer (`depth`:
    // it has a depth buffer the smoothing may use), and into the output once a frame (for
    // ReadPixels, a scaled window, counted frames).
    void Compose(bool depth);
    void ComposeOutput();

    RenderSettings _settings;
    RenderLook _look;
    RenderStats _stats;
    std::unique_ptr<Gpu> _gpu;
};

}  // namespace engine::gl
