#include "board/drag_cube.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "board/cube_controller.h"
#include "board/grid_manager.h"
#include "board/grid_single.h"
#include "board/multiple_box.h"
#include "flow/board_geometry.h"
#include "feedback/sfx_manager.h"
#include "flow/level_holder.h"
#include "flow/level_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/number_text.h"
#include "platform/engine/engine.h"
#include "platform/engine/per_engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "util/extensions.h"

namespace quayside {

namespace {

// The press of a frame: every cube of the board asks for it in its own Update, so the
// pointer's ray and what it takes are worked out once and kept for the rest of the frame.
// The ray is kept while the camera, its placement and the screen are as they were when it was
// made (one inversion of the camera's matrices a press, not one a cube); what the ray takes is
// kept while the ray is the same. A cube that is not the one pressed learns so from a few
// comparisons: the scene removes objects only at the end of a frame, so what was found alive
// in a frame (the camera, the object pressed) stays so to its end.
struct FramePress {
    std::uint64_t frame = ~std::uint64_t{0};
    Camera* camera = nullptr;
    ObjectId cameraId;
    Vec2 at{0.0f};
    std::uint64_t placement = 0;  // the camera's transform version, for one under a parent
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec4 lens{0.0f};
    bool orthographic = false;
    int width = 0, height = 0;
    Ray ray;
    // What the ray takes, and for which frame and ray.
    std::uint64_t pressedFrame = ~std::uint64_t{0};
    Ray pressedRay;
    GameObject* pressed = nullptr;
    std::uint64_t answeredFrame = ~std::uint64_t{0};  // when pressed was last found for ray itself
    const Clock* clock = nullptr;                      // the engine's, whose frames these are
};

FramePress& LastPress() {
    static PerEngine<FramePress> last;
    return *last;
}

// The pointer's ray for a press through the camera, as the frame's first asker made it.
const Ray& PointerRay(FramePress& last, std::uint64_t frame, const Input& input, Camera& camera, const Vec2& at) {
    // Compared in place, bit for bit and cheapest first: the whole board asks this within one
    // frame. A camera under a parent is checked through its transform version, which looks
    // up the hierarchy; a camera at the root by its own local values.
    const GameObject& eye = camera.gameObject();
    bool same = last.frame == frame && last.camera == &camera && SameBits(last.at, at) &&
                (eye.parent() ? last.placement == eye.transformVersion()
                              : SameBits(last.position, eye.localPosition) && SameBits(last.rotation, eye.localRotation)) &&
                last.lens[0] == camera.fieldOfView && last.lens[1] == camera.orthographicSize &&
                last.lens[2] == camera.nearClipPlane && last.lens[3] == camera.farClipPlane &&
                last.orthographic == camera.orthographic && last.width == input.screenWidth() &&
                last.height == input.screenHeight();
    if (!same) {
        last.ray = camera.ScreenPointToRay(at);
        last.frame = frame;
        last.camera = &camera;
        last.cameraId = camera.objectId();
        last.at = at;
        last.placement = eye.transformVersion();
        last.position = eye.localPosition;
        last.rotation = eye.localRotation;
        last.lens = {camera.fieldOfView, camera.orthographicSize, camera.nearClipPlane, camera.farClipPlane};
        last.orthographic = camera.orthographic;
        last.width = input.screenWidth();
        last.height = input.screenHeight();
    }
    return last.ray;
}

// Whether the frame's ray was made from exactly what this cube would make it from: its camera
// (found alive this frame), the pointer, the screen, the camera's placement and lens, each bit
// for bit, and what the ray takes is known. Then both are the frame's, with no more to ask;
// anything else goes the long way, through PointerRay. Most of the board asks only this in a
// press frame, so it is a run of comparisons with one test at the end.
bool MadeFrom(const FramePress& last, const Input& input, ObjectId cameraId) {
    if (!last.clock) return false;
    std::uint64_t frame = last.clock->frameCount;
    if (last.frame != frame || last.answeredFrame != frame || !(last.cameraId == cameraId) || !last.camera) return false;
    const Camera& camera = *last.camera;
    const GameObject& eye = camera.gameObject();
    if (eye.parent()) return false;
    Vec2 at = input.mousePosition();
    auto bits = [](float v) { return engine::BitCast<std::uint32_t>(v); };
    std::uint32_t lens = (bits(camera.fieldOfView) ^ bits(last.lens[0])) | (bits(camera.orthographicSize) ^ bits(last.lens[1])) |
                         (bits(camera.nearClipPlane) ^ bits(last.lens[2])) | (bits(camera.farClipPlane) ^ bits(last.lens[3])) |
                         static_cast<std::uint32_t>(camera.orthographic != last.orthographic) |
                         static_cast<std::uint32_t>(input.screenWidth() ^ last.width) |
                         static_cast<std::uint32_t>(input.screenHeight() ^ last.height);
    return lens == 0 && SameBits(at, last.at) && SameBits(eye.localPosition, last.position) &&
           SameBits(eye.localRotation, last.rotation);
}

}  // namespace

int DragCube::CubeFirstClick() { return Engine::Current().prefs().GetInt("CubeFirstClick", 0); }
void DragCube::SetCubeFirstClick(int value) { Engine::Current().prefs().SetInt("CubeFirstClick", value); }

void DragCube::Start() {
    _rigidbody = GetComponent<Rigidbody>();
    _rigidbody->isKinematic = true;
    targetCamera = Camera::main();
    cubeController = GetComponent<CubeController>();
    parent = GetComponent<MultipleBox>();
}

Vec3 DragCube::PointOnPlane(const Plane& plane, const Ray& ray, float& t) {
    float d = glm::dot(ray.direction, plane.normal);
    t = std::abs(d) < 8.0f * std::numeric_limits<float>::min()
            ? 0.0f
            : (-glm::dot(ray.origin, plane.normal) - plane.distance) / d;
    return ray.origin + t * ray.direction;
}

void DragCube::Update() {
    if (cantClickGrid) return;
    const Input& input = Input::Current();
    // A press on the interface (a button, a popup) never picks up the cube behind it; a level
    // lost, or whose budget ran out, takes no more moves.
    bool canMove = !LevelManager::IsLevelFailed && !LevelManager::IsFailPending;
    if (input.GetMouseButtonDown() && canMove) {
        // The board's other cubes stop at the first test; only the pressed one asks the interface.
        FramePress& last = LastPress();
        GameObject* pressed = last.pressed;
        if (!MadeFrom(last, input, targetCamera.id())) {
            const Clock& clock = Engine::Current().clock();
            std::uint64_t frame = clock.frameCount;
            // The camera the frame's ray came through, when it is this cube's: found alive this frame.
            Camera& camera = last.frame == frame && last.camera && last.cameraId == targetCamera.id() ? *last.camera
                                                                                                     : *targetCamera;
            Ray ray = PointerRay(last, frame, input, camera, input.mousePosition());
            pressed = PressedObject(ray, frame);
            last.answeredFrame = frame;
            last.clock = &clock;
        }
        if (pressed == &gameObject() && !EventSystem::IsPointerOverUI()) Press(Ray(last.ray));
    }
    if (input.GetMouseButtonUp() && _isDragging) Release();
}

GameObject* DragCube::PressedObject(const Ray& ray, std::uint64_t frame) {
    FramePress& last = LastPress();
    bool same = last.pressedFrame == frame && SameBits(last.pressedRay.origin, ray.origin) &&
                SameBits(last.pressedRay.direction, ray.direction);
    if (!same) {
        auto hit = Physics::RaycastThisFrame(ray, 5000.0f, 1 << kCubeLayer);
        last.pressed = hit ? hit->gameObject : PressedThroughTile(ray);
        last.pressedFrame = frame;
        last.pressedRay = ray;
    }
    return last.pressed;
}

GameObject* DragCube::PressedThroughTile(const Ray& ray) {
    GridManager* grid = GridManager::Instance.Get();
    if (!grid) return nullptr;
    constexpr float kHalfTile = 0.5f * kTileSide;
    for (const auto& line : grid->lineGrids) {
        for (const Ref<GridSingle>& cell : line) {
            if (!cell || !cell->myCube || !cell->gameObject().activeInHierarchy()) continue;
            Vec3 centre = cell->gameObject().position();
            float t = 0.0f;
            Vec3 point = PointOnPlane(Plane(kUp, centre), ray, t);
            if (t <= 0.0f || std::abs(point.x - centre.x) > kHalfTile || std::abs(point.z - centre.z) > kHalfTile) continue;
            CubeController* cube = cell->myCube.Get();
            if (MultipleBox* group = cube->multipleBox.Get()) return &group->gameObject();
            // A cube that takes no touches (waiting in a spawner, leaving on a bridge) stays so.
            auto* box = cube->GetComponent<BoxCollider>();
            return box && box->enabled() ? &cube->gameObject() : nullptr;
        }
    }
    return nullptr;
}

void DragCube::Press(const Ray& ray) {
    SetCubeFirstClick(SaturatingAdd(CubeFirstClick(), 1));
    _pickedFrom = CurrentCell();
    if (cubeController) cubeController->LookForGrids(false);
    if (parent) parent->CubesLookGrids();
    if (SFXManager::Instance) SFXManager::Instance->PlayClipOneShot(AudioEnums::SFX_Pop_Mouth_withFinger_03, 1.0f);
    dragPlane = Plane(kUp, gameObject().position());
    _isDragging = true;
    _rigidbody->isKinematic = false;
    float t = 0.0f;
    _offset = gameObject().position() - PointOnPlane(dragPlane, ray, t);
}

void DragCube::Release() {
    _isDragging = false;
    _rigidbody->isKinematic = true;
    if (cubeController) cubeController->SetGrid();
    if (parent) parent->CubesSetGrid();
    if (SFXManager::Instance) SFXManager::Instance->PlayClipOneShot(AudioEnums::SFX_Pop_Mouth_withFinger_09, 1.0f);
    // A move is spent by a drop onto another cell; a drop back home costs nothing.
    LevelManager* levels = LevelManager::Instance.Get();
    if (levels && levels->_currentLevel && levels->_currentLevel->moveCount > 0 && CurrentCell() != _pickedFrom.Get()) {
        levels->DecreaseMoveCount();
    }
}

GridSingle* DragCube::CurrentCell() const {
    if (cubeController) return cubeController->myGrid.Get();
    if (parent && parent->leaderCube) return parent->leaderCube->myGrid.Get();
    return nullptr;
}

void DragCube::FixedUpdate() {
    if (!_isDragging) {
        if (!_rigidbody->isKinematic) _rigidbody->velocity = Vec3(0.0f);
        return;
    }
    Ray ray = targetCamera->ScreenPointToRay(Input::Current().mousePosition());
    float t = 0.0f;
    Vec3 point = PointOnPlane(dragPlane, ray, t);
    if (t <= 0.0f) return;  // no crossing in front of the camera: keep the last velocity
    Vec3 target = point + _offset;
    Vec3 body = _rigidbody->position();
    Vec3 velocity = lerpSpeed * Vec3(target.x - body.x, 0.0f, target.z - body.z);
    float speed = glm::length(velocity);
    if (speed > maxSpeed) velocity *= maxSpeed / speed;
    _rigidbody->velocity = velocity;
}

void RaycastManager::Start() { mainCam = Camera::main(); }

void RaycastManager::Update() {
    const Input& input = Input::Current();
    if (!input.GetMouseButtonDown() || !mainCam || IClickable::Alive() == 0 || EventSystem::IsPointerOverUI()) return;
    auto hit = Physics::Raycast(mainCam->ScreenPointToRay(input.mousePosition()), 500.0f);
    if (!hit) return;
    for (const auto& component : hit->gameObject->components()) {
        if (auto* clickable = dynamic_cast<IClickable*>(component.get())) {
            clickable->OnClick();
            return;
        }
    }
}

}  // namespace quayside
