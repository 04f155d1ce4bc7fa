#include "platform/render/gl/renderer.h"

#include <algorithm>
#include <string>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/gl/renderer_gpu.h"
#include "platform/render/gl/shadow_fit.h"

namespace engine::gl {

void Renderer::Render(const Scene& scene, int width, int height, double seconds) {
    _stats = {};
    if (!_gpu || width <= 0 || height <= 0) return;
    Gpu& g = *_gpu;
    if (!g.target.Ensure(width, height, g.samples)) return;
    g.counter.Enable(_settings.countFragments);
    // The icons are painted before the frame starts, since painting takes the framebuffer.
    g.icons.Ensure(height);

    // The interface first: a cover over the whole screen (the loading cover) hides the scene
    // and the interface beneath, so neither is drawn. The scene is still drawn once under the
    // cover, on the second frame, so a software renderer compiles its programs while the cover
    // shows rather than on the first frame or when the cover lifts.
    const Input& input = scene.engine().input();
    UiFrameInput frame{input.mousePosition(), input.GetMouseButton(), seconds};
    g.interface.Clear();
    CollectInterface(scene, g.hasFont ? &g.font : nullptr, frame, g.interface);
    int cover = LastScreenCover(g.interface, static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight()));
    const Camera* camera = MainCamera(scene);
    bool drawWorld = camera && (cover < 0 || (!g.worldDrawn && g.framesRendered > 0));
    ++g.framesRendered;
    g.target.BindScene();
    glDepthMask(GL_TRUE);
    if (drawWorld) {
        DrawWorld(scene, *camera, seconds);
        g.worldDrawn = true;
        if (!g.target.multisampled()) {
            g.counter.Begin(RenderPass::Smoothing);
            Smooth();
            g.counter.End();
        }
    } else {
        // A plain frame has no edges to smooth.
        if (!g.target.multisampled()) g.target.BindOutput();
        glClearColor(0.08f, 0.12f, 0.22f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    g.counter.Begin(RenderPass::Interface);
    DrawInterface(scene, std::max(cover, 0));
    g.counter.Collect(_stats.fragments);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    if (g.target.multisampled()) g.target.Resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The single-sample path: the scene's edges smoothed into the output, under the interface,
// whose own edges are smooth already.
void Renderer::Smooth() {
    Gpu& g = *_gpu;
    g.target.BindOutput();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    g.smooth.Use();
    g.smooth.Set("u_scene", kSceneUnit);
    g.smooth.Set("u_texel", Vec2(1.0f / static_cast<float>(g.target.width()), 1.0f / static_cast<float>(g.target.height())));
    glActiveTexture(GL_TEXTURE0 + kSceneUnit);
    glBindTexture(GL_TEXTURE_2D, g.target.sceneTexture());
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++_stats.drawCalls;
}

// Texels cleared beyond the drawn corner of the shadow map: more than the soft edge's taps reach.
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
    Gpu& g = *_gpu;
    Collect(scene, camera, g.list);
    Mat4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    Vec3 toLight = glm::normalize(_settings.lightDirection);
    ShadowFitSettings fitSettings;
    fitSettings.mapSize = _settings.shadowMapSize;
    CasterBounds(g.list, std::min(g.list.meshes.size(), g.meshes.size()), g.meshSizesShadows, fitSettings.castersLo, fitSettings.castersHi);
    WorldView view{camera, seconds, viewProj, toLight, FitShadow(viewProj, toLight, fitSettings), ToVec3(camera.backgroundColor),
                   std::min(g.list.meshes.size(), g.meshes.size())};
    for (std::size_t k = 0; k < view.kinds; ++k) {
        if (!g.list.meshes[k].empty()) Stream(g.meshes[k].instances, g.list.meshes[k]);
    }
    g.counter.Begin(RenderPass::Shadow);
    DrawShadowCasters(view);
    g.counter.End();
    g.target.BindScene();
    glClear(GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, g.shadowMap);
    g.counter.Begin(RenderPass::Opaque);
    DrawOpaque(view);
    g.counter.Next(RenderPass::Sky);
    DrawSky(view);
    g.counter.Next(RenderPass::Blended);
    DrawBlended(view);
    g.counter.End();
}

// Into the corner of the map the board needs (with a border for the soft edge's taps), both
// faces, so thin shapes cast too, pushed back against acne.
void Renderer::DrawShadowCasters(const WorldView& view) {
    Gpu& g = *_gpu;
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
    glViewport(0, 0, view.fit.texels, view.fit.texels);
    _stats.shadowTexels = view.fit.texels;
    int cleared = std::min(_settings.shadowMapSize, view.fit.texels + kShadowBorder);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, cleared, cleared);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    g.shadow.Use();
    g.shadow.Set("u_lightViewProj", view.fit.viewProj);
    for (std::size_t k = 0; k < view.kinds; ++k) {
        auto count = static_cast<GLsizei>(g.list.casterCount[k]);
        if (count == 0 || !g.meshCasts[k]) continue;
        const MeshBuffers& b = g.meshes[k];
        glBindVertexArray(b.vao);
        glDrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++_stats.drawCalls;
        _stats.shadowCasters += count;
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
    float radius = _settings.shadowSoftness / (view.fit.worldPerTexel * static_cast<float>(_settings.shadowMapSize));
    p.Set("u_shadowRadius", Vec2(radius));
    p.Set("u_shadowStrength", _settings.shadowStrength);
    p.Set("u_shadowScale", Vec2(static_cast<float>(view.fit.texels) / static_cast<float>(_settings.shadowMapSize)));
    p.Set("u_time", static_cast<float>(view.seconds));
}

// The world is left-handed, so outward faces wind clockwise on screen. Shapes a look marks as
// background (the ground under everything) go last, so the depth test skips what the others
// cover instead of shading it twice.
void Renderer::DrawOpaque(const WorldView& view) {
    Gpu& g = *_gpu;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    std::vector<bool> lit(g.mesh.size(), false);
    for (std::size_t k : g.drawOrder) {
        if (k >= view.kinds || g.list.meshes[k].empty()) continue;
        const auto& instances = g.list.meshes[k];
        std::size_t surface = g.meshProgram[k];
        if (!lit[surface]) {
            SetLighting(g.mesh[surface], view);
            lit[surface] = true;
        } else {
            g.mesh[surface].Use();
        }
        const MeshBuffers& b = g.meshes[k];
        glBindVertexArray(b.vao);
        glDrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(instances.size()));
        ++_stats.drawCalls;
        _stats.meshInstances += static_cast<int>(instances.size());
    }
}

// The camera's background at the bottom, lighter towards the top; after the shapes, so the
// depth test skips every pixel they cover.
void Renderer::DrawSky(const WorldView& view) {
    Gpu& g = *_gpu;
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    g.sky.Use();
    g.sky.Set("u_bottom", view.background);
    g.sky.Set("u_top", glm::mix(view.background, Vec3(1.0f), 0.22f));
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++_stats.drawCalls;
}

// Blended layers, without depth writes: sprites pulled forward onto the surfaces they lie on,
// particles, lines, and the labels last and over everything, so they stay readable.
void Renderer::DrawBlended(const WorldView& view) {
    Gpu& g = *_gpu;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const DrawList& list = g.list;
    if (!list.sprites.empty()) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        SetLighting(g.sprite, view);
        glBindVertexArray(g.spriteQuad.vao);
        Stream(g.spriteQuad.instances, list.sprites);
        glDrawElementsInstanced(GL_TRIANGLES, g.spriteQuad.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(list.sprites.size()));
        ++_stats.drawCalls;
        _stats.sprites = static_cast<int>(list.sprites.size());
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    const GameObject& eye = view.camera.gameObject();
    ViewAxes axes{eye.position(), eye.right(), eye.up(), eye.forward(), view.camera.orthographic};
    DrawParticles(view.viewProj, axes.right, axes.up);
    g.lineVertices.clear();
    for (const LineItem& line : list.lines) AppendLine(line, axes, g.lineVertices);
    g.line.Use();
    g.line.Set("u_viewProj", view.viewProj);
    g.DrawOverlay(g.lineVertices, _stats.drawCalls);

    g.textVertices.clear();
    if (g.hasFont) {
        for (const TextItem& text : list.texts) AppendText(text, g.font, axes, g.textVertices);
    }
    if (!g.textVertices.empty()) {
        glDisable(GL_DEPTH_TEST);
        g.text.Use();
        g.text.Set("u_viewProj", view.viewProj);
        g.text.Set("u_atlas", kAtlasUnit);
        glActiveTexture(GL_TEXTURE0 + kAtlasUnit);
        glBindTexture(GL_TEXTURE_2D, g.atlas);
        g.DrawOverlay(g.textVertices, _stats.drawCalls);
    }
}

void Renderer::DrawParticles(const Mat4& viewProj, const Vec3& right, const Vec3& up) {
    Gpu& g = *_gpu;
    const auto& particles = g.list.particles;
    if (particles.empty()) return;
    // Tested against the scene's depth but never written, so puffs overlap softly.
    glEnable(GL_DEPTH_TEST);
    g.particle.Use();
    g.particle.Set("u_viewProj", viewProj);
    g.particle.Set("u_right", right);
    g.particle.Set("u_up", up);
    glBindVertexArray(g.particleVao);
    Stream(g.particleVbo, particles);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particles.size()));
    ++_stats.drawCalls;
    _stats.particles = static_cast<int>(particles.size());
}

void Renderer::DrawInterface(const Scene& scene, int firstQuad) {
    Gpu& g = *_gpu;
    const Input& input = scene.engine().input();
    std::size_t quads = g.interface.quadCount();
    if (quads == 0) return;
    g.EnsureQuadIndices(quads);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the program writes premultiplied colour
    g.ui.Use();
    g.ui.Set("u_screen", Vec2(static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())));
    g.ui.Set("u_font", kAtlasUnit);
    g.ui.Set("u_iconBase", kIconBaseUnit);
    g.ui.Set("u_iconTint", kIconTintUnit);
    g.ui.Set("u_iconGrid", Vec2(IconAtlas::kColumns, g.icons.rows()));
    g.ui.Set("u_iconSpan", shaders::kIconSpan);
    glActiveTexture(GL_TEXTURE0 + kAtlasUnit);
    glBindTexture(GL_TEXTURE_2D, g.atlas);
    glActiveTexture(GL_TEXTURE0 + kIconBaseUnit);
    glBindTexture(GL_TEXTURE_2D, g.icons.base());
    glActiveTexture(GL_TEXTURE0 + kIconTintUnit);
    glBindTexture(GL_TEXTURE_2D, g.icons.tint());
    glBindVertexArray(g.uiVao);
    Stream(g.uiVbo, g.interface.vertices);
    auto first = static_cast<std::size_t>(firstQuad);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((quads - first) * 6), GL_UNSIGNED_INT,
                   Offset(first * 6 * sizeof(GLuint)));
    ++_stats.drawCalls;
    _stats.uiQuads = static_cast<int>(quads - first);
}

// A copy pass where the sizes match: a software renderer's framebuffer blit compiles its own
// programs on first use (most of the first frame's time), where this one is tiny.
void Renderer::Present(int framebufferWidth, int framebufferHeight) {
    if (!_gpu) return;
    Gpu& g = *_gpu;
    if (framebufferWidth != g.target.width() || framebufferHeight != g.target.height() || !g.target.outputTexture()) {
        g.target.BlitToScreen(framebufferWidth, framebufferHeight);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, framebufferWidth, framebufferHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    g.present.Use();
    g.present.Set("u_frame", kSceneUnit);
    glActiveTexture(GL_TEXTURE0 + kSceneUnit);
    glBindTexture(GL_TEXTURE_2D, g.target.outputTexture());
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

bool Renderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    return _gpu && _gpu->target.Read(rgba, width, height);
}

}  // namespace engine::gl
