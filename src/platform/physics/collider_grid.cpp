#include "platform/physics/collider_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

namespace engine {

namespace {

// How much room a sphere leaves round its box for the exact test's rounding, which grows with
// how far from the origin the box and the ray's start lie; a ray starting further out than the
// grid leaves room for is searched box by box.
constexpr float kGrowth = 1.01f, kRoom = 1e-3f, kRelativeRoom = 2e-4f;
// The part of a cell kept round every sphere for the ray's rounding and the walk's.
constexpr float kCellMargin = 0.05f;
// A box that would fill more cells than this is tested on its own.
constexpr std::size_t kMostCells = 64;
constexpr float kParallel = 1e-20f;

// Nonzero where the two differ in any bit.
std::uint64_t Differs(const Vec3& a, const Vec3& b) {
    std::uint64_t x, y;
    std::uint32_t u, v;
    std::memcpy(&x, &a, 8);
    std::memcpy(&y, &b, 8);
    std::memcpy(&u, reinterpret_cast<const char*>(&a) + 8, 4);
    std::memcpy(&v, reinterpret_cast<const char*>(&b) + 8, 4);
    return (x ^ y) | (u ^ v);
}
std::uint64_t Differs(const Quat& a, const Quat& b) {
    std::uint64_t x[2], y[2];
    std::memcpy(x, &a, 16);
    std::memcpy(y, &b, 16);
    return (x[0] ^ y[0]) | (x[1] ^ y[1]);
}

float Sum(const Vec3& v) { return std::abs(v.x) + std::abs(v.y) + std::abs(v.z); }
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void ColliderGrid::Refresh(const Scene& scene) {
    std::uint64_t version = scene.ObjectsOfTypeVersion<BoxCollider>();
    if (&scene == _scene && version == _listVersion) return;
    // The list changed (a box added, removed or moved in the hierarchy): the boxes still in it
    // keep their spheres, which are checked as ever before use, and the grid is built again.
    std::vector<std::pair<const BoxCollider*, std::uint32_t>> kept;
    if (&scene == _scene) {
        for (std::size_t i = 0; i < _entries.size(); ++i) kept.emplace_back(_entries[i].box, static_cast<std::uint32_t>(i));
        std::sort(kept.begin(), kept.end());
    }
    _scene = &scene;
    _listVersion = version;
    std::vector<BoxCollider*> boxes = scene.FindObjectsOfType<BoxCollider>(true);
    std::vector<Entry> entries(boxes.size());
    _loose.clear();
    _pending = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        Entry& e = entries[i];
        auto at = std::lower_bound(kept.begin(), kept.end(), std::make_pair(static_cast<const BoxCollider*>(boxes[i]), 0u));
        if (at != kept.end() && at->first == boxes[i] && _entries[at->second].object == &boxes[i]->gameObject()) {
            e = _entries[at->second];
        } else {
            e = Entry{};
            e.box = boxes[i];
            e.object = &boxes[i]->gameObject();
        }
        e.inGrid = false;
        e.loose = true;
        _loose.push_back(static_cast<std::uint32_t>(i));
        if (e.made && e.regular) ++_pending;
    }
    _entries = std::move(entries);
    _dims[0] = _dims[1] = _dims[2] = 0;
    _cellStart.clear();
    _items.clear();
}

const std::vector<BoxCollider*>& ColliderGrid::Candidates(const Scene& scene, const Ray& ray, int layerMask) {
    Refresh(scene);
    std::uint64_t search = ++_search;
    // Every box asked about is checked against what its sphere was made from; siblings follow
    // one another in the scene's order, so their parent's version is asked once for them all.
    const GameObject* runParent = nullptr;
    std::uint64_t runVersion = 0;
    Entry* const first = _entries.data();
    Entry* const end = first + _entries.size();  // Remake adds to other lists only, so these hold
    for (Entry* at = first; at != end; ++at) {
        Entry& e = *at;
        const GameObject& object = *e.object;
        if (!e.box->enabled() || !(layerMask & (1 << object.layer)) || !object.activeInHierarchy()) continue;
        e.askedBy = search;
        const GameObject* parent = object.parent();
        if (parent != runParent) {
            runParent = parent;
            runVersion = parent ? parent->transformVersion() : 0;
        }
        std::uint64_t moved = static_cast<std::uint64_t>(parent != e.parent) | (runVersion ^ e.parentVersion) |
                              Differs(object.localPosition, e.position) | Differs(object.localRotation, e.rotation) |
                              Differs(object.localScale, e.scale) | Differs(e.box->center, e.center) |
                              Differs(e.box->size, e.size);
        if (moved) Remake(e, static_cast<std::uint32_t>(at - first), parent, runVersion);
    }
    if (_pending > 8 + _entries.size() / 32 || (_pending > 0 && _dims[0] == 0)) Build();

    _listed.clear();
    _candidates.clear();
    _walked = false;
    bool walkable = Finite(ray.origin) && Finite(ray.direction) &&
                    2.0f * kRelativeRoom * (Sum(ray.origin) + 1.0f) <= kCellMargin * _cell;
    if (walkable) {
        Walk(ray);
        for (std::uint32_t index : _loose) List(index);
        std::sort(_listed.begin(), _listed.end());
    } else {
        for (std::size_t i = 0; i < _entries.size(); ++i) List(static_cast<std::uint32_t>(i));
    }
    for (std::uint32_t index : _listed) _candidates.push_back(_entries[index].box);
    return _candidates;
}

void ColliderGrid::List(std::uint32_t index) {
    Entry& e = _entries[index];
    if (e.askedBy != _search || e.listedBy == _search) return;
    e.listedBy = _search;
    _listed.push_back(index);
}

void ColliderGrid::Remake(Entry& e, std::uint32_t index, const GameObject* parent, std::uint64_t parentVersion) {
    const GameObject& object = *e.object;
    bool wasPending = e.loose && e.made && e.regular;
    e.parent = parent;
    e.parentVersion = parentVersion;
    e.position = object.localPosition;
    e.rotation = object.localRotation;
    e.scale = object.localScale;
    e.center = e.box->center;
    e.size = e.box->size;
    e.made = true;
    // The box's corners lie within the sum of its half sides along the world matrix's columns
    // of the centre, whatever the shear of a stretched, turned parent.
    Mat4 toWorld = parent ? parent->localToWorldMatrix() * object.localMatrix() : object.localMatrix();
    Vec3 centre = Vec3(toWorld * Vec4(e.center, 1.0f));
    Vec3 half = glm::abs(e.size) * 0.5f;
    Vec3 x = Vec3(toWorld[0]), y = Vec3(toWorld[1]), z = Vec3(toWorld[2]);
    float lx = glm::length(x), ly = glm::length(y), lz = glm::length(z);
    float radius = lx * half.x + ly * half.y + lz * half.z;
    e.sphereCentre = centre;
    e.sphereRadius = radius * kGrowth + kRoom + kRelativeRoom * Sum(centre);
    // The exact test brings the ray into the box's space through the inverse matrix: where that
    // is ill-conditioned (a flattened or sheared box, one very far out) its rounding is not
    // bounded by the room above, so such a box is always tested.
    float shortest = std::min({lx, ly, lz}), longest = std::max({lx, ly, lz});
    float volume = std::abs(glm::dot(x, glm::cross(y, z)));
    e.regular = Finite(centre) && std::isfinite(e.sphereRadius) && std::isfinite(volume) && Sum(centre) < 1e7f &&
                shortest > 1e-6f && longest < 1e6f && longest <= 1e3f * shortest && volume * 64.0f >= lx * ly * lz;
    e.inGrid = false;
    if (!e.loose) {
        e.loose = true;
        _loose.push_back(index);
    }
    if (e.regular && !wasPending) ++_pending;
    if (!e.regular && wasPending) --_pending;
}

void ColliderGrid::Build() {
    ++_builds;
    _pending = 0;
    _loose.clear();
    _cellStart.clear();
    _items.clear();
    _dims[0] = _dims[1] = _dims[2] = 0;
    std::vector<std::uint32_t> held;
    Vec3 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
    double diameters = 0.0;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        e.inGrid = e.made && e.regular;
        e.loose = !e.inGrid;
        if (e.loose) {
            _loose.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        held.push_back(static_cast<std::uint32_t>(i));
        low = glm::min(low, e.sphereCentre - Vec3(e.sphereRadius));
        high = glm::max(high, e.sphereCentre + Vec3(e.sphereRadius));
        diameters += 2.0 * e.sphereRadius;
    }
    if (held.empty()) return;
    // Cells about as wide as a box, so each holds few; fewer where the boxes lie far apart.
    _cell = std::max(static_cast<float>(diameters / static_cast<double>(held.size())), 1e-3f);
    double limit = 4.0 * static_cast<double>(held.size()) + 64.0;
    Vec3 furthest = glm::max(glm::abs(low), glm::abs(high));
    float magnitude = std::max({furthest.x, furthest.y, furthest.z});
    double count[3];
    for (;;) {
        _margin = kCellMargin * _cell + 1e-4f * magnitude;
        double cells = 1.0;
        for (int a = 0; a < 3; ++a) {
            count[a] = std::max(1.0, std::ceil((static_cast<double>(high[a]) - low[a] + 2.0 * _margin) / _cell));
            cells *= count[a];
        }
        if (cells <= limit) break;
        _cell *= 1.5f;
    }
    for (int a = 0; a < 3; ++a) _dims[a] = static_cast<int>(count[a]);
    _origin = low - Vec3(_margin);

    // Each held entry in every cell its sphere, with the margin, reaches: counted, then placed.
    auto range = [&](const Entry& e, int a, int& first, int& last) {
        float reach = e.sphereRadius + _margin;
        first = std::clamp(static_cast<int>(std::floor((e.sphereCentre[a] - reach - _origin[a]) / _cell)), 0, _dims[a] - 1);
        last = std::clamp(static_cast<int>(std::floor((e.sphereCentre[a] + reach - _origin[a]) / _cell)), 0, _dims[a] - 1);
    };
    std::size_t cellCount = static_cast<std::size_t>(_dims[0]) * _dims[1] * _dims[2];
    _cellStart.assign(cellCount + 1, 0);
    auto visit = [&](const Entry& e, auto&& each) {
        int first[3], last[3];
        for (int a = 0; a < 3; ++a) range(e, a, first[a], last[a]);
        for (int k = first[2]; k <= last[2]; ++k) {
            for (int j = first[1]; j <= last[1]; ++j) {
                for (int i = first[0]; i <= last[0]; ++i) each(static_cast<std::size_t>(i + _dims[0] * (j + _dims[1] * k)));
            }
        }
    };
    std::size_t kept = 0;
    for (std::uint32_t index : held) {
        Entry& e = _entries[index];
        int first[3], last[3];
        std::size_t cells = 1;
        for (int a = 0; a < 3; ++a) {
            range(e, a, first[a], last[a]);
            cells *= static_cast<std::size_t>(last[a] - first[a] + 1);
        }
        if (cells > kMostCells) {  // a box much larger than the rest
            e.inGrid = false;
            e.regular = false;
            e.loose = true;
            _loose.push_back(index);
            continue;
        }
        held[kept++] = index;
        visit(e, [&](std::size_t cell) { ++_cellStart[cell + 1]; });
    }
    held.resize(kept);
    for (std::size_t c = 0; c < cellCount; ++c) _cellStart[c + 1] += _cellStart[c];
    _items.resize(_cellStart[cellCount]);
    std::vector<std::uint32_t> fill(_cellStart.begin(), _cellStart.end() - 1);
    for (std::uint32_t index : held) visit(_entries[index], [&](std::size_t cell) { _items[fill[cell]++] = index; });
}

void ColliderGrid::Walk(const Ray& ray) {
    if (_dims[0] == 0) return;
    _walked = true;
    // The ray clipped to the grid's box, from its start onwards.
    float enter = 0.0f, leave = std::numeric_limits<float>::infinity();
    for (int a = 0; a < 3; ++a) {
        float low = _origin[a], high = _origin[a] + static_cast<float>(_dims[a]) * _cell;
        if (std::abs(ray.direction[a]) < kParallel) {
            if (ray.origin[a] < low || ray.origin[a] > high) return;
            continue;
        }
        float t1 = (low - ray.origin[a]) / ray.direction[a], t2 = (high - ray.origin[a]) / ray.direction[a];
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
    }
    if (!(enter <= leave)) return;
    // Cell by cell along the ray, stepping across whichever face it meets first.
    int cell[3], step[3];
    float next[3], across[3];
    for (int a = 0; a < 3; ++a) {
        float at = ray.origin[a] + ray.direction[a] * enter;
        cell[a] = std::clamp(static_cast<int>(std::floor((at - _origin[a]) / _cell)), 0, _dims[a] - 1);
        if (std::abs(ray.direction[a]) < kParallel) {
            step[a] = 0;
            next[a] = across[a] = std::numeric_limits<float>::infinity();
            continue;
        }
        step[a] = ray.direction[a] > 0.0f ? 1 : -1;
        float face = _origin[a] + static_cast<float>(cell[a] + (step[a] > 0 ? 1 : 0)) * _cell;
        next[a] = (face - ray.origin[a]) / ray.direction[a];
        across[a] = _cell / std::abs(ray.direction[a]);
    }
    for (int steps = _dims[0] + _dims[1] + _dims[2]; steps >= 0; --steps) {
        std::size_t at = static_cast<std::size_t>(cell[0] + _dims[0] * (cell[1] + _dims[1] * cell[2]));
        for (std::uint32_t k = _cellStart[at]; k < _cellStart[at + 1]; ++k) {
            if (_entries[_items[k]].inGrid) List(_items[k]);
        }
        int a = next[0] <= next[1] ? (next[0] <= next[2] ? 0 : 2) : (next[1] <= next[2] ? 1 : 2);
        if (next[a] > leave) break;
        cell[a] += step[a];
        if (cell[a] < 0 || cell[a] >= _dims[a]) break;
        next[a] += across[a];
    }
}

}  // namespace engine
