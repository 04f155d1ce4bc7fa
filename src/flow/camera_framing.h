#pragma once
// Frames the board so its cells are as large as the screen allows, on every phone and tablet
// aspect: the level's camera preset gives the view's direction and field of view, and this
// moves the camera along and across that view until the board (with its spawner rows), the
// road with its queue behind it and the active boat in front fit the screen below the HUD.
// It sits on the main camera and runs after everything else each frame, reframing when a
// level has placed the camera anew, when the board changes its cells or the screen its size.
// The camera's direction and field of view stay the preset's. Only looks: the pointer rays
// follow the camera, so every cell stays where a press finds it.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {
class Camera;
}

namespace quayside {
using namespace engine;

class CameraFraming : public Component {
public:
    // The harbour around the board that must stay in view, as the scene lays it out.
    float roadFarZ = 6.0f;     // the road's far edge
    float roadTopY = 1.7f;     // the road's surface
    float queueHeadY = 1.0f;   // how far the queue's heads rise above the road
    float boatFrontZ = -4.5f;  // the active boat's near side, without a LevelSizeManager's spawn point
    float boatHalfWidth = 0.9f;  // from the spawn point to the active boat's near side
    float sideMargin = 0.3f;   // world units kept beside the board's outer cells
    // Shares of the screen's height kept free: above for the HUD, below for a margin.
    float topShare = 0.2f;
    float bottomShare = 0.09f;  // room for the tutorial's banner over the sea
    float sideShare = 0.03f;

    // Places the camera now; true when a board was there to frame.
    bool Frame();
    // Whether the camera as it stands keeps the board inside the screen's sides and the board,
    // the road with its queue and the active boat inside the band below the HUD.
    bool InView() const;

protected:
    void LateUpdate() override;

private:
    struct Region {
        Vec3 min{0.0f}, max{0.0f};
        bool operator==(const Region&) const = default;
    };
    bool BoardRegion(Region& out) const;
    // The board's corners, those and the road's and the boat's far points, and the board's middle.
    bool Measure(std::vector<Vec3>& board, std::vector<Vec3>& all, Vec3& centre) const;

    Vec3 _framedPosition{0.0f};
    Quat _framedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Region _region;
    int _screenWidth = 0, _screenHeight = 0;
    bool _framed = false;
};

}  // namespace quayside
