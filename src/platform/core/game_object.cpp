/*
 * Keeps the scene tree, the active state that flows down it, and the world transforms derived from
 * local ones. A changed flag or parent settles links and stored states first, then notifies the
 * scene. Transform reads start with a pass from the root down that compares kept inputs and drops
 * stale results; the world getters then make only what is asked for. Local fields are written
 * without notice, so that pass is where a change is seen. Const reads write the cache and a shared
 * counter without a lock, so they belong on one thread.
 */
#include "platform/core/game_object.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string objectName) : name(std::move(objectName)), _scene(&scene) {}

GameObject::~GameObject() = default;

void GameObject::RefreshActiveInHierarchy() {
    bool active = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    if (active == _activeInHierarchy) return;  // then nothing below changes either
    _activeInHierarchy = active;
    // Children read this object's stored flag, so it must be written before they are visited. A
    // child switched off itself stays false and ends the walk there.
    for (GameObject* child : _children) child->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (active == _activeSelf) return;
    bool parentActive = !_parent || _parent->activeInHierarchy();
    _activeSelf = active;
    RefreshActiveInHierarchy();
    // Under an inactive parent only the object's own flag changes, so the scene has nothing to do.
    // The flag takes effect when the parent is switched on and its refresh reaches this child.
    if (!parentActive) return;
    if (active) {
        _scene->Activate(this);
    } else {
        _scene->Deactivate(this);
    }
}

GameObject* GameObject::GetChild(int index) const {
    QS_CHECK(index >= 0 && index < childCount(), "GetChild index out of range; check childCount first");
    return _children[static_cast<std::size_t>(index)];
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = this; o; o = o->_parent) {
        if (o == ancestor) return true;
    }
    return false;
}

GameObject* GameObject::Find(const std::string& childName) const {
    for (GameObject* child : _children) {
        if (child->name == childName) return child;
    }
    return nullptr;
}

void GameObject::SetParent(GameObject* newParent, bool keepWorldPlacement) {
    // IsChildOf is true for the object itself, so that case is refused too; a cycle would make
    // every upward walk endless. Null passes and makes a root.
    QS_CHECK(!newParent || !newParent->IsChildOf(this), "SetParent would make an object its own ancestor");
    if (newParent == _parent) return;
    // Read before any link changes, because these values are computed through the old parent.
    Vec3 worldPosition = position();
    Quat worldRotation = rotation();
    Vec3 worldScale = lossyScale();
    bool wasActive = activeInHierarchy();

    GameObject* oldParent = _parent;
    _scene->IndexSubtree(this, false);
    if (oldParent) {
        auto& siblings = oldParent->_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    _parent = newParent;
    if (newParent) newParent->_children.push_back(this);
    RefreshActiveInHierarchy();
    _scene->ReparentRoot(this, oldParent);
    _scene->IndexSubtree(this, true);

    if (keepWorldPlacement) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        Vec3 parentScale = newParent ? newParent->lossyScale() : Vec3(1.0f);
        // World scale 6 under a parent of scale 2 becomes local 3. Under a parent scale of 0 no
        // local value can restore it, so the 6 is kept undivided.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                      safeDiv(worldScale.z, parentScale.z)};
    }

    // Told last, when links, indexes and placement are settled. A move between two active parents,
    // or two inactive ones, triggers neither call.
    bool isActive = activeInHierarchy();
    if (isActive && !wasActive) _scene->Activate(this);
    if (!isActive && wasActive) _scene->Deactivate(this);
}

namespace {
constexpr std::uint8_t kWorldMade = 1, kInverseMade = 2, kRotationMade = 4, kScaleMade = 8;
// One counter serves all objects, so two parents never share a version and a reparented child sees
// the difference. Incrementing before use leaves 0 to mean no parent.
std::uint64_t transformVersions = 0;

}  // namespace

std::uint64_t GameObject::ValidateTransform() const {
    // Root first, as each object's kept values hold only while its parent's do; a loop over
    // the chain rather than a recursion, as this runs for every parent of every object asked about.
    constexpr int kChain = 32;
    const GameObject* chain[kChain];
    int n = 0;
    const GameObject* o = this;
    for (; o && n < kChain; o = o->_parent) chain[n++] = o;
    // For an object 40 levels deep the array holds it and 31 ancestors, and the recursion
    // validates the upper 8 first. Otherwise the root starts from version 0.
    std::uint64_t version = o ? o->ValidateTransform() : 0;  // a hierarchy deeper than the chain
    while (n > 0) version = chain[--n]->ValidateOwnTransform(version);
    return version;
}

namespace {
std::uint64_t Bits64(const unsigned char* at) {
    std::uint64_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
std::uint32_t Bits32(const unsigned char* at) {
    std::uint32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
// Nonzero where the two differ in any bit.
std::uint64_t Difference(const Vec3& a, const Vec3& b) {
    // Comparing bits makes +0 and -0 differ but an unchanged NaN equal to itself, so a NaN does
    // not force a rebuild on every read.
    auto* x = reinterpret_cast<const unsigned char*>(&a);
    auto* y = reinterpret_cast<const unsigned char*>(&b);
    return (Bits64(x) ^ Bits64(y)) | (Bits32(x + 8) ^ Bits32(y + 8));
}
std::uint64_t Difference(const Quat& a, const Quat& b) {
    auto* x = reinterpret_cast<const unsigned char*>(&a);
    auto* y = reinterpret_cast<const unsigned char*>(&b);
    return (Bits64(x) ^ Bits64(y)) | (Bits64(x + 8) ^ Bits64(y + 8));
}
}  // namespace

std::uint64_t GameObject::ValidateOwnTransform(std::uint64_t parentVersion) const {
    // The local values bit for bit, so a kept value is used only where computing it again
    // would give the same bits.
    static_assert(sizeof(Vec3) == 12 && sizeof(Quat) == 16, "the local values are plain floats");
    TransformCache& c = _transform;
    std::uint64_t moved = (c.parentVersion ^ parentVersion) | Difference(c.position, localPosition) |
                          Difference(c.rotation, localRotation) | Difference(c.scale, localScale);
    if (moved == 0) return c.version;
    c.position = localPosition;
    c.rotation = localRotation;
    c.scale = localScale;
    c.parentVersion = parentVersion;
    // The new number is how a change spreads without visiting children: if a root goes from
    // version 5 to 9, a child holding parent version 5 finds a mismatch at its next validation and
    // renews itself.
    c.version = ++transformVersions;
    c.made = 0;
    return c.version;
}

const Mat4& GameObject::WorldMatrix() const {
    TransformCache& c = _transform;
    if (!(c.made & kWorldMade)) {
        // The parent is not validated again, since the pass before this covered the whole chain.
        // The recursion ends at the first ancestor whose matrix is already made.
        c.world = _parent ? _parent->WorldMatrix() * localMatrix() : localMatrix();
        c.made |= kWorldMade;
    }
    return c.world;
}

const Mat4& GameObject::InverseWorldMatrix() const {
    TransformCache& c = _transform;
    if (!(c.made & kInverseMade)) {
        c.inverse = glm::inverse(WorldMatrix());
        c.made |= kInverseMade;
    }
    return c.inverse;
}

const Quat& GameObject::WorldRotation() const {
    TransformCache& c = _transform;
    if (!(c.made & kRotationMade)) {
        c.worldRotation = _parent ? _parent->WorldRotation() * localRotation : localRotation;
        c.made |= kRotationMade;
    }
    return c.worldRotation;
}

const Vec3& GameObject::WorldScale() const {
    TransformCache& c = _transform;
    if (!(c.made & kScaleMade)) {
        // Multiplied axis by axis with rotations ignored, so it is only approximate below a
        // rotated parent with uneven scale.
        c.worldScale = _parent ? _parent->WorldScale() * localScale : localScale;
        c.made |= kScaleMade;
    }
    return c.worldScale;
}

Mat4 GameObject::localToWorldMatrix() const {
    ValidateTransform();
    return WorldMatrix();
}

Mat4 GameObject::localMatrix() const {
    // Translation, rotation and scale written straight in: the same entries as the product of
    // the three matrices, at a fraction of its cost.
    Mat4 local = glm::mat4_cast(localRotation);
    local[0] *= localScale.x;
    local[1] *= localScale.y;
    local[2] *= localScale.z;
    local[3] = Vec4(localPosition, 1.0f);
    return local;
}

Mat4 GameObject::worldToLocalMatrix() const {
    ValidateTransform();
    return InverseWorldMatrix();
}

Vec3 GameObject::position() const {
    // The local position is a point in the parent's space: (1, 0, 0) under an unrotated parent at
    // (5, 0, 0) with scale 2 gives (7, 0, 0).
    return _parent ? _parent->TransformPoint(localPosition) : localPosition;
}

void GameObject::SetPosition(const Vec3& world) {
    localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
}

Quat GameObject::rotation() const {
    if (!_parent) return localRotation;
    ValidateTransform();
    return WorldRotation();
}

void GameObject::SetRotation(const Quat& world) {
    // Solves parent * local = world for local; normalizing stops rounding errors from building up
    // over repeated sets.
    localRotation = glm::normalize(_parent ? glm::inverse(_parent->rotation()) * world : world);
}

Vec3 GameObject::eulerAngles() const { return EulerAngles(rotation()); }
void GameObject::SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }
Vec3 GameObject::localEulerAngles() const { return EulerAngles(localRotation); }
void GameObject::SetLocalEulerAngles(const Vec3& degrees) { localRotation = Euler(degrees); }

Vec3 GameObject::lossyScale() const {
    if (!_parent) return localScale;
    ValidateTransform();
    return WorldScale();
}

Vec3 GameObject::TransformPoint(const Vec3& local) const {
    ValidateTransform();
    return Vec3(WorldMatrix() * Vec4(local, 1.0f));
}

Vec3 GameObject::InverseTransformPoint(const Vec3& world) const {
    ValidateTransform();
    return Vec3(InverseWorldMatrix() * Vec4(world, 1.0f));
}

Vec3 GameObject::TransformDirection(const Vec3& local) const { return rotation() * local; }

void GameObject::RotationAndPoint(const Vec3& local, Quat& worldRotation, Vec3& worldPoint) const {
    ValidateTransform();
    worldRotation = _parent ? WorldRotation() : localRotation;
    worldPoint = Vec3(WorldMatrix() * Vec4(local, 1.0f));
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner is set and the component stored before the scene hears of it, so callbacks run
    // from there can already reach the object and its other components.
    raw->_gameObject = this;
    _components.push_back(std::move(component));
    _scene->OnAttached(raw);
    return raw;
}

}  // namespace engine
