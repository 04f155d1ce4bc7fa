#pragma once
// The broad phase of Physics::Raycast: which of the scene's box colliders a ray may hit, so the
// exact test runs on those alone and the search costs what it finds, not the size of the scene.
//
// Transforms are plain fields, so nothing tells the grid that a box moved: each search compares
// every box it is asked about with the placement and shape its world sphere was made from (bit
// for bit, a few loads), and makes the sphere again where any of it changed. The spheres sit in
// a uniform grid that a ray walks cell by cell; a box that moved since the grid was built is
// tested on its own until there are enough such boxes to build it again. A sphere holds the box
// with room for the exact test's rounding, so a box left out is one the exact test misses.
//
// Owned by the physics layer, one per engine; it keeps raw pointers only while the scene's
// list of box colliders stays the same (Scene::ObjectsOfTypeVersion), which any removal changes.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace engine {

class BoxCollider;
class GameObject;
class Scene;

class ColliderGrid {
public:
    // The enabled box colliders on active objects of the mask's layers that the ray (its
    // direction of length 1) may hit, in the order of the scene's search (its depth-first
    // order). Valid until the next call.
    const std::vector<BoxCollider*>& Candidates(const Scene& scene, const Ray& ray, int layerMask);

    // For tests: how the last search went.
    bool lastSearchWalkedTheGrid() const { return _walked; }
    std::size_t gridBuilds() const { return _builds; }

private:
    struct Entry {
        BoxCollider* box = nullptr;
        GameObject* object = nullptr;
        // What the sphere was made from.
        const GameObject* parent = nullptr;
        std::uint64_t parentVersion = ~std::uint64_t{0};  // no version's: a sphere not made yet
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 scale{1.0f};
        Vec3 center{0.0f};
        Vec3 size{0.0f};
        // The world sphere round the box.
        Vec3 sphereCentre{0.0f};
        float sphereRadius = 0.0f;
        std::uint64_t askedBy = 0;   // the search that found it enabled, active and on its layers
        std::uint64_t listedBy = 0;  // the search that already listed it
        bool made = false;           // the sphere is made (a box never asked about has none)
        bool regular = false;        // a finite, well-shaped box the grid may hold
        bool inGrid = false;         // held by the grid with the sphere it has now
        bool loose = false;          // in _loose: tested on its own
    };

    void Refresh(const Scene& scene);
    void Remake(Entry& entry, std::uint32_t index, const GameObject* parent, std::uint64_t parentVersion);
    void Build();
    void Walk(const Ray& ray);
    void List(std::uint32_t index);

    const Scene* _scene = nullptr;
    std::uint64_t _listVersion = 0;
    std::vector<Entry> _entries;
    std::vector<std::uint32_t> _loose;  // the entries not in the grid
    std::size_t _pending = 0;           // of those, the regular ones made since the grid was built
    std::uint64_t _search = 0;
    std::vector<std::uint32_t> _listed;
    std::vector<BoxCollider*> _candidates;

    // The grid: cells of side _cell from _origin, _dims of them along each axis; each cell's
    // entries (in the scene's order) at _items[_cellStart[cell]] up to the next cell's start.
    Vec3 _origin{0.0f};
    float _cell = 1.0f;
    float _margin = 0.0f;  // how far past its sphere each entry is held, for the walk's rounding
    int _dims[3] = {0, 0, 0};
    std::vector<std::uint32_t> _cellStart;
    std::vector<std::uint32_t> _items;
    bool _walked = false;
    std::size_t _builds = 0;
};

}  // namespace engine
