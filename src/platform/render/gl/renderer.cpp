#include "platform/render/gl/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/gl/renderer_gpu.h"
#include "platform/render/gl/shadow_fit.h"

namespace engine::gl {

void Renderer::Render(const Scene& scene, int width, int height, double seconds) {
    _stats = {};
    if (!_gpu || width <= 0 || height <= 0) return;
    Gpu& gpu = *_gpu;
    gpu.frame = {};
    if (!gpu.target.Ensure(width, height, gpu.samples)) return;
    gpu.counter.Enable(_settings.countFragments);
    // The icons are painted before the frame starts, since painting takes the framebuffer.
    gpu.icons.Ensure(height);

    // The interface first: a cover over the whole screen (the loading cover) hides the scene
    // and the interface beneath, so neither is drawn. The scene is still drawn once under the
    // cover, on the second frame, so a software renderer compiles its programs while the cover
    // shows rather than on the first frame or when the cover lifts.
    const Input& input = scene.engine().input();
    UiFrameInput frame{input.mousePosition(), input.GetMouseButton(), seconds};
    gpu.interface.Clear();
    CollectInterface(scene, gpu.hasFont ? &gpu.font : nullptr, frame, gpu.interface);
    int cover = LastScreenCover(gpu.interface, static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight()));
    const Camera* camera = MainCamera(scene);
    bool drawWorld = camera && (cover < 0 || (!gpu.worldDrawn && gpu.framesRendered > 0));
    ++gpu.framesRendered;
    gpu.frame = {true, drawWorld, std::max(cover, 0), Vec2(static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())), false};
    std::size_t quads = gpu.interface.quadCount();
    _stats.uiQuads = static_cast<int>(quads - std::min(quads, static_cast<std::size_t>(gpu.frame.firstQuad)));
    _stats.drawCalls += _stats.uiQuads > 0;
    gpu.target.BindScene();
    glDepthMask(GL_TRUE);
    if (drawWorld) {
        DrawWorld(scene, *camera, seconds);
        gpu.worldDrawn = true;
    }
    if (gpu.target.multisampled()) {
        if (!drawWorld) ClearPlain();
        gpu.counter.Begin(RenderPass::Interface);
        DrawInterface();
        gpu.counter.End();
        gpu.target.Resolve();
    } else {
        _stats.drawCalls += drawWorld;  // the smoothing pass, drawn where the frame is shown
        // Counted frames are composed at once, so their last passes count too.
        if (_settings.countFragments) ComposeOutput();
    }
    gpu.counter.Collect(_stats.fragments);
    RestoreState();
}

// A plain frame (no world: the loading cover) has no edges to smooth.
void Renderer::ClearPlain() {
    glClearColor(0.08f, 0.12f, 0.22f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::RestoreState() {
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The single-sample path: the scene's edges smoothed into the bound framebuffer, under the
// interface, whose own edges are smooth already; the window's framebuffer or the output,
// each a full-screen pass, so the frame is not smoothed into the output and then copied.
void Renderer::Compose(bool depth) {
    Gpu& gpu = *_gpu;
    if (gpu.frame.world) {
        gpu.counter.Begin(RenderPass::Smoothing);
        Smooth(depth);
    } else {
        ClearPlain();
    }
    gpu.counter.Begin(RenderPass::Interface);
    DrawInterface();
    gpu.counter.End();
    RestoreState();
}

void Renderer::ComposeOutput() {
    Gpu& gpu = *_gpu;
    if (!gpu.frame.drawn || gpu.frame.inOutput) return;
    gpu.target.BindOutput();
    Compose(true);  // the output shares the scene's depth (render_target.h)
    gpu.frame.inOutput = true;
}

// With depth in the bound framebuffer, in two passes: the flat pixels, then the edges alone
// (shaders::SmoothFlatFragment); without, in one.
void Renderer::Smooth(bool depth) {
    Gpu& gpu = *_gpu;
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0 + kSceneUnit);
    glBindTexture(GL_TEXTURE_2D, gpu.target.sceneTexture());
    glBindVertexArray(gpu.emptyVao);
    if (depth) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_ALWAYS);
        gpu.smoothFlat.Use();
        gpu.smoothFlat.Set("u_scene", kSceneUnit);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_LESS);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    gpu.smooth.Use();
    gpu.smooth.Set("u_scene", kSceneUnit);
    gpu.smooth.Set("u_texel", Vec2(1.0f / static_cast<float>(gpu.target.width()), 1.0f / static_cast<float>(gpu.target.height())));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisable(GL_DEPTH_TEST);
}

// The depth bits of the bound draw framebuffer's depth buffer; 0 without one.
GLint BoundDepthBits() {
    GLint type = GL_NONE, bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_NONE) glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
    while (glGetError() != GL_NO_ERROR) {
    }  // a driver that will not say counts as none
    return bits;
}

// Texels cleared beyond the drawn corner of the shadow map: more than the filter reaches.
constexpr int kShadowBorder = 16;

// The world box around every shadow caster drawn (each instance's unit box, transformed).
void CasterBounds(const DrawList& list, std::size_t kinds, const std::vector<bool>& casts, Vec3& lo, Vec3& hi) {
    lo = Vec3(1.0f);
    hi = Vec3(-1.0f);
    bool any = false;
    for (std::size_t k = 0; k < kinds; ++k) {
        if (!casts[k]) continue;
        for (std::size_t i = 0; i < list.casterCount[k]; ++i) {
            const Mat4& m = list.meshes[k][i].model;
            Vec3 centre(m[3]), half = 0.5f * (glm::abs(Vec3(m[0])) + glm::abs(Vec3(m[1])) + glm::abs(Vec3(m[2])));
            lo = any ? glm::min(lo, centre - half) : centre - half;
            hi = any ? glm::max(hi, centre + half) : centre + half;
            any = true;
        }
    }
}

// How far a look's vertex stage may move a vertex (the sea's swells lift it a tenth of that),
// in world units: what the view's tests allow for.
constexpr float kLookVertexReach = 1.0f;

// A clustered shape drawn once: its index buffer reordered with the clusters the view can
// show first, only when that set changes (the camera rests most of the time); returns the
// indices to draw. Several instances draw every cluster.
GLsizei ClustersInView(MeshBuffers& b, const std::vector<MeshInstance>& instances, const Mat4& viewProj) {
    if (b.clusters.empty() || instances.size() != 1) return b.indexCount;
    std::vector<bool> inView(b.clusters.size());
    for (std::size_t c = 0; c < b.clusters.size(); ++c) {
        inView[c] = ClusterInView(b.clusters[c], instances.front().model, viewProj, kLookVertexReach);
    }
    if (inView == b.inView) return b.inViewCount;
    std::vector<std::uint32_t> ordered;
    ordered.reserve(b.indices.size());
    for (bool first : {true, false}) {
        for (std::size_t c = 0; c < b.clusters.size(); ++c) {
            if (inView[c] != first) continue;
            auto begin = b.indices.begin() + b.clusters[c].firstIndex;
            ordered.insert(ordered.end(), begin, begin + b.clusters[c].indexCount);
        }
        if (first) b.inViewCount = static_cast<GLsizei>(ordered.size());
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);  // the bound vertex array's own
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ordered.size() * sizeof(std::uint32_t)), ordered.data());
    b.inView = std::move(inView);
    return b.inViewCount;
}

// Whether the background's flat shapes (a sea plane under everything) fill the whole view, so
// a sky would only be drawn to be hidden: each screen corner's ray meets the same shape inside
// its edges, short of the far plane. The screen maps onto the plane as a convex quad, so its
// corners decide. A world unit of margin keeps to what a look's vertex stage may lift or lower.
bool BackgroundFillsView(const DrawList& list, const std::vector<bool>& fillsSquare, std::size_t kinds, const Mat4& viewProj) {
    constexpr float kMargin = kLookVertexReach;
    Mat4 inverse = glm::inverse(viewProj);
    std::array<Vec3, 4> nearPoints, farPoints;
    for (int c = 0; c < 4; ++c) {
        float x = c & 1 ? 1.0f : -1.0f, y = c & 2 ? 1.0f : -1.0f;
        Vec4 a = inverse * Vec4(x, y, -1.0f, 1.0f), b = inverse * Vec4(x, y, 1.0f, 1.0f);
        nearPoints[c] = Vec3(a) / a.w;
        farPoints[c] = Vec3(b) / b.w;
    }
    for (std::size_t k = 0; k < kinds; ++k) {
        if (!fillsSquare[k]) continue;
        for (const MeshInstance& instance : list.meshes[k]) {
            Vec2 scale(glm::length(Vec3(instance.model[0])), glm::length(Vec3(instance.model[2])));
            if (scale.x <= 2.0f * kMargin || scale.y <= 2.0f * kMargin) continue;
            Vec2 inside = Vec2(0.5f) - kMargin / scale;
            Mat4 local = glm::inverse(instance.model);
            bool fills = true;
            for (int c = 0; c < 4 && fills; ++c) {
                Vec3 a = Vec3(local * Vec4(nearPoints[c], 1.0f)), b = Vec3(local * Vec4(farPoints[c], 1.0f));
                float t = std::abs(a.y - b.y) > 1e-9f ? a.y / (a.y - b.y) : -1.0f;
                Vec3 hit = a + t * (b - a);
                fills = t > 0.0f && t < 1.0f && std::abs(hit.x) <= inside.x && std::abs(hit.z) <= inside.y;
            }
            if (fills) return true;
        }
    }
    return false;
}

// What every pass of the world shares: the camera's and the light's transforms.
struct WorldView {
    const Camera& camera;
    double seconds;
    Mat4 viewProj;
    Vec3 toLight;
    ShadowFit fit;
    Vec3 background;
    std::size_t kinds;  // mesh kinds both drawn and known
};

void Renderer::DrawWorld(const Scene& scene, const Camera& camera, double seconds) {
    Gpu& gpu = *_gpu;
    Collect(scene, camera, gpu.list);
    Mat4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    Vec3 toLight = glm::normalize(_settings.lightDirection);
    ShadowFitSettings fitSettings;
    fitSettings.mapSize = _settings.shadowMapSize;
    CasterBounds(gpu.list, std::min(gpu.list.meshes.size(), gpu.meshes.size()), gpu.meshSizesShadows, fitSettings.castersLo, fitSettings.castersHi);
    WorldView view{camera, seconds, viewProj, toLight, FitShadow(viewProj, toLight, fitSettings), ToVec3(camera.backgroundColor),
                   std::min(gpu.list.meshes.size(), gpu.meshes.size())};
    for (std::size_t k = 0; k < view.kinds; ++k) {
        if (!gpu.list.meshes[k].empty()) Stream(gpu.meshes[k].instances, gpu.list.meshes[k]);
    }
    gpu.counter.Begin(RenderPass::Shadow);
    DrawShadowCasters(view);
    gpu.counter.End();
    gpu.target.BindScene();
    glClear(GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, gpu.shadowMap);
    gpu.counter.Begin(RenderPass::Opaque);
    DrawOpaque(view);
    gpu.counter.Next(RenderPass::Sky);
    if (!BackgroundFillsView(gpu.list, gpu.meshFillsSquare, view.kinds, viewProj)) DrawSky(view);
    gpu.counter.Next(RenderPass::Blended);
    DrawBlended(view);
    gpu.counter.End();
}

// Into the corner of the map the board needs (with a border for the filter), pushed back
// against acne, each shape as its coarser caster where it has one. Only the faces turned away
// from the light: a closed shape's shadow is the same, and half its triangles are never
// rasterised (a software renderer's cost); an open shell still casts from its inner side.
// Kept from an earlier frame while the light's box and every caster stand where they were
// then (a board at rest, the idle frames).
void Renderer::DrawShadowCasters(const WorldView& view) {
    Gpu& gpu = *_gpu;
    _stats.shadowTexels = view.fit.texels;
    std::vector<float> drawn(glm::value_ptr(view.fit.viewProj), glm::value_ptr(view.fit.viewProj) + 16);
    drawn.push_back(static_cast<float>(view.fit.texels));
    for (std::size_t k = 0; k < view.kinds; ++k) {
        if (!gpu.meshCasts[k]) continue;
        drawn.push_back(static_cast<float>(gpu.list.casterCount[k]));
        for (std::size_t i = 0; i < gpu.list.casterCount[k]; ++i) {
            const float* m = glm::value_ptr(gpu.list.meshes[k][i].model);
            drawn.insert(drawn.end(), m, m + 16);
        }
    }
    if (drawn == gpu.shadowDrawn) return;
    gpu.shadowDrawn = std::move(drawn);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.shadowFbo);
    glViewport(0, 0, view.fit.texels, view.fit.texels);
    int cleared = std::min(_settings.shadowMapSize, view.fit.texels + kShadowBorder);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, cleared, cleared);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    gpu.shadow.Use();
    gpu.shadow.Set("u_lightViewProj", view.fit.viewProj);
    for (std::size_t k = 0; k < view.kinds; ++k) {
        auto count = static_cast<GLsizei>(gpu.list.casterCount[k]);
        if (count == 0 || !gpu.meshCasts[k]) continue;
        const MeshBuffers& b = gpu.casters[k].vao ? gpu.casters[k] : gpu.meshes[k];
        glBindVertexArray(b.vao);
        glDrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++_stats.drawCalls;
        _stats.shadowCasters += count;
        _stats.shadowTriangles += b.indexCount / 3 * count;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::SetLighting(Program& p, const WorldView& view) {
    p.Use();
    p.Set("u_viewProj", view.viewProj);
    p.Set("u_lightViewProj", view.fit.viewProj);
    p.Set("u_lightDir", view.toLight);
    p.Set("u_lightColor", Linear(ToVec3(_settings.lightColor)) * _settings.lightIntensity);
    p.Set("u_skyAmbient", Linear(glm::mix(view.background, Vec3(1.0f), 0.45f)) * _settings.ambientIntensity);
    p.Set("u_groundAmbient", Linear(Vec3(0.93f, 0.86f, 0.76f)) * _settings.ambientIntensity * 0.65f);
    p.Set("u_cameraPos", view.camera.gameObject().position());
    p.Set("u_fogColor", Linear(glm::mix(view.background, Vec3(1.0f), 0.12f)));
    p.Set("u_fogRange", Vec2(_settings.fogStart, _settings.fogEnd));
    p.Set("u_shadowMap", kShadowUnit);
    p.Set("u_shadowStrength", _settings.shadowStrength);
    p.Set("u_shadowTexel", Vec2(1.0f / static_cast<float>(_settings.shadowMapSize)));
    p.Set("u_shadowScale", Vec2(static_cast<float>(view.fit.texels) / static_cast<float>(_settings.shadowMapSize)));
    p.Set("u_time", static_cast<float>(view.seconds));
}

// The world is left-handed, so outward faces wind clockwise on screen. Shapes a look marks as
// background (the ground under everything) go last, so the depth test skips what the others
// cover instead of shading it twice; on a software renderer those lit at their vertices go
// first (RenderSettings::unshadowedFirst).
void Renderer::DrawOpaque(const WorldView& view) {
    Gpu& gpu = *_gpu;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    std::vector<bool> lit(gpu.mesh.size(), false);
    for (std::size_t k : gpu.drawOrder) {
        if (k >= view.kinds || gpu.list.meshes[k].empty()) continue;
        const auto& instances = gpu.list.meshes[k];
        std::size_t surface = gpu.meshProgram[k];
        if (!lit[surface]) {
            SetLighting(gpu.mesh[surface], view);
            lit[surface] = true;
        } else {
            gpu.mesh[surface].Use();
        }
        MeshBuffers& b = gpu.meshes[k];
        glBindVertexArray(b.vao);
        GLsizei indices = ClustersInView(b, instances, view.viewProj);
        glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(instances.size()));
        ++_stats.drawCalls;
        _stats.meshInstances += static_cast<int>(instances.size());
        _stats.triangles += indices / 3 * static_cast<int>(instances.size());
    }
}

// The camera's background at the bottom, lighter towards the top; after the shapes, so the
// depth test skips every pixel they cover.
void Renderer::DrawSky(const WorldView& view) {
    Gpu& gpu = *_gpu;
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    gpu.sky.Use();
    gpu.sky.Set("u_bottom", view.background);
    gpu.sky.Set("u_top", glm::mix(view.background, Vec3(1.0f), 0.22f));
    glBindVertexArray(gpu.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++_stats.drawCalls;
}

// Blended layers, without depth writes: sprites pulled forward onto the surfaces they lie on,
// particles, lines, and the labels last and over everything, so they stay readable.
void Renderer::DrawBlended(const WorldView& view) {
    Gpu& gpu = *_gpu;
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const DrawList& list = gpu.list;
    if (!list.sprites.empty()) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        SetLighting(gpu.sprite, view);
        glBindVertexArray(gpu.spriteQuad.vao);
        Stream(gpu.spriteQuad.instances, list.sprites);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.spriteQuad.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(list.sprites.size()));
        ++_stats.drawCalls;
        _stats.sprites = static_cast<int>(list.sprites.size());
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    const GameObject& eye = view.camera.gameObject();
    ViewAxes axes{eye.position(), eye.right(), eye.up(), eye.forward(), view.camera.orthographic};
    DrawParticles(view.viewProj, axes.right, axes.up);
    gpu.lineVertices.clear();
    for (const LineItem& line : list.lines) AppendLine(line, axes, gpu.lineVertices);
    gpu.line.Use();
    gpu.line.Set("u_viewProj", view.viewProj);
    gpu.DrawOverlay(gpu.lineVertices, _stats.drawCalls);

    gpu.textVertices.clear();
    if (gpu.hasFont) {
        for (const TextItem& text : list.texts) AppendText(text, gpu.font, axes, gpu.textVertices);
    }
    if (!gpu.textVertices.empty()) {
        glDisable(GL_DEPTH_TEST);
        gpu.text.Use();
        gpu.text.Set("u_viewProj", view.viewProj);
        gpu.text.Set("u_atlas", kAtlasUnit);
        glActiveTexture(GL_TEXTURE0 + kAtlasUnit);
        glBindTexture(GL_TEXTURE_2D, gpu.atlas);
        gpu.DrawOverlay(gpu.textVertices, _stats.drawCalls);
    }
}

void Renderer::DrawParticles(const Mat4& viewProj, const Vec3& right, const Vec3& up) {
    Gpu& gpu = *_gpu;
    const auto& particles = gpu.list.particles;
    if (particles.empty()) return;
    // Tested against the scene's depth but never written, so puffs overlap softly.
    glEnable(GL_DEPTH_TEST);
    gpu.particle.Use();
    gpu.particle.Set("u_viewProj", viewProj);
    gpu.particle.Set("u_right", right);
    gpu.particle.Set("u_up", up);
    glBindVertexArray(gpu.particleVao);
    Stream(gpu.particleVbo, particles);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particles.size()));
    ++_stats.drawCalls;
    _stats.particles = static_cast<int>(particles.size());
}

void Renderer::DrawInterface() {
    Gpu& gpu = *_gpu;
    std::size_t quads = gpu.interface.quadCount();
    auto first = static_cast<std::size_t>(gpu.frame.firstQuad);
    if (quads <= first) return;
    gpu.EnsureQuadIndices(quads);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the program writes premultiplied colour
    gpu.ui.Use();
    gpu.ui.Set("u_screen", gpu.frame.screen);
    gpu.ui.Set("u_font", kAtlasUnit);
    gpu.ui.Set("u_iconBase", kIconBaseUnit);
    gpu.ui.Set("u_iconTint", kIconTintUnit);
    gpu.ui.Set("u_iconGrid", Vec2(IconAtlas::kColumns, gpu.icons.rows()));
    gpu.ui.Set("u_iconSpan", shaders::kIconSpan);
    glActiveTexture(GL_TEXTURE0 + kAtlasUnit);
    glBindTexture(GL_TEXTURE_2D, gpu.atlas);
    glActiveTexture(GL_TEXTURE0 + kIconBaseUnit);
    glBindTexture(GL_TEXTURE_2D, gpu.icons.base());
    glActiveTexture(GL_TEXTURE0 + kIconTintUnit);
    glBindTexture(GL_TEXTURE_2D, gpu.icons.tint());
    glBindVertexArray(gpu.uiVao);
    Stream(gpu.uiVbo, gpu.interface.vertices);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((quads - first) * 6), GL_UNSIGNED_INT,
                   Offset(first * 6 * sizeof(GLuint)));
}

// Single-sample, the frame is composed straight onto the window. Multisampled, a copy pass
// where the sizes match: a software renderer's framebuffer blit compiles its own programs on
// first use (most of the first frame's time), where this one is tiny.
void Renderer::Present(int framebufferWidth, int framebufferHeight) {
    if (!_gpu) return;
    Gpu& gpu = *_gpu;
    bool sameSize = framebufferWidth == gpu.target.width() && framebufferHeight == gpu.target.height();
    if (!gpu.target.multisampled() && sameSize) {
        if (!gpu.frame.drawn) return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, framebufferWidth, framebufferHeight);
        if (gpu.windowDepthBits < 0) gpu.windowDepthBits = BoundDepthBits();
        Compose(gpu.windowDepthBits > 0);
        return;
    }
    if (!sameSize || !gpu.target.outputTexture()) {
        ComposeOutput();
        gpu.target.BlitToScreen(framebufferWidth, framebufferHeight);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, framebufferWidth, framebufferHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    gpu.present.Use();
    gpu.present.Set("u_frame", kSceneUnit);
    glActiveTexture(GL_TEXTURE0 + kSceneUnit);
    glBindTexture(GL_TEXTURE_2D, gpu.target.outputTexture());
    glBindVertexArray(gpu.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

bool Renderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!_gpu) return false;
    if (!_gpu->target.multisampled()) ComposeOutput();
    return _gpu->target.Read(rgba, width, height);
}

}  // namespace engine::gl
