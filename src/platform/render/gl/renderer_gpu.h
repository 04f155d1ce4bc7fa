#pragma once
// The renderer's GL resources and the small helpers its setup (renderer_setup.cpp) and its
// frame (renderer.cpp) share. Inside the renderer only.
#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/gl/draw_list.h"
#include "platform/render/gl/font_atlas.h"
#include "platform/render/gl/gl_compat.h"
#include "platform/render/gl/icon_atlas.h"
#include "platform/render/gl/mesh_builder.h"
#include "platform/render/gl/mesh_clusters.h"
#include "platform/render/gl/overlay.h"
#include "platform/render/gl/render_target.h"
#include "platform/render/gl/renderer.h"
#include "platform/render/gl/shader.h"
#include "platform/render/gl/shaders.h"
#include "platform/render/gl/ui_batch.h"
#include "platform/render/gl/vertex_layouts.h"

namespace engine::gl {


inline constexpr GLint kShadowUnit = 1, kAtlasUnit = 2, kIconBaseUnit = 3, kIconTintUnit = 4, kSceneUnit = 5;

// Software rasterisers shade every sample of a multisampled buffer; they smooth edges after.
inline bool IsSoftwareRenderer() {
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
    // A clustered shape (mesh_clusters.h) keeps its indices, so the index buffer can be
    // reordered with the clusters in view first: a view draws that prefix, the shadow map all.
    std::vector<MeshCluster> clusters;
    std::vector<std::uint32_t> indices;
    std::vector<bool> inView;  // the clusters the index buffer now puts first
    GLsizei inViewCount = 0;
};

inline const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Points the bound vertex array's attributes at `buffer` as the layout says.
inline void Bind(GLuint buffer, Layout layout, GLsizei stride, bool perInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (const Attribute& a : layout) {
        auto location = static_cast<GLuint>(a.location);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, a.components, GL_FLOAT, GL_FALSE, stride, Offset(a.offset));
        if (perInstance) glVertexAttribDivisor(location, 1);
    }
}

inline MeshBuffers Upload(const MeshData& mesh) {
    MeshBuffers b;
    b.inViewCount = static_cast<GLsizei>(mesh.indices.size());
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

inline void Release(MeshBuffers& b) {
    glDeleteVertexArrays(1, &b.vao);
    GLuint buffers[] = {b.vbo, b.ibo, b.instances};
    glDeleteBuffers(3, buffers);
    b = {};
}

template <class T>
inline void Stream(GLuint buffer, const std::vector<T>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STREAM_DRAW);
}

static_assert(static_cast<int>(UiShape::Icon) == shaders::kFirstIcon && static_cast<int>(SpriteShape::Mark) == shaders::kFirstMark,
              "the shaders number icons and marks as the batches do");

inline Vec3 ToVec3(const Color& c) { return {c.r, c.g, c.b}; }
inline Vec3 Linear(const Vec3& c) { return glm::pow(glm::max(c, Vec3(0.0f)), Vec3(2.2f)); }

inline const Camera* MainCamera(const Scene& scene) {
    for (const Camera* camera : scene.FindObjectsOfType<Camera>()) {
        if (camera->isMain && camera->enabled()) return camera;
    }
    return nullptr;
}

// Counts the samples each pass writes with occlusion queries; off, it costs nothing. GLES 3.0
// has no sample counts, so there it stays off.
class FragmentCounter {
public:
    static constexpr std::size_t kPasses = static_cast<std::size_t>(RenderPass::Count);
    ~FragmentCounter() {
        if (_queries[0]) glDeleteQueries(static_cast<GLsizei>(kPasses), _queries);
    }
    void Enable(bool on) {
        _on = on && !QUAYSIDE_GL_ES;
        if (_on && !_queries[0]) glGenQueries(static_cast<GLsizei>(kPasses), _queries);
    }
    void Begin(RenderPass pass) {
        if (!_on) return;
        End();
        _running = static_cast<int>(pass);
        _used[static_cast<std::size_t>(pass)] = true;
        glBeginQuery(kCountQuery, _queries[static_cast<std::size_t>(pass)]);
    }
    void Next(RenderPass pass) { Begin(pass); }
    void End() {
        if (!_on || _running < 0) return;
        glEndQuery(kCountQuery);
        _running = -1;
    }
    // The frame's counts (waits for the GPU), and ready for the next frame.
    void Collect(std::array<std::uint64_t, kPasses>& out) {
        End();
        for (std::size_t i = 0; i < kPasses; ++i) {
            GLuint count = 0;
            if (_used[i]) glGetQueryObjectuiv(_queries[i], GL_QUERY_RESULT, &count);
            out[i] = count;
            _used[i] = false;
        }
    }

private:
#if QUAYSIDE_GL_ES
    static constexpr GLenum kCountQuery = GL_ANY_SAMPLES_PASSED;  // never begun: Enable keeps it off
#else
    static constexpr GLenum kCountQuery = GL_SAMPLES_PASSED;
#endif
    bool _on = false;
    int _running = -1;
    GLuint _queries[kPasses]{};
    bool _used[kPasses]{};
};

struct Renderer::Gpu {
    // Per MeshKind: the built-in shapes, then the look's.
    std::vector<MeshBuffers> meshes;
    // Per MeshKind, what the shadow map draws where it is coarser (MeshBuilder's
    // MeshDetail::Caster, MeshLook::casterMesh), reading the shape's own instances; else no vao.
    std::vector<MeshBuffers> casters;
    std::vector<std::size_t> meshProgram;  // into `mesh`: 0 the plain surface, 1 + the look's surface
    std::vector<bool> meshCasts;
    std::vector<bool> meshSizesShadows;  // its casters count for the shadow map's size
    std::vector<bool> meshFillsSquare;   // background, flat at y = 0, filling the unit square
    std::vector<std::size_t> drawOrder;  // the kinds as the opaque pass draws them
    FragmentCounter counter;
    MeshBuffers spriteQuad;
    GLuint emptyVao = 0, overlayVao = 0, overlayVbo = 0;
    GLuint particleVao = 0, particleVbo = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    std::size_t uiIndexQuads = 0;  // quads the index buffer covers
    int framesRendered = 0;
    bool worldDrawn = false;
    // What the last frame composes (Renderer::Compose): the world or a plain clear, and the
    // interface from a quad on, at the screen's size; whether the output holds it yet.
    struct Frame {
        bool drawn = false;
        bool world = false;
        int firstQuad = 0;
        Vec2 screen{0.0f};
        bool inOutput = false;
    } frame;
    GLuint shadowFbo = 0, shadowMap = 0, atlas = 0;
    // What the shadow map holds: the light's transform and each kind's caster transforms, so
    // a frame whose casters all stand still keeps it instead of drawing it again.
    std::vector<float> shadowDrawn;
    std::deque<Program> mesh;
    Program shadow, sprite, sky, line, text, particle, ui, smooth, smoothFlat, present;
    int windowDepthBits = -1;  // the window framebuffer's, once asked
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
        for (auto& m : casters) Release(m);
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

}  // namespace engine::gl
