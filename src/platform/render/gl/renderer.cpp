#include "platform/render/gl/renderer.h"

#include <algorithm>
#include <deque>
#include <cstddef>
#include <string>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/gl/draw_list.h"
#include "platform/render/gl/font_atlas.h"
#include "platform/render/gl/gl_compat.h"
#include "platform/render/gl/icon_atlas.h"
#include "platform/render/gl/mesh_builder.h"
#include "platform/render/gl/overlay.h"
#include "platform/render/gl/render_target.h"
#include "platform/render/gl/shader.h"
#include "platform/render/gl/shaders.h"
#include "platform/render/gl/shadow_fit.h"
#include "platform/render/gl/ui_batch.h"
#include "platform/render/gl/vertex_layouts.h"

namespace engine::gl {
namespace {

constexpr GLint kShadowUnit = 1, kAtlasUnit = 2, kIconBaseUnit = 3, kIconTintUnit = 4, kSceneUnit = 5;

// Software rasterisers shade every sample of a multisampled buffer; they smooth edges after.
bool IsSoftwareRenderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string renderer = name ? name : "";
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"}) {
        if (renderer.find(software) != std::string::npos) return true;
    }
    return false;
}

struct MeshBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0, instances = 0;
    GLsizei indexCount = 0;
};

const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Points the bound vertex array's attributes at `buffer` as the layout says.
void Bind(GLuint buffer, Layout layout, GLsizei stride, bool perInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (const Attribute& a : layout) {
        auto location = static_cast<GLuint>(a.location);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, a.components, GL_FLOAT, GL_FALSE, stride, Offset(a.offset));
        if (perInstance) glVertexAttribDivisor(location, 1);
    }
}

MeshBuffers Upload(const MeshData& mesh) {
    MeshBuffers b;
    glGenVertexArrays(1, &b.vao);
    glBindVertexArray(b.vao);
    glGenBuffers(1, &b.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    Bind(b.vbo, kMeshVertexLayout, sizeof(MeshVertex), false);
    glGenBuffers(1, &b.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    b.indexCount = static_cast<GLsizei>(mesh.indices.size());
    glGenBuffers(1, &b.instances);
    return b;
}

void Release(MeshBuffers& b) {
    glDeleteVertexArrays(1, &b.vao);
    GLuint buffers[] = {b.vbo, b.ibo, b.instances};
    glDeleteBuffers(3, buffers);
    b = {};
}

template <class T>
void Stream(GLuint buffer, const std::vector<T>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STREAM_DRAW);
}

static_assert(static_cast<int>(UiShape::Icon) == shaders::kFirstIcon && static_cast<int>(SpriteShape::Mark) == shaders::kFirstMark,
              "the shaders number icons and marks as the batches do");

Vec3 ToVec3(const Color& c) { return {c.r, c.g, c.b}; }
Vec3 Linear(const Vec3& c) { return glm::pow(glm::max(c, Vec3(0.0f)), Vec3(2.2f)); }

const Camera* MainCamera(const Scene& scene) {
    for (const Camera* camera : scene.FindObjectsOfType<Camera>()) {
        if (camera->isMain && camera->enabled()) return camera;
    }
    return nullptr;
}

}  // namespace

struct Renderer::Gpu {
    // Per MeshKind: the built-in shapes, then the look's.
    std::vector<MeshBuffers> meshes;
    std::vector<std::size_t> meshProgram;  // into `mesh`: 0 the plain surface, 1 + the look's surface
    std::vector<bool> meshCasts;
    MeshBuffers spriteQuad;
    GLuint emptyVao = 0, overlayVao = 0, overlayVbo = 0;
    GLuint particleVao = 0, particleVbo = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    std::size_t uiIndexQuads = 0;  // quads the index buffer covers
    int framesRendered = 0;
    bool worldDrawn = false;
    GLuint shadowFbo = 0, shadowMap = 0, atlas = 0;
    std::deque<Program> mesh;
    Program shadow, sprite, sky, line, text, particle, ui, smooth, present;
    int samples = 0;  // what the frame is drawn with
    IconAtlas icons;
    RenderTarget target;
    FontAtlas font;
    bool hasFont = false;
    DrawList list;
    UiBatch interface;
    std::vector<OverlayVertex> lineVertices, textVertices;

    ~Gpu() {
        for (auto& m : meshes) Release(m);
        Release(spriteQuad);
        GLuint arrays[] = {emptyVao, overlayVao, particleVao, uiVao};
        glDeleteVertexArrays(4, arrays);
        GLuint buffers[] = {overlayVbo, particleVbo, uiVbo, uiIbo};
        glDeleteBuffers(4, buffers);
        glDeleteFramebuffers(1, &shadowFbo);
        GLuint textures[] = {shadowMap, atlas};
        glDeleteTextures(2, textures);
    }

    void InitParticles() {
        glGenVertexArrays(1, &particleVao);
        glBindVertexArray(particleVao);
        glGenBuffers(1, &particleVbo);
        Bind(particleVbo, kParticleLayout, sizeof(ParticleInstance), true);
        glBindVertexArray(0);
    }

    void InitInterface() {
        glGenVertexArrays(1, &uiVao);
        glBindVertexArray(uiVao);
        glGenBuffers(1, &uiVbo);
        Bind(uiVbo, kUiLayout, sizeof(UiVertex), false);
        glGenBuffers(1, &uiIbo);
        glBindVertexArray(0);
    }

    // Two triangles a quad, for at least `quads` quads; grows in steps so it is rarely rebuilt.
    void EnsureQuadIndices(std::size_t quads) {
        if (quads <= uiIndexQuads) return;
        uiIndexQuads = std::max<std::size_t>(quads + quads / 2, 1024);
        std::vector<std::uint32_t> indices;
        indices.reserve(uiIndexQuads * 6);
        for (std::uint32_t q = 0; q < uiIndexQuads; ++q) {
            std::uint32_t v = q * 4;
            indices.insert(indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
        }
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
    }

    // Draws `vertices` as triangles with the overlay layout.
    void DrawOverlay(const std::vector<OverlayVertex>& vertices, int& drawCalls) {
        if (vertices.empty()) return;
        glBindVertexArray(overlayVao);
        Stream(overlayVbo, vertices);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        ++drawCalls;
    }
};

Renderer::Renderer(RenderSettings settings, RenderLook look) : _settings(std::move(settings)), _look(std::move(look)) {}
Renderer::~Renderer() = default;

int Renderer::msaaSamples() const { return _gpu ? _gpu->target.samples() : 0; }

const std::string& Renderer::fontPath() const {
    static const std::string none;
    return _gpu && _gpu->hasFont ? _gpu->font.path() : none;
}

bool Renderer::Init(std::string& error) {
    auto gpu = std::make_unique<Gpu>();
    gpu->icons.SetCacheFolder(_settings.cacheFolder);
    gpu->icons.SetIcons(shaders::IconFragment(_look), static_cast<int>(_look.icons.size()));
    gpu->interface.icons = IconIndexOf(_look);
    gpu->list.marks = MarkIndexOf(_look);
    bool built = gpu->mesh.emplace_back().Build("mesh", shaders::MeshVertex(nullptr), shaders::MeshFragment(nullptr), error);
    for (const SurfaceLook& surface : _look.surfaces) {
        built = built && gpu->mesh.emplace_back().Build("mesh " + surface.name, shaders::MeshVertex(&surface),
                                                        shaders::MeshFragment(&surface), error);
    }
    built = built && gpu->shadow.Build("shadow", shaders::ShadowVertex(), shaders::ShadowFragment(), error) &&
                 gpu->sprite.Build("sprite", shaders::SpriteVertex(), shaders::SpriteFragment(_look), error) &&
                 gpu->sky.Build("sky", shaders::SkyVertex(), shaders::SkyFragment(), error) &&
                 gpu->line.Build("line", shaders::OverlayVertex(), shaders::LineFragment(), error) &&
                 gpu->text.Build("text", shaders::OverlayVertex(), shaders::TextFragment(), error) &&
                 gpu->particle.Build("particle", shaders::ParticleVertex(), shaders::ParticleFragment(), error) &&
                 gpu->ui.Build("interface", shaders::UiVertex(), shaders::UiFragment(), error) &&
                 gpu->smooth.Build("smoothing", shaders::SkyVertex(), shaders::SmoothFragment(), error) &&
                 gpu->present.Build("present", shaders::SkyVertex(), shaders::PresentFragment(), error) &&
                 gpu->icons.Init(error);
    if (!built) return false;
    gpu->InitParticles();
    gpu->InitInterface();
    gpu->samples = _settings.msaaSamples >= 0 ? _settings.msaaSamples : IsSoftwareRenderer() ? 0 : 4;

    auto addMesh = [&](const MeshData& data, int surface, bool casts) {
        MeshBuffers& b = gpu->meshes.emplace_back(Upload(data));
        Bind(b.instances, kMeshInstanceLayout, sizeof(MeshInstance), true);
        bool known = surface >= 0 && static_cast<std::size_t>(surface) < _look.surfaces.size();
        gpu->meshProgram.push_back(known ? static_cast<std::size_t>(surface) + 1 : 0);
        gpu->meshCasts.push_back(casts);
    };
    for (int k = 0; k < kBuiltInMeshCount; ++k) addMesh(BuildMesh(static_cast<MeshKind>(k)), -1, true);
    for (const MeshLook& mesh : _look.meshes) addMesh(mesh.mesh, mesh.surface, mesh.castsShadows);
    MeshData quad;
    for (Vec2 c : {Vec2(-0.5f, -0.5f), Vec2(0.5f, -0.5f), Vec2(0.5f, 0.5f), Vec2(-0.5f, 0.5f)}) {
        quad.vertices.push_back({{c.x, 0.0f, c.y}, kUp, 0.0f});
    }
    quad.indices = {0, 2, 1, 0, 3, 2};
    gpu->spriteQuad = Upload(quad);
    Bind(gpu->spriteQuad.instances, kSpriteInstanceLayout, sizeof(SpriteInstance), true);

    glGenVertexArrays(1, &gpu->emptyVao);
    glGenVertexArrays(1, &gpu->overlayVao);
    glBindVertexArray(gpu->overlayVao);
    glGenBuffers(1, &gpu->overlayVbo);
    Bind(gpu->overlayVbo, kOverlayLayout, sizeof(OverlayVertex), false);
    glBindVertexArray(0);

    // The shadow map: a depth texture read with hardware comparison.
    glGenTextures(1, &gpu->shadowMap);
    glBindTexture(GL_TEXTURE_2D, gpu->shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, _settings.shadowMapSize, _settings.shadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &gpu->shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu->shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, gpu->shadowMap, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool shadowOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!shadowOk) {
        error = "the shadow map framebuffer is incomplete";
        return false;
    }

    gpu->hasFont = gpu->font.Load(FontAtlas::DefaultFontPaths(),
                                  _settings.cacheFolder.empty() ? "" : _settings.cacheFolder + "/font-atlas.bin");
    if (gpu->hasFont) {
        glGenTextures(1, &gpu->atlas);
        glBindTexture(GL_TEXTURE_2D, gpu->atlas);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, gpu->font.width(), gpu->font.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     gpu->font.pixels().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        Log::Warning("renderer: no label font found; text labels will not be drawn");
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() != GL_NO_ERROR) {
        error = "the GL driver refused the renderer's resources";
        return false;
    }
    _gpu = std::move(gpu);
    return true;
}

void Renderer::Render(const Scene& scene, int width, int height, double seconds) {
    _stats = {};
    if (!_gpu || width <= 0 || height <= 0) return;
    Gpu& g = *_gpu;
    if (!g.target.Ensure(width, height, g.samples)) return;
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
        if (!g.target.multisampled()) Smooth();
    } else {
        // A plain frame has no edges to smooth.
        if (!g.target.multisampled()) g.target.BindOutput();
        glClearColor(0.08f, 0.12f, 0.22f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    DrawInterface(scene, std::max(cover, 0));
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

void Renderer::DrawWorld(const Scene& scene, const Camera& camera, double seconds) {
    Gpu& g = *_gpu;
    Collect(scene, camera, g.list);
    const DrawList& list = g.list;
    Mat4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    Vec3 toLight = glm::normalize(_settings.lightDirection);
    ShadowFitSettings fitSettings;
    fitSettings.mapSize = _settings.shadowMapSize;
    ShadowFit fit = FitShadow(viewProj, toLight, fitSettings);
    // Kinds the look does not have are not drawn.
    std::size_t kinds = std::min(list.meshes.size(), g.meshes.size());
    for (std::size_t k = 0; k < kinds; ++k) {
        if (!list.meshes[k].empty()) Stream(g.meshes[k].instances, list.meshes[k]);
    }
    int& draws = _stats.drawCalls;

    // Shadow casters; both faces, so thin shapes cast too, pushed back against acne.
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
    glViewport(0, 0, _settings.shadowMapSize, _settings.shadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    g.shadow.Use();
    g.shadow.Set("u_lightViewProj", fit.viewProj);
    for (std::size_t k = 0; k < kinds; ++k) {
        auto count = static_cast<GLsizei>(list.casterCount[k]);
        if (count == 0 || !g.meshCasts[k]) continue;
        const MeshBuffers& b = g.meshes[k];
        glBindVertexArray(b.vao);
        glDrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++draws;
        _stats.shadowCasters += count;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);

    g.target.BindScene();
    glClear(GL_DEPTH_BUFFER_BIT);
    Vec3 background = ToVec3(camera.backgroundColor);

    auto setLighting = [&](Program& p) {
        p.Use();
        p.Set("u_viewProj", viewProj);
        p.Set("u_lightViewProj", fit.viewProj);
        p.Set("u_lightDir", toLight);
        p.Set("u_lightColor", Linear(ToVec3(_settings.lightColor)) * _settings.lightIntensity);
        p.Set("u_skyAmbient", Linear(glm::mix(background, Vec3(1.0f), 0.45f)) * _settings.ambientIntensity);
        p.Set("u_groundAmbient", Linear(Vec3(0.93f, 0.86f, 0.76f)) * _settings.ambientIntensity * 0.65f);
        p.Set("u_cameraPos", camera.gameObject().position());
        p.Set("u_fogColor", Linear(glm::mix(background, Vec3(1.0f), 0.12f)));
        p.Set("u_fogRange", Vec2(_settings.fogStart, _settings.fogEnd));
        p.Set("u_shadowMap", kShadowUnit);
        float radius = _settings.shadowSoftness / (fit.worldPerTexel * static_cast<float>(_settings.shadowMapSize));
        p.Set("u_shadowRadius", Vec2(radius));
        p.Set("u_shadowStrength", _settings.shadowStrength);
        p.Set("u_time", static_cast<float>(seconds));
    };
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, g.shadowMap);

    // Opaque shapes. The world is left-handed, so outward faces wind clockwise on screen.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    std::vector<bool> lit(g.mesh.size(), false);
    for (std::size_t k = 0; k < kinds; ++k) {
        const auto& instances = list.meshes[k];
        if (instances.empty()) continue;
        const MeshBuffers& b = g.meshes[k];
        std::size_t surface = g.meshProgram[k];
        if (!lit[surface]) {
            setLighting(g.mesh[surface]);
            lit[surface] = true;
        } else {
            g.mesh[surface].Use();
        }
        glBindVertexArray(b.vao);
        glDrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(instances.size()));
        ++draws;
        _stats.meshInstances += static_cast<int>(instances.size());
    }

    // Sky: the camera's background at the bottom, lighter towards the top; after the shapes,
    // so the depth test skips every pixel they cover.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    g.sky.Use();
    g.sky.Set("u_bottom", background);
    g.sky.Set("u_top", glm::mix(background, Vec3(1.0f), 0.22f));
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++draws;

    // Blended layers, still without depth writes; sprites pulled forward onto the surfaces
    // they lie on.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (!list.sprites.empty()) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        setLighting(g.sprite);
        glBindVertexArray(g.spriteQuad.vao);
        Stream(g.spriteQuad.instances, list.sprites);
        glDrawElementsInstanced(GL_TRIANGLES, g.spriteQuad.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(list.sprites.size()));
        ++draws;
        _stats.sprites = static_cast<int>(list.sprites.size());
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    const GameObject& eye = camera.gameObject();
    ViewAxes axes{eye.position(), eye.right(), eye.up(), eye.forward(), camera.orthographic};
    DrawParticles(viewProj, axes.right, axes.up);
    g.lineVertices.clear();
    for (const LineItem& line : list.lines) AppendLine(line, axes, g.lineVertices);
    g.line.Use();
    g.line.Set("u_viewProj", viewProj);
    g.DrawOverlay(g.lineVertices, draws);

    // Labels last and over everything, so they stay readable.
    g.textVertices.clear();
    if (g.hasFont) {
        for (const TextItem& text : list.texts) AppendText(text, g.font, axes, g.textVertices);
    }
    if (!g.textVertices.empty()) {
        glDisable(GL_DEPTH_TEST);
        g.text.Use();
        g.text.Set("u_viewProj", viewProj);
        g.text.Set("u_atlas", kAtlasUnit);
        glActiveTexture(GL_TEXTURE0 + kAtlasUnit);
        glBindTexture(GL_TEXTURE_2D, g.atlas);
        g.DrawOverlay(g.textVertices, draws);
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
