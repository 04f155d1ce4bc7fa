/*
 * Turns the scene's components into flat per-frame lists of plain values that can be drawn without
 * going back to the scene. Collect empties the lists, then runs one pass per kind of renderer,
 * each skipping what is disabled, inactive or has nothing to show. Meshes are grouped by shape
 * with shadow casters in front, and sprites are ordered by view depth. The sprite pass looks names
 * up in the list's marks, so those must be filled in before Collect runs.
 */
#include "platform/render/gl/draw_list.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/gl/render_look.h"
#include "platform/render/gl/shaders.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/ui/rect_transform.h"

namespace engine::gl {
namespace {

Vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

bool Drawn(const Component* c) { return c->enabled() && c->gameObject().activeInHierarchy(); }

void CollectMeshes(const Scene& scene, DrawList& out) {
    // Instances without shadows wait here until the casters are complete. With A and C casting and
    // B not, the shape's list ends as A, C, B with a caster count of 2.
    std::vector<std::vector<MeshInstance>> shadowless(out.meshes.size());
    for (const MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
        if (!Drawn(r)) continue;
        const Material* main = r->sharedMaterial();
        const Material* trim = r->sharedMaterials.size() > 1 ? r->sharedMaterials[1] : nullptr;
        Color mainColor = main ? main->color : Color::White();
        // A renderer with one material, or an empty second slot, shows its trim in the main
        // colour.
        Color trimColor = trim ? trim->color : mainColor;
        float flash = std::clamp(r->flash, 0.0f, 1.0f);

        MeshInstance instance;
        instance.model = r->gameObject().localToWorldMatrix();
        instance.color = ToVec4(FlashMixed(mainColor, r->flashColor, flash));
        instance.trim = ToVec4(FlashMixed(trimColor, r->flashColor, flash));
        instance.params = {main ? main->smoothness : 0.3f, flash, 0.0f, 0.0f};
        // A negative mesh value is drawn as shape 0, since the cast to an unsigned index would
        // otherwise make it enormous.
        auto kind = static_cast<std::size_t>(std::max(static_cast<int>(r->mesh), 0));
        // Both lists grow together, because the merge below indexes them with the same k.
        if (kind >= out.meshes.size()) {
            out.meshes.resize(kind + 1);
            shadowless.resize(kind + 1);
        }
        (r->castShadows ? out.meshes[kind] : shadowless[kind]).push_back(instance);
    }
    out.casterCount.assign(out.meshes.size(), 0);
    for (std::size_t k = 0; k < out.meshes.size(); ++k) {
        out.casterCount[k] = out.meshes[k].size();
        out.meshes[k].insert(out.meshes[k].end(), shadowless[k].begin(), shadowless[k].end());
    }
}

void CollectSprites(const Scene& scene, const Camera& camera, DrawList& out) {
    Mat4 view = camera.worldToCameraMatrix();
    std::vector<float> depth;
    for (const SpriteRenderer* s : scene.FindObjectsOfType<SpriteRenderer>()) {
        if (!Drawn(s) || s->color.a <= 0.0f) continue;
        SpriteInstance instance;
        // The quad lies in the x-z plane, so the sprite's y size stretches z.
        instance.model = glm::scale(s->gameObject().localToWorldMatrix(), {s->size.x, 1.0f, s->size.y});
        instance.color = ToVec4(s->color);
        Vec3 scale = s->gameObject().lossyScale();
        // Absolute values keep a mirrored object's aspect positive; a sprite of no length gets 1
        // in place of a division by zero.
        float width = std::abs(s->size.x * scale.x), length = std::abs(s->size.y * scale.z);
        instance.params = {static_cast<float>(SpriteShapeFromName(s->sprite, out.marks)), length > 0.0f ? width / length : 1.0f,
                           0.0f, 0.0f};
        out.sprites.push_back(instance);
        // Depth is the sprite centre's distance along the view, added in step with out.sprites, so
        // the sort below needs that list to be empty on entry.
        depth.push_back((view * Vec4(s->gameObject().position(), 1.0f)).z);
    }
    // Blended, so the farthest first; stable so equal depths keep the scene's order.
    std::vector<std::size_t> order(out.sprites.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting indices keeps the two lists matched: depths 4, 9, 4 give the order 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return depth[a] > depth[b]; });
    std::vector<SpriteInstance> sorted;
    sorted.reserve(order.size());
    for (std::size_t i : order) sorted.push_back(out.sprites[i]);
    out.sprites = std::move(sorted);
}

void CollectParticles(const Scene& scene, DrawList& out) {
    for (const ParticleEffect* effect : scene.FindObjectsOfType<ParticleEffect>()) {
        // Effects on interface elements are drawn with the interface, over the scene.
        if (!Drawn(effect) || effect->particles().empty() || effect->GetComponent<RectTransform>()) continue;
        auto look = static_cast<float>(ParticleLookOf(*effect));
        for (const Particle& p : effect->particles()) {
            // Each particle's lifetime is its own random draw and never changes: a stable seed
            // for its spin, where its place in the list shifts as others die.
            float seed = std::sin(p.lifetime * 78.233f) * 43758.547f;
            // Floor, unlike truncation, keeps the fraction from going negative: -2.25 becomes
            // 0.75.
            seed -= std::floor(seed);
            out.particles.push_back({Vec4(p.position, p.size), ToVec4(p.color), {look, seed, p.age, p.lifetime}});
        }
    }
}

}  // namespace

// Gravity is tested before size, so an effect with gravity 0.5 and size 0.3 is confetti, not
// smoke.
int ParticleLookOf(const ParticleEffect& effect) {
    if (effect.gravityModifier > 0.05f) return shaders::kConfetti;
    if (effect.startSize >= 0.2f) return shaders::kSmoke;
    return shaders::kSpark;
}

MarkIndex MarkIndexOf(const RenderLook& look) {
    MarkIndex index;
    // On a repeated name emplace keeps the earlier mark.
    for (std::size_t i = 0; i < look.marks.size(); ++i) index.emplace(look.marks[i].name, static_cast<int>(i));
    return index;
}

// The built-in names are tested first, so a mark called "Circle" is not reachable by name. Marks
// follow on from SpriteShape::Mark: the one at place 3 becomes shape 13, a value with no
// enumerator of its own.
SpriteShape SpriteShapeFromName(const std::string& name, const MarkIndex& marks) {
    if (name == "Circle") return SpriteShape::Circle;
    if (name == "Square") return SpriteShape::Square;
    if (name == "Ring") return SpriteShape::Ring;
    if (name == "Shadow" || name == "SoftShadow") return SpriteShape::SoftShadow;
    auto mark = marks.find(name);
    if (mark != marks.end()) return static_cast<SpriteShape>(static_cast<int>(SpriteShape::Mark) + mark->second);
    return SpriteShape::RoundedSquare;
}

Color FlashMixed(const Color& base, const Color& flash, float amount) {
    Color mixed = Lerp(base, flash, amount);
    // The base keeps its alpha, so a flash cannot make a renderer more or less transparent.
    mixed.a = base.a;
    return mixed;
}

void DrawList::Clear() {
    // The per-shape lists are emptied but kept, so their memory is reused on the next frame and a
    // shape that is no longer drawn has an empty list.
    for (auto& m : meshes) m.clear();
    casterCount.assign(meshes.size(), 0);
    sprites.clear();
    lines.clear();
    texts.clear();
    particles.clear();
}

std::size_t DrawList::meshInstanceCount() const {
    std::size_t n = 0;
    for (const auto& m : meshes) n += m.size();
    return n;
}

void Collect(const Scene& scene, const Camera& camera, DrawList& out) {
    out.Clear();
    CollectMeshes(scene, out);
    CollectSprites(scene, camera, out);
    CollectParticles(scene, out);
    for (const LineRenderer* l : scene.FindObjectsOfType<LineRenderer>()) {
        if (!Drawn(l) || l->positions.size() < 2) continue;
        out.lines.push_back({l->positions, l->width, l->color});
    }
    for (const TextMesh* t : scene.FindObjectsOfType<TextMesh>()) {
        if (!Drawn(t) || t->text.empty()) continue;
        float scale = std::abs(t->gameObject().lossyScale().y);
        out.texts.push_back({t->text, t->gameObject().position(), t->fontSize * scale, t->color});
    }
}

}  // namespace engine::gl
