#include "scene/harbour_templates.h"

#include <string>
#include <tuple>

#include "harbour/boat.h"
#include "harbour/boat_controller.h"
#include "harbour/char_animator.h"
#include "harbour/char_controller.h"
#include "harbour/char_rig_controller.h"
#include "harbour/color_changer.h"
#include "harbour/color_manager.h"
#include "harbour/color_symbol.h"
#include "harbour/harbour_looks.h"
#include "harbour/head_aim_rig.h"
#include "harbour/passenger_face_holder.h"
#include "harbour/queue_manager.h"
#include "look/harbour_meshes.h"
#include "platform/assets/assets.h"
#include "platform/assets/template.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"
#include "platform/render/renderers.h"
#include "scene/templates.h"

namespace quayside {
namespace {

constexpr Color kFaceInk{0.16f, 0.15f, 0.2f, 1.0f};
constexpr float kQueueHeading = -90.0f;  // facing the front of the queue (-x)
constexpr float kBoatDeckLift = 0.2f;  // the hull's origin above the water line

const Material* Palette(Scene& scene, const std::string& path) {
    return scene.engine().assets().Load<Material>(path);
}

const Template& Required(Scene& scene, const std::string& path) {
    const Template* found = scene.engine().assets().Load<Template>(path);
    QS_CHECK(found, "template " + path + " is missing; call RegisterHarbourTemplates before instantiating");
    return *found;
}

GameObject* Sprite(Scene& scene, GameObject* parent, const char* shape, Vec3 at, Vec2 size, Color color) {
    GameObject* object = scene.CreateObject(shape, parent);
    object->localPosition = at;
    auto* sprite = object->AddComponent<SpriteRenderer>();
    sprite->sprite = shape;
    sprite->size = size;
    sprite->color = color;
    return object;
}

// A face lies in the sprite plane: local -z is up on the face, +z down.
GameObject* Face(Scene& scene, GameObject* parent, const char* name, bool smiling) {
    GameObject* face = scene.CreateObject(name, parent);
    // Large enough to read on a phone: the eyes a fifth of the head across, a broad mouth.
    Sprite(scene, face, "Circle", {-0.07f, 0.0f, -0.04f}, {0.07f, 0.08f}, kFaceInk);
    Sprite(scene, face, "Circle", {0.07f, 0.0f, -0.04f}, {0.07f, 0.08f}, kFaceInk);
    if (smiling) {
        Sprite(scene, face, "Circle", {0.0f, 0.0f, 0.06f}, {0.15f, 0.05f}, kFaceInk);
    } else {
        Sprite(scene, face, "Ring", {0.0f, 0.0f, 0.07f}, {0.08f, 0.08f}, kFaceInk);
    }
    return face;
}

struct PassengerHead {
    GameObject* head = nullptr;
    GameObject* smiley = nullptr;
    GameObject* sad = nullptr;  // shown instead when the passenger is let down
};

// The head with its two faces, whose eyes blink as the idle body fidgets.
PassengerHead BuildPassengerHead(Scene& scene, GameObject* idle) {
    PassengerHead built;
    built.head = scene.CreateObject("Head", idle);
    built.head->localPosition = {0.0f, 0.2f, 0.0f};
    GameObject* faces = scene.CreateObject("Faces", built.head);
    faces->localPosition = {0.0f, 0.0f, 0.18f};
    faces->localRotation = Euler(90.0f, 0.0f, 0.0f);  // the sprite plane stands up, facing forward
    built.smiley = Face(scene, faces, "SmileyFace", true);
    built.sad = Face(scene, faces, "SadFace", false);
    built.sad->SetActive(false);
    auto* fidget = idle->AddComponent<IdleFidget>();
    for (GameObject* face : {built.smiley, built.sad}) {
        for (std::size_t i = 0; i < 2; ++i) fidget->eyes.emplace_back(face->children()[i]->GetComponent<SpriteRenderer>());
    }
    return built;
}

GameObject* BuildPassenger(Scene& scene) {
    GameObject* root = scene.CreateObject("Passenger");
    // Looks only, each on its own child: riding the boat's swell once seated, and the queue's
    // eased steps; the animator poses the model under them.
    GameObject* ride = scene.CreateObject("Ride", root);
    ride->AddComponent<RideAlong>();
    GameObject* shuffle = scene.CreateObject("Shuffle", ride);
    shuffle->AddComponent<ShuffleEase>();
    GameObject* model = scene.CreateObject("Model", shuffle);

    // What fidgets while the passenger waits; the animator poses the model around it.
    GameObject* idle = scene.CreateObject("Idle", model);
    GameObject* body = scene.CreateObject("Body", idle);
    body->localPosition = {0.0f, 0.4f - kPassengerPivotHeight, 0.0f};
    body->localScale = {0.7f, 0.8f, 0.7f};  // 0.35 across, 0.8 tall
    auto* bodyRenderer = body->AddComponent<MeshRenderer>();
    bodyRenderer->mesh = MeshKind::Capsule;
    bodyRenderer->sharedMaterials = {Palette(scene, "Colors/None")};

    PassengerHead head = BuildPassengerHead(scene, idle);
    GameObject* smiley = head.smiley;
    GameObject* sad = head.sad;

    GameObject* headTarget = scene.CreateObject("HeadTarget", root);
    headTarget->localPosition = {0.0f, 0.2f, 1.0f};
    Sprite(scene, root, "SoftShadow", {0.0f, 0.01f - kPassengerPivotHeight, 0.0f}, {0.45f, 0.45f},
           {0.0f, 0.0f, 0.0f, 0.35f});

    auto* changer = root->AddComponent<ColorChanger>();
    changer->rendererr = bodyRenderer;
    changer->materialIndex1 = 0;
    // Once boarded with a colour, its symbol on the head, where the camera above sees it.
    GameObject* symbol = scene.CreateObject("Symbol", idle);
    symbol->localPosition = {0.0f, 0.4f, 0.0f};
    auto* mark = symbol->AddComponent<SpriteRenderer>();
    mark->size = {0.3f, 0.3f};
    mark->SetEnabled(false);
    auto* symbolOf = symbol->AddComponent<ColorSymbol>();
    symbolOf->changer = changer;
    symbolOf->sprite = mark;
    auto* animator = root->AddComponent<CharAnimator>();
    animator->body = model;
    auto* rig = root->AddComponent<HeadAimRig>();
    rig->head = head.head;
    rig->target = headTarget;
    auto* rigController = root->AddComponent<CharRigController>();
    rigController->headTargetRig = rig;
    rigController->headTarget = headTarget;
    rigController->headTargetLocalPositions = {{0.0f, 0.2f, 1.0f}, {0.6f, 0.3f, 1.0f}, {-0.6f, 0.3f, 1.0f}};
    auto* faceHolder = root->AddComponent<PassengerFaceHolder>();
    faceHolder->smileyFace = smiley;
    faceHolder->sadFace = sad;
    auto* character = root->AddComponent<CharController>();
    character->animator = animator;
    character->rig = rig;
    character->colorChanger = changer;
    return root;
}

GameObject* BuildBoat(Scene& scene) {
    GameObject* root = scene.CreateObject("Boat");
    // What rides the swell: the hull, its benches and its flag.
    GameObject* floating = scene.CreateObject("Floating", root);
    floating->AddComponent<Bobbing>();
    GameObject* hull = scene.CreateObject("Hull", floating);
    hull->localPosition = {0.0f, kBoatDeckLift, 0.0f};
    hull->localRotation = Euler(0.0f, 180.0f, 0.0f);  // bow toward -z: the sailing direction once in the row
    hull->localScale = {1.6f, 0.8f, 4.2f};
    auto* renderer = hull->AddComponent<MeshRenderer>();
    renderer->mesh = look::kHull;
    renderer->sharedMaterials = {nullptr, nullptr};  // hull and trim; the boat's colour fills them

    // The seats hold still (the game reads where its passengers sit); the benches ride the swell.
    GameObject* seatParent = scene.CreateObject("SeatParent", root);
    for (float z : {-1.1f, 0.0f, 1.1f}) {
        GameObject* bench = scene.CreateObject("Bench", floating);
        bench->localPosition = {0.0f, kBoatDeckLift + 0.14f, z};  // above the deck where it rises to the bow
        bench->localScale = {1.3f, 0.06f, 0.28f};
        auto* benchRenderer = bench->AddComponent<MeshRenderer>();
        benchRenderer->mesh = MeshKind::RoundedBox;
        benchRenderer->sharedMaterials = {Palette(scene, "Colors/WHITE")};
    }

    auto* boat = root->AddComponent<Boat>();

    // A white flag on a mast at the stern, standing toward the camera once the boat lies in the
    // row, with the colour's symbol on it in the colour itself.
    GameObject* mast = scene.CreateObject("Mast", floating);
    mast->localPosition = {0.0f, kBoatDeckLift + 0.9f, 1.55f};
    mast->localScale = {0.07f, 1.5f, 0.07f};
    auto* mastRenderer = mast->AddComponent<MeshRenderer>();
    mastRenderer->mesh = MeshKind::Cylinder;
    mastRenderer->sharedMaterials = {Palette(scene, "Colors/WHITE")};
    // Leaning back toward the camera above, so the symbol is seen nearly face on.
    GameObject* flagTilt = scene.CreateObject("FlagTilt", floating);
    flagTilt->localPosition = {-0.02f, kBoatDeckLift + 1.3f, 1.1f};
    flagTilt->localRotation = Euler(0.0f, 0.0f, -38.0f);
    GameObject* flag = scene.CreateObject("Flag", flagTilt);
    flag->localRotation = Euler(-90.0f, 90.0f, 0.0f);  // faces the boat's -x side, its top up
    Sprite(scene, flag, "RoundedSquare", {0.0f, 0.0f, 0.0f}, {0.95f, 0.8f}, {0.98f, 0.98f, 1.0f, 1.0f});
    GameObject* symbol = Sprite(scene, flag, "Symbol/Circle", {0.0f, 0.01f, 0.0f}, {0.62f, 0.62f}, Color::White());
    auto* mark = symbol->GetComponent<SpriteRenderer>();
    mark->SetEnabled(false);
    auto* symbolOf = symbol->AddComponent<ColorSymbol>();
    symbolOf->boat = boat;
    symbolOf->sprite = mark;
    symbolOf->inColor = true;

    boat->materialIndex1 = 0;
    boat->materialIndex2 = 1;
    boat->mesh = renderer;
    boat->seatParent = seatParent;
    return root;
}

GameObject* BuildQuay(Scene& scene) {
    GameObject* root = scene.CreateObject("Quay");
    GameObject* slab = scene.CreateObject("QuaySlab", root);
    slab->localPosition = {0.0f, 0.0f, 1.15f};  // between the board's front row and the boat's side
    slab->localScale = {16.0f, 0.4f, 0.6f};
    auto* slabRenderer = slab->AddComponent<MeshRenderer>();
    slabRenderer->mesh = look::kQuay;
    slabRenderer->sharedMaterials = {Palette(scene, "Harbour/Quay")};

    auto* boats = root->AddComponent<BoatController>();
    boats->boatPrefab = Required(scene, "Boat");
    boats->spawnPoint = root;
    boats->boatSpacing = 5.0f;
    // Where the seats of a boat at the quay stand: the row turns each boat by -90 degrees.
    Quat rowTurn = Euler(0.0f, -90.0f, 0.0f);
    for (std::size_t i = 0; i < kBoatSeatLocalPositions.size(); ++i) {
        GameObject* seat = scene.CreateObject("Seat " + std::to_string(i), root);
        seat->localPosition = rowTurn * kBoatSeatLocalPositions[i];
        seat->localRotation = rowTurn;
        boats->seats.emplace_back(seat);
    }
    return root;
}

GameObject* BuildRoad(Scene& scene) {
    GameObject* root = scene.CreateObject("Road");
    float roadTop = kQueueHeight - kPassengerPivotHeight;
    GameObject* slab = scene.CreateObject("RoadSlab", root);
    slab->localPosition = {0.0f, roadTop * 0.5f, 0.5f * (kRoadNearZ + kRoadFarZ)};
    slab->localScale = {24.0f, roadTop, kRoadFarZ - kRoadNearZ};
    auto* slabRenderer = slab->AddComponent<MeshRenderer>();
    slabRenderer->mesh = look::kRoad;
    slabRenderer->sharedMaterials = {Palette(scene, "Harbour/Road")};
    auto* fit = slab->AddComponent<RoadFit>();
    fit->nearZ = kRoadNearZ;
    fit->farZ = kRoadFarZ;
    fit->boardReach = 0.5f * kCellSpacing + kPierBorder;

    auto* queue = root->AddComponent<QueueManager>();
    queue->characterPrefab = Required(scene, "Passenger");
    queue->cooldown = kQueueCooldownSeconds;
    for (int i = 0; i < kQueuePositionCount; ++i) {
        GameObject* point = scene.CreateObject("QueuePosition " + std::to_string(i), root);
        point->localPosition = {kQueueSpacing * static_cast<float>(i), kQueueHeight, kQueueZ};
        point->localRotation = Euler(0.0f, kQueueHeading, 0.0f);
        queue->queuePositions.emplace_back(point);
    }

    // The count of passengers still to come, with a small figure beside it so it reads as people.
    GameObject* figure = scene.CreateObject("QueueCountIcon", root);
    figure->localPosition = {-1.35f, kQueueHeight + 0.3f, kQueueZ};
    for (auto [name, mesh, y, scale] : {std::tuple{"Body", MeshKind::Capsule, 0.0f, Vec3(0.42f, 0.6f, 0.42f)},
                                        std::tuple{"Head", MeshKind::Sphere, 0.45f, Vec3(0.3f)}}) {
        GameObject* piece = scene.CreateObject(name, figure);
        piece->localPosition = {0.0f, y, 0.0f};
        piece->localScale = scale;
        auto* r = piece->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->sharedMaterials = {Palette(scene, "Harbour/Ink")};
    }
    GameObject* label = scene.CreateObject("QueueCount", root);
    label->localPosition = {-0.8f, kQueueHeight + 0.6f, kQueueZ};
    auto* text = label->AddComponent<TextMesh>();
    text->fontSize = 0.6f;
    text->color = kFaceInk;
    queue->queueCountText = text;
    return root;
}

GameObject* BuildColorManager(Scene& scene) {
    GameObject* root = scene.CreateObject("ColorManager");
    auto* palette = root->AddComponent<ColorManager>();
    for (int i = 0; i < kColorCount; ++i) {
        auto color = static_cast<Colors>(i);
        std::string name(ColorName(color));
        palette->colors[color] = PaletteColor(color);
        palette->darkColors[color] = PaletteDarkColor(color);
        palette->sprites[color] = "RoundedSquare";
        palette->materials[color] = Palette(scene, "Colors/" + name);
        palette->darkMaterials[color] = Palette(scene, "Colors/" + name + "Dark");
    }
    return root;
}

}  // namespace

void RegisterHarbourTemplates(Assets& assets) {
    assets.Emplace<Material>("Harbour/Road", Material{"Harbour/Road", {0.47f, 0.52f, 0.62f, 1.0f}, 0.1f});
    assets.Emplace<Material>("Harbour/Quay", Material{"Harbour/Quay", {0.86f, 0.72f, 0.55f, 1.0f}, 0.1f});
    assets.Emplace<Material>("Harbour/Ink", Material{"Harbour/Ink", kFaceInk, 0.3f});
    assets.Emplace<Material>("Harbour/Pier", Material{"Harbour/Pier", {0.55f, 0.41f, 0.29f, 1.0f}, 0.1f});
    assets.Emplace<Material>("Harbour/Sea", Material{"Harbour/Sea", {0.16f, 0.52f, 0.78f, 1.0f}, 0.7f});
    assets.Emplace<Template>("Passenger", "Passenger", BuildPassenger);
    assets.Emplace<Template>("Boat", "Boat", BuildBoat);
    assets.Emplace<Template>("Quay", "Quay", BuildQuay);
    assets.Emplace<Template>("Road", "Road", BuildRoad);
    assets.Emplace<Template>("ColorManager", "ColorManager", BuildColorManager);
}

}  // namespace quayside
