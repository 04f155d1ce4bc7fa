/*
 * Places a perspective camera as near as it can while the board, the road's far end and the boat's
 * near edge stay inside set margins of the screen. LateUpdate compares the board's region, the
 * screen size and the camera's pose with the last framing and calls Frame only on a difference.
 * Frame searches for the distance, and tests each candidate by moving the real camera and asking
 * InView. The camera's rotation is read but not changed.
 */
#include "flow/camera_framing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "board/grid_manager.h"
#include "board/grid_single.h"
#include "board/spawner.h"
#include "flow/board_geometry.h"
#include "flow/level_size_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace quayside {
namespace {

constexpr float kBoardTopY = 0.9f;  // a cube's top with its symbol, above the cells

struct ScreenBox {
    // The limits start inside out, so the first point added sets all four.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    void Add(const Vec3& p) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
};

}  // namespace

bool CameraFraming::BoardRegion(Region& out) const {
    GridManager* grid = GridManager::Instance.Get();
    if (!grid) return false;
    bool any = false;
    auto add = [&](const Vec3& p, float halfX) {
        Vec3 lo(p.x - halfX, 0.0f, p.z - 0.5f * kCellSpacing), hi(p.x + halfX, kBoardTopY, p.z + 0.5f * kCellSpacing);
        out.min = any ? glm::min(out.min, lo) : lo;
        out.max = any ? glm::max(out.max, hi) : hi;
        any = true;
    };
    for (const auto& line : grid->lineGrids) {
        for (const Ref<GridSingle>& cell : line) {
            if (cell && cell->gameObject().activeInHierarchy()) add(cell->gameObject().position(), 0.5f * kCellSpacing);
        }
    }
    // Spawners can only widen a region that cells have begun; without an active cell there is no
    // board to frame.
    if (!any) return false;
    for (const Spawner* spawner : gameObject().scene().FindObjectsOfType<Spawner>()) {
        if (spawner->refCube && spawner->gameObject().activeInHierarchy()) add(spawner->refCube->position(), 0.5f * kCellSpacing);
    }
    out.min.x -= sideMargin;
    out.max.x += sideMargin;
    return true;
}

bool CameraFraming::Measure(std::vector<Vec3>& board, std::vector<Vec3>& all, Vec3& centre) const {
    Region region;
    auto* camera = GetComponent<Camera>();
    if (!camera || camera->orthographic || !BoardRegion(region)) return false;
    board.clear();
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: i = 5 takes the greatest x, the least y and the
        // greatest z.
        board.push_back({i & 1 ? region.max.x : region.min.x, i & 2 ? region.max.y : region.min.y,
                         i & 4 ? region.max.z : region.min.z});
    }
    float middleX = 0.5f * (region.min.x + region.max.x);
    // The two lists serve different tests: board is held to the side margins, all to the top and
    // bottom ones. The road and boat points therefore affect only the vertical fit.
    all = board;
    all.push_back({middleX, roadTopY + queueHeadY, roadFarZ});
    float boatFront = boatFrontZ;
    // The scene's boat position, when there is one, takes precedence over the boatFrontZ field.
    if (LevelSizeManager* sizes = LevelSizeManager::Instance.Get(); sizes && sizes->boatSpawnTransform) {
        boatFront = sizes->boatSpawnTransform->position().z - boatHalfWidth;
    }
    all.push_back({middleX, 0.0f, boatFront});
    centre = 0.5f * (region.min + region.max);
    return true;
}

// Tests the camera where it stands now, which lets Frame use it for each trial position.
bool CameraFraming::InView() const {
    std::vector<Vec3> board, all;
    Vec3 centre;
    if (!Measure(board, all, centre)) return false;
    const Camera* camera = GetComponent<Camera>();
    const Input& input = gameObject().scene().engine().input();
    auto width = static_cast<float>(input.screenWidth()), height = static_cast<float>(input.screenHeight());
    ScreenBox b, sides;
    for (const Vec3& p : all) b.Add(camera->WorldToScreenPoint(p));
    for (const Vec3& p : board) sides.Add(camera->WorldToScreenPoint(p));
    constexpr float kSlack = 0.5f;  // pixels, for the search's last step
    return sides.minX >= width * sideShare - kSlack && sides.maxX <= width * (1.0f - sideShare) + kSlack &&
           b.minY >= height * bottomShare - kSlack && b.maxY <= height * (1.0f - topShare) + kSlack;
}

bool CameraFraming::Frame() {
    std::vector<Vec3> board, all;
    Vec3 centre;
    if (!Measure(board, all, centre)) return false;
    auto* camera = GetComponent<Camera>();
    const Input& input = gameObject().scene().engine().input();
    auto height = static_cast<float>(input.screenHeight());
    if (input.screenWidth() <= 0 || height <= 0.0f) return false;

    GameObject& eye = gameObject();
    Vec3 forward = eye.forward(), up = eye.up();
    // The clamp keeps the tangent above zero and finite, as the scale below divides by it.
    float tanHalf = std::tan(glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)) * 0.5f);
    float bottom = height * bottomShare, top = height * (1.0f - topShare);
    auto place = [&](float distance, float lift) { eye.SetPosition(centre - forward * distance + up * lift); };
    // At a distance, the lift that centres everything in the free band, and whether it fits.
    auto fits = [&](float distance, float& lift) {
        lift = 0.0f;
        // Screen pixels per world unit at the centre's depth: a height of 1920, a distance of 10
        // and a tanHalf of 0.5 show 10 units, so 192 pixels each.
        float pixelsPerUnit = height / (2.0f * distance * tanHalf);
        // Points nearer or farther than the centre shift by other amounts than this scale says, so
        // the correction is repeated. A box too high on the screen raises the camera, which lowers
        // the picture.
        for (int i = 0; i < 4; ++i) {
            place(distance, lift);
            ScreenBox box;
            for (const Vec3& point : all) box.Add(camera->WorldToScreenPoint(point));
            lift += (0.5f * (box.minY + box.maxY) - 0.5f * (bottom + top)) / pixelsPerUnit;
        }
        place(distance, lift);
        return InView();
    };
    float near = 3.0f, far = 150.0f, lift = 0.0f;
    // Bisection: a distance that fits becomes far, one that does not becomes near. If nothing
    // fits, far stays at 150 and the camera ends there.
    for (int i = 0; i < 40; ++i) {
        float mid = 0.5f * (near + far);
        (fits(mid, lift) ? far : near) = mid;
    }
    // The last trial may have been a rejected one, so the camera is put back at the accepted
    // distance.
    fits(far, lift);
    return true;
}

void CameraFraming::LateUpdate() {
    Region region;
    if (!BoardRegion(region)) {
        // Forgetting the framing makes the next board get a fresh one even if its region is the
        // same.
        _framed = false;
        return;
    }
    const Input& input = gameObject().scene().engine().input();
    GameObject& o = gameObject();
    // Exact comparison is enough, since the pose was stored as read back after framing; a move by
    // other code brings the framing back.
    bool placedElsewhere = !_framed || o.position() != _framedPosition || o.rotation() != _framedRotation;
    if (!placedElsewhere && region == _region && input.screenWidth() == _screenWidth &&
        input.screenHeight() == _screenHeight) {
        return;
    }
    // On failure nothing is recorded, so the next frame tries again.
    if (!Frame()) return;
    _framed = true;
    _framedPosition = o.position();
    _framedRotation = o.rotation();
    _region = region;
    _screenWidth = input.screenWidth();
    _screenHeight = input.screenHeight();
}

}  // namespace quayside
