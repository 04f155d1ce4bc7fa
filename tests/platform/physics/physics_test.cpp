#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/collider_grid.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "support/engine_fixture.h"

namespace {
using namespace engine;
using testing_support::EngineTest;

class PhysicsTest : public EngineTest {
protected:
    BoxCollider* Box(const char* name, Vec3 position, int layer = 0, Vec3 size = Vec3(1.0f)) {
        GameObject* o = scene().CreateObject(name);
        o->localPosition = position;
        o->layer = layer;
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        return box;
    }
    Ray Down(float x, float z) { return Ray{{x, 10.0f, z}, {0.0f, -1.0f, 0.0f}}; }
};

TEST_F(PhysicsTest, RaycastReturnsTheNearestHitOnTheMasksLayers) {
    Box("low", {0, 0, 0}, 7);
    Box("high", {0, 2, 0}, 3);
    auto hit = Physics::Raycast(Down(0, 0), 5000.0f, 1 << 7);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name, "low");  // the nearer box is on another layer
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-5f);
    auto any = Physics::Raycast(Down(0, 0), 5000.0f);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->gameObject->name, "high");
}

TEST_F(PhysicsTest, RaycastThisFrameKeepsTheFramesFirstAnswerForTheSameQuestion) {
    BoxCollider* box = Box("box", {0, 0, 0});
    Frames(1);
    ASSERT_TRUE(Physics::RaycastThisFrame(Down(0, 0), 100.0f));
    box->gameObject().localPosition.x = 5.0f;
    EXPECT_TRUE(Physics::RaycastThisFrame(Down(0, 0), 100.0f));   // the frame's answer
    EXPECT_FALSE(Physics::RaycastThisFrame(Down(0, 0), 50.0f));   // another question: asked anew
    EXPECT_FALSE(Physics::Raycast(Down(0, 0), 100.0f));
    Frames(1);
    EXPECT_FALSE(Physics::RaycastThisFrame(Down(0, 0), 100.0f));  // a new frame asks anew
    box->gameObject().localPosition.x = 0.0f;
    Frames(1);
    ASSERT_TRUE(Physics::RaycastThisFrame(Down(0, 0), 100.0f));
    scene().Destroy(&box->gameObject());
    scene().FlushDestroyed();
    EXPECT_FALSE(Physics::RaycastThisFrame(Down(0, 0), 100.0f));  // never a removed collider
}

TEST_F(PhysicsTest, RaycastRespectsDistanceAndSkipsDisabledOrInactive) {
    BoxCollider* box = Box("box", {0, 0, 0});
    EXPECT_FALSE(Physics::Raycast(Down(0, 0), 9.0f));
    EXPECT_TRUE(Physics::Raycast(Down(0, 0), 9.6f));
    EXPECT_FALSE(Physics::Raycast(Down(0.6f, 0), 100.0f));
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Down(0, 0), 100.0f));
    box->SetEnabled(true);
    box->gameObject().SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Down(0, 0), 100.0f));
}

TEST_F(PhysicsTest, RaycastFollowsTheObjectsTransformAndTheCollidersCentre) {
    BoxCollider* box = Box("box", {5, 0, 0}, 0, {2, 0.2f, 0.2f});
    box->gameObject().SetLocalEulerAngles({0, 90, 0});  // the long side now runs along z
    EXPECT_TRUE(Physics::Raycast(Down(5, 0.9f), 100.0f));
    EXPECT_FALSE(Physics::Raycast(Down(5.9f, 0), 100.0f));
    box->center = {0, 0, 3};  // local +z is world +x after the turn
    EXPECT_TRUE(Physics::Raycast(Down(8, 0), 100.0f));
}

// Boxes under stretched, turned parents, side by side under two of them: a ray just inside any
// box's corner still finds that box, and one just outside finds none.
TEST_F(PhysicsTest, RaycastFindsBoxesUnderStretchedTurnedParentsUpToTheirCorners) {
    std::vector<BoxCollider*> boxes;
    for (int p = 0; p < 2; ++p) {
        GameObject* parent = scene().CreateObject("parent");
        parent->localPosition = {p * 20.0f - 10.0f, 1.0f, 3.0f};
        parent->localRotation = Euler(0.0f, 30.0f + 40.0f * p, 0.0f);
        parent->localScale = {3.0f, 1.0f, 0.5f + p};
        for (int i = 0; i < 3; ++i) {
            GameObject* o = scene().CreateObject("box", parent);
            o->localPosition = {2.0f * i, 0.0f, -1.0f * i};
            o->localRotation = Euler(0.0f, 25.0f * i, 0.0f);
            o->localScale = {0.4f + 0.3f * i, 1.0f, 1.2f};
            auto* box = o->AddComponent<BoxCollider>();
            box->center = {0.1f * i, 0.0f, 0.2f};
            boxes.push_back(box);
        }
    }
    for (BoxCollider* box : boxes) {
        for (float sx : {-1.0f, 1.0f}) {
            for (float sz : {-1.0f, 1.0f}) {
                Vec3 inside = box->gameObject().TransformPoint(box->center + 0.49f * Vec3(sx, 0.0f, sz));
                auto hit = Physics::Raycast(Down(inside.x, inside.z), 100.0f);
                ASSERT_TRUE(hit);
                EXPECT_EQ(hit->collider, box);
            }
        }
        Vec3 outside = box->gameObject().TransformPoint(box->center + Vec3(0.0f, 0.0f, 0.6f));
        auto miss = Physics::Raycast(Down(outside.x, outside.z), 100.0f);
        EXPECT_TRUE(!miss || miss->collider != box);
    }
}

// The exact test of one box, none culled first: where the ray enters it, and how far that is.
std::optional<RaycastHit> ExactHit(BoxCollider* box, const Ray& ray) {
    GameObject& object = box->gameObject();
    Vec3 direction = glm::normalize(ray.direction);
    Mat4 toWorld = object.parent() ? object.parent()->localToWorldMatrix() * object.localMatrix() : object.localMatrix();
    Mat4 toLocal = glm::inverse(toWorld);
    Vec3 origin = Vec3(toLocal * Vec4(ray.origin, 1.0f)) - box->center;
    Vec3 local = Vec3(toLocal * Vec4(direction, 0.0f));
    Vec3 half = glm::abs(box->size) * 0.5f;
    float tNear = -1e30f, tFar = 1e30f;
    bool miss = false;
    for (int axis = 0; axis < 3 && !miss; ++axis) {
        if (std::abs(local[axis]) < 1e-12f) {
            miss = std::abs(origin[axis]) > half[axis];
            continue;
        }
        float t1 = (-half[axis] - origin[axis]) / local[axis], t2 = (half[axis] - origin[axis]) / local[axis];
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        miss = tNear > tFar;
    }
    if (miss || tFar < 0.0f) return std::nullopt;
    Vec3 point = Vec3(toWorld * Vec4(origin + local * std::max(tNear, 0.0f) + box->center, 1.0f));
    return RaycastHit{box, &object, point, glm::distance(ray.origin, point)};
}

bool Searched(BoxCollider* box, int layerMask) {
    GameObject& object = box->gameObject();
    return box->enabled() && (layerMask & (1 << object.layer)) && object.activeInHierarchy();
}

// Every box tested exactly in the order of the scene's search, none culled first: what the
// search's culls must leave unchanged (the nearest hit, the first of equals keeping it).
std::optional<RaycastHit> EveryBoxTested(Scene& scene, const Ray& ray, float maxDistance, int layerMask) {
    std::optional<RaycastHit> best;
    for (BoxCollider* box : scene.FindObjectsOfType<BoxCollider>(true)) {
        if (!Searched(box, layerMask)) continue;
        auto hit = ExactHit(box, ray);
        if (!hit || hit->distance > maxDistance || (best && hit->distance >= best->distance)) continue;
        best = hit;
    }
    return best;
}

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Boards of boxes under turned, stretched and nested parents, some off, hidden, on other layers
// or doubled (an exact tie): rays aimed at their corners, edges and centres from above, and
// rays at random, find what testing every box finds.
TEST_F(PhysicsTest, TheCulledSearchFindsWhatTestingEveryBoxFinds) {
    std::mt19937 random(1225);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto around = [&](float spread) { return spread * (2.0f * unit(random) - 1.0f); };
    int compared = 0, hits = 0;
    for (int round = 0; round < 12; ++round) {
        scene().DestroyAll();
        std::vector<GameObject*> parents = {nullptr};
        for (int p = 0; p < 4; ++p) {
            GameObject* parent = scene().CreateObject("parent", p == 3 ? parents[1] : nullptr);
            parent->localPosition = {around(8.0f), around(2.0f), around(8.0f)};
            parent->localRotation = Euler(around(30.0f), around(180.0f), around(30.0f));
            parent->localScale = round % 3 == 0 ? Vec3(0.5f + 2.0f * unit(random))
                                                : Vec3(0.3f + 2.0f * unit(random), 0.3f + unit(random), 0.3f + 2.0f * unit(random));
            parents.push_back(parent);
        }
        std::vector<BoxCollider*> boxes;
        for (int i = 0; i < 60; ++i) {
            GameObject* o = scene().CreateObject("box", parents[static_cast<std::size_t>(i % 5)]);
            o->localPosition = {around(5.0f), around(1.0f), around(5.0f)};
            o->localRotation = Euler(around(20.0f), around(180.0f), around(20.0f));
            o->localScale = {0.2f + unit(random), 0.2f + unit(random), 0.2f + unit(random)};
            o->layer = i % 7 == 0 ? 3 : 7;
            auto* box = o->AddComponent<BoxCollider>();
            box->size = {0.2f + 2.0f * unit(random), 0.2f + unit(random), 0.2f + 2.0f * unit(random)};
            if (i % 4 == 0) box->center = {around(1.0f), around(0.5f), around(1.0f)};
            if (i % 11 == 0) box->SetEnabled(false);
            if (i % 13 == 0) o->SetActive(false);
            boxes.push_back(box);
            if (i % 9 == 0) {  // its double, found second: the first keeps the tie
                GameObject* twin = scene().CreateObject("twin", o->parent());
                twin->localPosition = o->localPosition;
                twin->localRotation = o->localRotation;
                twin->localScale = o->localScale;
                twin->layer = o->layer;
                auto* same = twin->AddComponent<BoxCollider>();
                same->size = box->size;
                same->center = box->center;
            }
        }
        for (int r = 0; r < 200; ++r) {
            BoxCollider* target = boxes[static_cast<std::size_t>(r) % boxes.size()];
            Vec3 aim = target->gameObject().TransformPoint(
                target->center + 0.5f * target->size * Vec3(std::round(around(1.0f)), std::round(around(1.0f)),
                                                             std::round(around(1.0f))) * (0.98f + 0.04f * unit(random)));
            Vec3 origin(around(10.0f), 15.0f + around(5.0f), around(10.0f) - 10.0f);
            Ray ray{origin, r % 5 == 4 ? Vec3(around(1.0f), -1.0f, around(1.0f)) : aim - origin};
            float reach = r % 3 == 0 ? 5.0f + 30.0f * unit(random) : 5000.0f;
            int mask = r % 4 == 0 ? Physics::kDefaultRaycastLayers : 1 << 7;
            auto expected = EveryBoxTested(scene(), ray, reach, mask);
            auto found = Physics::Raycast(ray, reach, mask);
            ASSERT_EQ(found.has_value(), expected.has_value()) << "round " << round << " ray " << r;
            ++compared;
            if (!found) continue;
            ++hits;
            ASSERT_EQ(found->collider, expected->collider) << "round " << round << " ray " << r;
            EXPECT_EQ(found->distance, expected->distance);
            EXPECT_EQ(found->point, expected->point);
        }
    }
    EXPECT_GT(hits, compared / 3);
}

// One scene searched again and again while it changes between the searches: boxes moved,
// turned, stretched, given another centre or size, switched off and on, hidden, put on another
// layer, moved to another parent, added (doubles among them: exact ties) and removed, their
// parents moved, one parent flattened. The broad phase keeps what it found from search to
// search, so every change must reach it: it lists, in the scene's order, every box that the
// exact test hits, and the search answers what testing every box answers, to the bit.
TEST_F(PhysicsTest, TheBroadPhaseKeepsUpWithAChangingScene) {
    std::mt19937 random(1226);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto around = [&](float spread) { return spread * (2.0f * unit(random) - 1.0f); };
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    std::vector<Ref<GameObject>> parents;
    for (int p = 0; p < 5; ++p) {
        GameObject* parent = scene().CreateObject("parent", p == 4 ? parents[1].Get() : nullptr);
        parent->localPosition = {around(6.0f), around(1.0f), around(6.0f)};
        parent->localRotation = Euler(around(20.0f), around(180.0f), around(20.0f));
        parent->localScale = {0.5f + unit(random), 0.5f + 0.5f * unit(random), 0.5f + unit(random)};
        parents.emplace_back(parent);
    }
    std::vector<Ref<BoxCollider>> boxes;
    auto add = [&](GameObject* parent) {
        GameObject* o = scene().CreateObject("box", parent);
        o->localPosition = {around(6.0f), around(1.0f), around(6.0f)};
        o->localRotation = Euler(around(10.0f), around(180.0f), around(10.0f));
        o->localScale = {0.4f + unit(random), 0.4f + unit(random), 0.4f + unit(random)};
        o->layer = pick(6) == 0 ? 3 : 7;
        auto* box = o->AddComponent<BoxCollider>();
        box->size = {0.3f + unit(random), 0.3f + unit(random), 0.3f + unit(random)};
        boxes.emplace_back(box);
        return box;
    };
    auto twin = [&](BoxCollider* of) {  // an exact double, found after it: the first keeps the tie
        GameObject& o = of->gameObject();
        GameObject* copy = scene().CreateObject("twin", o.parent());
        copy->localPosition = o.localPosition;
        copy->localRotation = o.localRotation;
        copy->localScale = o.localScale;
        copy->layer = o.layer;
        auto* box = copy->AddComponent<BoxCollider>();
        box->center = of->center;
        box->size = of->size;
        boxes.emplace_back(box);
    };
    for (int i = 0; i < 150; ++i) add(i % 3 == 0 ? nullptr : parents[pick(parents.size())].Get());
    for (int i = 0; i < 10; ++i) twin(boxes[pick(boxes.size())].Get());

    ColliderGrid grid;  // a broad phase of the test's own, beside the one the search keeps
    int hits = 0, walked = 0;
    for (int round = 0; round < 60; ++round) {
        std::erase_if(boxes, [](const Ref<BoxCollider>& b) { return !b.Get() || b->isDestroyMarked(); });
        int changes = round % 10 == 0 ? 40 : 1 + static_cast<int>(pick(6));
        std::vector<Ref<BoxCollider>> changed;  // aimed at first, where a change not followed shows
        for (int c = 0; c < changes; ++c) {
            BoxCollider* box = boxes[pick(boxes.size())].Get();
            GameObject& o = box->gameObject();
            changed.emplace_back(box);
            // Boxes added, removed or moved to another parent change the scene's list of them;
            // most rounds leave it as it was, so what the broad phase kept is used again.
            int kind = static_cast<int>(pick(13));
            if (round % 4 != 3 && kind >= 8 && kind <= 11) kind = static_cast<int>(pick(8));
            switch (kind) {
                case 0: o.localPosition += Vec3(around(3.0f), around(0.5f), around(3.0f)); break;
                case 1: o.localRotation = Euler(around(30.0f), around(180.0f), around(30.0f)); break;
                case 2: o.localScale = {0.3f + 4.0f * unit(random), 0.3f + unit(random), 0.3f + 4.0f * unit(random)}; break;
                case 3: box->center = {around(4.0f), around(0.5f), around(4.0f)}; break;
                case 4: box->size = {0.2f + 4.0f * unit(random), 0.2f + unit(random), 0.2f + 4.0f * unit(random)}; break;
                case 5: box->SetEnabled(!box->enabled()); break;
                case 6: o.SetActive(!o.activeSelf()); break;
                case 7: o.layer = o.layer == 7 ? 3 : 7; break;
                case 8: {
                    // Kept in place only while no parent is flat: from or to one, that would make
                    // a flat box, which the culls treat as they always have, not as the plain loop.
                    bool flat = round >= 30 && round < 45;
                    o.SetParent(pick(3) == 0 ? nullptr : parents[pick(parents.size())].Get(), !flat && pick(2) == 0);
                    break;
                }
                case 9: add(pick(2) == 0 ? nullptr : parents[pick(parents.size())].Get()); break;
                case 10: twin(box); break;
                case 11:
                    if (pick(2) == 0) {
                        scene().Destroy(&o);
                    } else {
                        scene().Destroy(box);
                    }
                    break;
                default: {
                    GameObject* parent = parents[pick(parents.size())].Get();
                    parent->localPosition += Vec3(around(1.0f), 0.0f, around(1.0f));
                    parent->localRotation = Euler(0.0f, around(180.0f), 0.0f) * parent->localRotation;
                    for (BoxCollider* under : parent->GetComponentsInChildren<BoxCollider>(true)) changed.emplace_back(under);
                    break;
                }
            }
        }
        if (round == 30) parents[2]->localScale.y = 0.0f;  // flattened: its boxes always tested
        if (round == 45) parents[2]->localScale.y = 1.0f;
        if (round % 7 == 0) Frames(1);  // what was destroyed goes

        std::vector<BoxCollider*> all = scene().FindObjectsOfType<BoxCollider>(true);
        std::erase_if(changed, [](const Ref<BoxCollider>& b) { return !b.Get() || b->isDestroyMarked(); });
        for (int r = 0; r < 40; ++r) {
            BoxCollider* target = r < 2 * static_cast<int>(changed.size()) && r < 30
                                      ? changed[static_cast<std::size_t>(r / 2)].Get()
                                      : all[static_cast<std::size_t>(r * 7 + round) % all.size()];
            Vec3 aim = target->gameObject().TransformPoint(
                target->center + 0.5f * target->size * Vec3(std::round(around(1.0f)), std::round(around(1.0f)),
                                                             std::round(around(1.0f))) * (0.98f + 0.04f * unit(random)));
            Vec3 origin(around(10.0f), 12.0f + around(4.0f), around(10.0f) - 8.0f);
            if (r == 39) origin *= 1e4f;  // too far out for the grid's room: box by box
            Ray ray{origin, r % 5 == 4 ? Vec3(around(1.0f), -1.0f, around(1.0f)) : aim - origin};
            float reach = r % 3 == 0 ? 5.0f + 25.0f * unit(random) : 5000.0f;
            int mask = r % 4 == 0 ? Physics::kDefaultRaycastLayers : 1 << 7;
            std::string where = "round " + std::to_string(round) + " ray " + std::to_string(r);

            const std::vector<BoxCollider*>& listed =
                grid.Candidates(scene(), Ray{ray.origin, glm::normalize(ray.direction)}, mask);
            walked += grid.lastSearchWalkedTheGrid();
            std::vector<BoxCollider*> inOrder;
            for (BoxCollider* box : all) {
                if (std::find(listed.begin(), listed.end(), box) != listed.end()) inOrder.push_back(box);
            }
            ASSERT_EQ(inOrder, listed) << where << ": listed once each, in the scene's order";
            for (BoxCollider* box : all) {
                bool isListed = std::find(listed.begin(), listed.end(), box) != listed.end();
                if (!Searched(box, mask)) {
                    ASSERT_FALSE(isListed) << where;
                } else if (ExactHit(box, ray)) {
                    ASSERT_TRUE(isListed) << where << ": a box the ray hits";
                }
            }

            auto expected = EveryBoxTested(scene(), ray, reach, mask);
            auto found = Physics::Raycast(ray, reach, mask);
            ASSERT_EQ(found.has_value(), expected.has_value()) << where;
            if (!found) continue;
            ++hits;
            ASSERT_EQ(found->collider, expected->collider) << where;
            EXPECT_TRUE(SameBits(found->distance, expected->distance)) << where;
            EXPECT_TRUE(SameBits(found->point, expected->point)) << where;
        }
    }
    EXPECT_GT(hits, 60 * 40 / 3);
    EXPECT_GT(walked, 60 * 40 / 2);   // the grid, not the box-by-box search, answered most
    EXPECT_GT(grid.gridBuilds(), 5u);  // and was built again as boxes moved
}

TEST_F(PhysicsTest, StepMovesNonKinematicBodiesByVelocityWithDrag) {
    GameObject* o = scene().CreateObject("body");
    auto* body = o->AddComponent<Rigidbody>();
    body->velocity = {1, 0, 0};
    body->drag = 5.0f;
    Physics::Step(0.02f);
    EXPECT_NEAR(body->velocity.x, 0.9f, 1e-6f);
    EXPECT_NEAR(o->position().x, 0.018f, 1e-6f);
    body->isKinematic = true;
    Physics::Step(0.02f);
    EXPECT_NEAR(o->position().x, 0.018f, 1e-6f);
}

TEST_F(PhysicsTest, AnOffCentreForceTurnsTheBody) {
    auto* body = scene().CreateObject("body")->AddComponent<Rigidbody>();
    body->AddForceAtPosition({0, 1, 0}, {1, 0, 0});
    Physics::Step(0.02f);
    EXPECT_GT(body->angularVelocity.z, 0.0f);
    EXPECT_GT(body->velocity.y, 0.0f);
}

TEST_F(PhysicsTest, CameraRayThroughTheScreenCentreRunsAlongItsForward) {
    engine->input().SetScreenSize(540, 960);
    GameObject* o = scene().CreateObject("camera");
    o->localPosition = {0, 10, -5};
    o->SetLocalEulerAngles({60, 0, 0});
    auto* camera = o->AddComponent<Camera>();
    Ray ray = camera->ScreenPointToRay({270, 480});
    Vec3 forward = o->forward();
    EXPECT_NEAR(glm::dot(ray.direction, forward), 1.0f, 1e-4f);
    // A world point projects back onto the pixel it came from.
    Vec3 screen = camera->WorldToScreenPoint({1.0f, 0.0f, 2.0f});
    Vec3 back = camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(glm::distance(back, Vec3(1.0f, 0.0f, 2.0f)), 0.0f, 1e-3f);
    camera->orthographic = true;
    Ray flat = camera->ScreenPointToRay({0, 0});
    EXPECT_NEAR(glm::dot(flat.direction, forward), 1.0f, 1e-4f);
}

}  // namespace
