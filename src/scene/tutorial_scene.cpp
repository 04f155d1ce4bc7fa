/*
 * Builds the tutorial's captions and pointing hands as scene objects under one root, then hands
 * them to TutorialManager as a list whose order is the part index. Each part starts inactive, so
 * nothing shows until its part is activated. A hand carries a TutorialHand, which keeps a clock of
 * its own: activation resets that clock, and each update adds the frame time and turns the sum
 * into a local position. That position comes from a pure function of time, so a gesture can be
 * sampled at any moment without running the scene.
 */
#include "scene/tutorial_scene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "flow/tutorial_manager.h"
#include "platform/assets/assets.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/engine/engine.h"
#include "platform/render/renderers.h"
#include "scene/level_builder.h"

namespace quayside {
namespace {

constexpr float kHandHeight = 1.0f;  // over a cube's top, under the camera
constexpr float kHandScale = 1.5f;
constexpr float kTextHeight = 0.25f;
constexpr float kTextZ = -2.0f;      // between the board's front edge and the boats
constexpr float kTextSize = 0.3f;
constexpr Color kTextColor{1.0f, 1.0f, 1.0f, 1.0f};

// The first level: three lines of two cells; its blue cube moves from line 0 to line 1.
constexpr Vec3 kFirstDragFrom{-1.0f * kCellSpacing, kHandHeight, 0.5f * kCellSpacing};
// One cell spacing along x is one line over; z stays the same, so the hand slides straight across.
constexpr Vec3 kFirstDragTo{0.0f, kHandHeight, 0.5f * kCellSpacing};
// The first tied group (four lines of three cells) stands on line 2; the free line 3 is beside it.
constexpr Vec3 kGroupDragFrom{0.5f * kCellSpacing, kHandHeight, -0.5f * kCellSpacing};
constexpr Vec3 kGroupDragTo{1.5f * kCellSpacing, kHandHeight, -0.5f * kCellSpacing};

// Eases 0..1 with zero slope at both ends, so press, drag and lift join without a jerk: 0.25 gives
// about 0.16, 0.5 gives 0.5. The input must already lie in 0..1.
float Smooth(float u) { return u * u * (3.0f - 2.0f * u); }

GameObject* Text(Scene& scene, GameObject* parent, const std::string& name, const std::string& text) {
    GameObject* object = scene.CreateObject(name, parent);
    object->localPosition = {0.0f, kTextHeight, kTextZ};
    auto* label = object->AddComponent<TextMesh>();
    label->text = text;
    label->fontSize = kTextSize;
    label->color = kTextColor;
    label->SetEnabled(false);  // the interface's banner shows it, large and on a dark ground
    return object;
}

// A pointing hand tipped at the object's origin. The finger lies back towards the camera,
// so that on screen the palm sits below the fingertip instead of covering it.
GameObject* Hand(Scene& scene, GameObject* parent, const Material* skin, Vec3 from, Vec3 to) {
    GameObject* hand = scene.CreateObject("Hand", parent);
    auto* motion = hand->AddComponent<TutorialHand>();
    motion->from = from;
    motion->to = to;
    hand->localPosition = from;
    hand->localScale = Vec3(kHandScale);

    // The pieces are children of the hand, so their positions and sizes are multiplied by
    // kHandScale and they follow the hand as it moves.
    auto part = [&](const char* name, MeshKind mesh, Vec3 position, Vec3 tilt, Vec3 scale) {
        GameObject* piece = scene.CreateObject(name, hand);
        piece->localPosition = position;
        piece->localRotation = Euler(tilt);
        piece->localScale = scale;
        auto* renderer = piece->AddComponent<MeshRenderer>();
        renderer->mesh = mesh;
        renderer->SetSharedMaterial(skin);
    };
    const Vec3 lean{-68.0f, 0.0f, 0.0f};  // up leans to (0, 0.37, -0.93)
    // Going 0.34 back along the lean from this centre, (0, 0.13, -0.32) - 0.34 * (0, 0.37, -0.93),
    // lands almost exactly on the origin, the point being dragged. A new length or lean needs a
    // new centre.
    part("Finger", MeshKind::Capsule, {0.0f, 0.13f, -0.32f}, lean, {0.13f, 0.34f, 0.13f});
    part("Palm", MeshKind::Sphere, {0.03f, 0.3f, -0.78f}, lean, {0.46f, 0.4f, 0.36f});
    part("Thumb", MeshKind::Capsule, {-0.24f, 0.28f, -0.62f}, {-68.0f, 0.0f, 40.0f}, {0.11f, 0.2f, 0.11f});
    return hand;
}

GameObject* Part(Scene& scene, GameObject* root, const std::string& name) {
    GameObject* part = scene.CreateObject(name, root);
    part->SetActive(false);
    return part;
}

}  // namespace

// Wraps the time into one cycle, then peels off the phases in order. With the defaults the cycle
// is 2 s: at 2.8 s t is 0.8, less 0.3 of press leaves 0.5 of the 1 s move, so the hand is halfway
// and fully dipped. Negative times count as 0. A phase of zero length is skipped before its
// division, and if all are zero the result is `to`.
Vec3 TutorialHand::PositionAt(float seconds) const {
    float cycle = pressSeconds + moveSeconds + liftSeconds + restSeconds;
    float t = cycle > 0.0f ? std::fmod(std::max(seconds, 0.0f), cycle) : 0.0f;
    Vec3 dip{0.0f, -pressDepth, 0.0f};
    if (t < pressSeconds) return from + dip * Smooth(t / pressSeconds);
    t -= pressSeconds;
    if (t < moveSeconds) return glm::mix(from, to, Smooth(t / moveSeconds)) + dip;
    t -= moveSeconds;
    if (t < liftSeconds) return to + dip * (1.0f - Smooth(t / liftSeconds));
    return to;
}

void TutorialHand::OnEnable() {
    // The position is set here too, so a reactivated hand doesn't show for a moment where it last
    // stopped.
    _time = 0.0f;
    gameObject().localPosition = PositionAt(0.0f);
}

void TutorialHand::Update() {
    _time += Time::deltaTime();
    gameObject().localPosition = PositionAt(_time);
}

void BuildTutorial(engine::Engine& engine) {
    Scene& scene = engine.scene();
    // One material serves both hands.
    const Material* skin = engine.assets().Emplace<Material>(
        "Tutorial/Hand", Material{"Tutorial/Hand", {1.0f, 0.78f, 0.62f, 1.0f}, 0.2f});

    GameObject* root = scene.CreateObject("TutorialManager");
    auto* tutorial = root->AddComponent<TutorialManager>();

    // The push order below is the index order the steps rely on, so a new part belongs at the end.
    std::vector<Ref<GameObject>> parts;
    GameObject* dragHint = Part(scene, root, "DragHint");
    Text(scene, dragHint, "Text", "Fill a line in the boat's colour");
    parts.emplace_back(dragHint);

    GameObject* timeHint = Part(scene, root, "TimeHint");
    Text(scene, timeHint, "Text", "Beat the clock!");
    parts.emplace_back(timeHint);

    GameObject* moveHint = Part(scene, root, "MoveHint");
    Text(scene, moveHint, "Text", "Each drag costs a move");
    parts.emplace_back(moveHint);

    GameObject* spawnerHint = Part(scene, root, "SpawnerHint");
    Text(scene, spawnerHint, "Text", "Waiting cubes refill their cell");
    parts.emplace_back(spawnerHint);

    // Caption and hand share one part, so they show and hide together.
    GameObject* groupHint = Part(scene, root, "GroupHint");
    Text(scene, groupHint, "Text", "Tied cubes move together");
    Hand(scene, groupHint, skin, kGroupDragFrom, kGroupDragTo);
    parts.emplace_back(groupHint);

    // Kept apart from the drag caption, so the hand can go at the first drag while the caption
    // stays.
    GameObject* dragHand = Part(scene, root, "DragHand");
    Hand(scene, dragHand, skin, kFirstDragFrom, kFirstDragTo);
    parts.emplace_back(dragHand);

    GameObject* boatsHint = Part(scene, root, "BoatsHint");
    Text(scene, boatsHint, "Text", "Fill the boat at the quay first");
    parts.emplace_back(boatsHint);

    tutorial->SetTutorialParts(std::move(parts));
}

}  // namespace quayside
