/*
 * Builds everything the renderer needs before its first frame: the shader programs, the shapes and
 * their draw order, the overlay buffers, the shadow map and the font texture. Init fills a local
 * Gpu step by step and hands it to the renderer only when every step has passed, so a failed start
 * leaves no half-built state and the Gpu's destructor frees what was made. Its per-kind vectors
 * run in parallel, so shapes must be added in MeshKind order, built-in ones first. Settings left
 * on automatic are resolved just before the step that reads them.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/render/gl/renderer_gpu.h"

namespace engine::gl {

Renderer::Renderer(RenderSettings settings, RenderLook look) : _settings(std::move(settings)), _look(std::move(look)) {}
// Defined here, where Gpu is a complete type: unique_ptr cannot destroy the type the header only
// declares.
Renderer::~Renderer() = default;

int Renderer::msaaSamples() const { return _gpu ? _gpu->target.samples() : 0; }

const std::string& Renderer::fontPath() const {
    // The result is a reference, so the empty path has to outlive the call.
    static const std::string none;
    return _gpu && _gpu->hasFont ? _gpu->font.path() : none;
}

namespace {

// Every program; the mesh programs are the plain surface, then one a look's surface.
bool BuildPrograms(Renderer::Gpu& gpu, const RenderLook& look, int shadowTaps, std::string& error) {
    // The plain surface takes index 0 and surface i takes i + 1, the numbering meshProgram stores.
    // After a failure the && below skips the remaining builds, so none of them can overwrite
    // `error`.
    bool built = gpu.mesh.emplace_back().Build("mesh", shaders::MeshVertex(nullptr), shaders::MeshFragment(nullptr, shadowTaps), error);
    for (const SurfaceLook& surface : look.surfaces) {
        built = built && gpu.mesh.emplace_back().Build("mesh " + surface.name, shaders::MeshVertex(&surface),
                                                       shaders::MeshFragment(&surface, shadowTaps), error);
    }
    return built && gpu.shadow.Build("shadow", shaders::ShadowVertex(), shaders::ShadowFragment(), error) &&
           gpu.sprite.Build("sprite", shaders::SpriteVertex(), shaders::SpriteFragment(look, shadowTaps), error) &&
           gpu.sky.Build("sky", shaders::SkyVertex(), shaders::SkyFragment(), error) &&
           gpu.line.Build("line", shaders::OverlayVertex(), shaders::LineFragment(), error) &&
           gpu.text.Build("text", shaders::OverlayVertex(), shaders::TextFragment(), error) &&
           gpu.particle.Build("particle", shaders::ParticleVertex(), shaders::ParticleFragment(), error) &&
           gpu.ui.Build("interface", shaders::UiVertex(), shaders::UiFragment(), error) &&
           gpu.smooth.Build("smoothing", shaders::SkyVertex(false), shaders::SmoothFragment(), error) &&
           gpu.smoothFlat.Build("smoothing's flat pixels", shaders::SkyVertex(), shaders::SmoothFlatFragment(), error) &&
           gpu.present.Build("present", shaders::SkyVertex(), shaders::PresentFragment(), error);
}

// A flat shape at y = 0 whose triangles tile the square from -0.5 to 0.5 (a sea's plane).
bool FillsUnitSquare(const MeshData& mesh) {
    // With every vertex inside the square, the summed area tells whether it is filled: two
    // triangles of 0.5 each reach 1, a single one stops at 0.5 and is refused. The absolute value
    // makes winding irrelevant, and an empty mesh sums to 0.
    float area = 0.0f;
    for (const MeshVertex& v : mesh.vertices) {
        if (v.position.y != 0.0f || std::abs(v.position.x) > 0.5f || std::abs(v.position.z) > 0.5f) return false;
    }
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Vec3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
             c = mesh.vertices[mesh.indices[i + 2]].position;
        area += 0.5f * std::abs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z));
    }
    return std::abs(area - 1.0f) < 1e-3f;
}

// The built-in shapes (`reduced`: at MeshDetail::Reduced), the look's, and the sprites' quad,
// each with its instance buffer; the order the opaque pass draws them in (`unshadowedFirst`:
// RenderSettings::unshadowedFirst).
void UploadShapes(Renderer::Gpu& gpu, const RenderLook& look, bool reduced, bool unshadowedFirst) {
    // Each call appends exactly one entry to every per-kind vector, which keeps one index valid
    // across all of them.
    auto addMesh = [&](const MeshData& data, const MeshData& caster, int surface, bool casts, bool ground) {
        // Clusters are made on a copy before the upload, so the index buffer and the indices kept
        // below agree with them.
        MeshData ordered = data;
        std::vector<MeshCluster> clusters = ClusterMesh(ordered);
        MeshBuffers& b = gpu.meshes.emplace_back(Upload(ordered));
        if (!clusters.empty()) {
            b.clusters = std::move(clusters);
            b.indices = std::move(ordered.indices);
            // Upload set inViewCount to the whole index buffer, so every cluster starts as in view
            // to match.
            b.inView.assign(b.clusters.size(), true);
        }
        // Upload leaves its vertex array bound, and this adds the instance attributes to it; it
        // must run before the caster's Upload binds another.
        Bind(b.instances, kMeshInstanceLayout, sizeof(MeshInstance), true);
        // Added even when it stays empty, so that casters keeps the same indices as meshes.
        MeshBuffers& coarse = gpu.casters.emplace_back();
        if (casts && !caster.indices.empty()) {
            coarse = Upload(caster);
            // The caster reads the shape's instance buffer through its own vertex array. Zeroing
            // the handle leaves that buffer with one owner, so Release deletes it once.
            glDeleteBuffers(1, &coarse.instances);
            coarse.instances = 0;  // the shape's own, which its draws fill
            Bind(b.instances, kMeshInstanceLayout, sizeof(MeshInstance), true);
        }
        // An index outside the look's surfaces falls back to the plain program: with two surfaces,
        // 0 and 1 give programs 1 and 2, while -1 and 2 give 0.
        bool known = surface >= 0 && static_cast<std::size_t>(surface) < look.surfaces.size();
        gpu.meshProgram.push_back(known ? static_cast<std::size_t>(surface) + 1 : 0);
        gpu.meshCasts.push_back(casts);
        gpu.meshSizesShadows.push_back(casts && !ground);
        gpu.meshFillsSquare.push_back(FillsUnitSquare(data));
    };
    for (int k = 0; k < kBuiltInMeshCount; ++k) {
        auto kind = static_cast<MeshKind>(k);
        addMesh(BuildMesh(kind, reduced ? MeshDetail::Reduced : MeshDetail::Full), BuildMesh(kind, MeshDetail::Caster), -1, true, false);
        gpu.meshFillsSquare.back() = false;  // only a look's background shapes
    }
    for (const MeshLook& mesh : look.meshes) {
        addMesh(mesh.mesh, mesh.casterMesh, mesh.surface, mesh.castsShadows, mesh.ground);
        gpu.meshFillsSquare.back() = gpu.meshFillsSquare.back() && mesh.background;
    }
    for (std::size_t k = 0; k < gpu.meshes.size(); ++k) gpu.drawOrder.push_back(k);
    auto background = [&](std::size_t k) {
        return k >= kBuiltInMeshCount && look.meshes[k - kBuiltInMeshCount].background;
    };
    // Stable, so kinds keep their order within each group. With B and C as backgrounds, A B C D
    // becomes A D B C; if only B is lit at its vertices, the second partition below makes it B A D
    // C.
    std::stable_partition(gpu.drawOrder.begin(), gpu.drawOrder.end(), [&](std::size_t k) { return !background(k); });
    if (unshadowedFirst) {
        auto unshadowed = [&](std::size_t k) {
            if (!background(k)) return false;
            int surface = look.meshes[k - kBuiltInMeshCount].surface;
            return surface >= 0 && static_cast<std::size_t>(surface) < look.surfaces.size() &&
                   look.surfaces[static_cast<std::size_t>(surface)].litAtVertices;
        };
        std::stable_partition(gpu.drawOrder.begin(), gpu.drawOrder.end(), unshadowed);
    }
    MeshData quad;
    for (Vec2 c : {Vec2(-0.5f, -0.5f), Vec2(0.5f, -0.5f), Vec2(0.5f, 0.5f), Vec2(-0.5f, 0.5f)}) {
        quad.vertices.push_back({{c.x, 0.0f, c.y}, kUp, 0.0f});
    }
    // This winding makes both triangles face +y; 0, 1, 2 would face down.
    quad.indices = {0, 2, 1, 0, 3, 2};
    gpu.spriteQuad = Upload(quad);
    Bind(gpu.spriteQuad.instances, kSpriteInstanceLayout, sizeof(SpriteInstance), true);
}

void InitOverlays(Renderer::Gpu& gpu) {
    // A core profile refuses to draw with no vertex array bound, even when the shader reads no
    // attributes; this one has none enabled.
    glGenVertexArrays(1, &gpu.emptyVao);
    glGenVertexArrays(1, &gpu.overlayVao);
    glBindVertexArray(gpu.overlayVao);
    glGenBuffers(1, &gpu.overlayVbo);
    Bind(gpu.overlayVbo, kOverlayLayout, sizeof(OverlayVertex), false);
    glBindVertexArray(0);
}

// A depth texture read with hardware comparison.
bool CreateShadowMap(Renderer::Gpu& gpu, int size, std::string& error) {
    glGenTextures(1, &gpu.shadowMap);
    glBindTexture(GL_TEXTURE_2D, gpu.shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Lookups return the comparison's result instead of a depth: with 0.4 stored, a reference of
    // 0.3 or 0.4 passes and 0.5 fails.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &gpu.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, gpu.shadowMap, 0);
    // There is no colour attachment, so drawing and reading colour are both turned off; desktop GL
    // 3.3 may otherwise call the framebuffer incomplete.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) error = "the shadow map framebuffer is incomplete";
    return complete;
}

// The labels' font as a distance-field texture; without one, labels are left out.
void LoadFont(Renderer::Gpu& gpu, const std::string& cacheFolder) {
    // The folder is tested first because appending to an empty one would name a file at the
    // filesystem root.
    gpu.hasFont = gpu.font.Load(FontAtlas::DefaultFontPaths(), cacheFolder.empty() ? "" : cacheFolder + "/font-atlas.bin");
    // A missing font is not an error: `atlas` stays 0 and Init carries on.
    if (!gpu.hasFont) {
        Log::Warning("renderer: no label font found; text labels will not be drawn");
        return;
    }
    glGenTextures(1, &gpu.atlas);
    glBindTexture(GL_TEXTURE_2D, gpu.atlas);
    // Rows are tightly packed single bytes. Under the default alignment of 4, a 510-pixel row
    // would be read as 512 bytes and the image would skew.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, gpu.font.width(), gpu.font.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 gpu.font.pixels().data());
    // Only after glTexImage2D, which has copied the pixels by the time it returns.
    gpu.font.ReleasePixels();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace

bool Renderer::Init(std::string& error) {
    auto gpu = std::make_unique<Gpu>();
    gpu->icons.SetCacheFolder(_settings.cacheFolder);
    gpu->icons.SetIcons(shaders::IconFragment(_look), static_cast<int>(_look.icons.size()));
    gpu->interface.icons = IconIndexOf(_look);
    gpu->list.marks = MarkIndexOf(_look);
    // Resolved before BuildPrograms, since the tap count is passed into the shader sources. Zero
    // also picks the default here.
    if (_settings.shadowTaps <= 0) _settings.shadowTaps = IsSoftwareRenderer() ? 1 : 2;
    if (!BuildPrograms(*gpu, _look, _settings.shadowTaps, error) || !gpu->icons.Init(error)) return false;
    gpu->InitParticles();
    gpu->InitInterface();
    // Zero is a real choice here, no multisampling, so only a negative value picks the default.
    // The result goes into the Gpu and the setting stays as given.
    gpu->samples = _settings.msaaSamples >= 0 ? _settings.msaaSamples : IsSoftwareRenderer() ? 0 : 4;
    if (_settings.shadowMapSize <= 0) _settings.shadowMapSize = IsSoftwareRenderer() ? 768 : 1024;
    if (_settings.reducedShapes < 0) _settings.reducedShapes = IsSoftwareRenderer() ? 1 : 0;
    if (_settings.unshadowedFirst < 0) _settings.unshadowedFirst = IsSoftwareRenderer() ? 1 : 0;
    UploadShapes(*gpu, _look, _settings.reducedShapes > 0, _settings.unshadowedFirst > 0);
    for (MeshLook& mesh : _look.meshes) mesh.mesh = mesh.casterMesh = {};  // uploaded: the driver holds them now
    InitOverlays(*gpu);
    if (!CreateShadowMap(*gpu, _settings.shadowMapSize, error)) return false;
    LoadFont(*gpu, _settings.cacheFolder);
    // GL keeps an error flag until it is read, so one check covers the calls above. An error
    // pending from before Init would fail it too.
    if (glGetError() != GL_NO_ERROR) {
        error = "the GL driver refused the renderer's resources";
        return false;
    }
    _gpu = std::move(gpu);
    return true;
}

}  // namespace engine::gl
