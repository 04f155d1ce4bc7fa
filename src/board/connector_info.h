#pragma once
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace quayside {

class CubeController;

// A cube linked to another and where it stands relative to it, in board indices: x = line
// index offset, y = cell index offset (each truncated toward zero when used).
struct ConnectorInfo {
    engine::Ref<CubeController> cube;
    engine::Vec2 offset{0.0f};
};

}  // namespace quayside
