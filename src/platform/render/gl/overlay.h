#pragma once
// Geometry for the unlit overlays, rebuilt every frame on the CPU: lines as camera-facing
// strips and labels as quads in the camera's plane. Both draw as plain triangle lists.
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl/draw_list.h"
#include "platform/render/gl/font_atlas.h"

namespace engine::gl {

struct OverlayVertex {
    Vec3 position{0.0f};
    Vec2 uv{0.0f};  // lines: y runs -1..1 across the width; labels: atlas coordinates
    Vec4 color{1.0f};
};

// The camera as the overlays need it: where it is, and its axes in world space.
struct ViewAxes {
    Vec3 position{0.0f};
    Vec3 right{1.0f, 0.0f, 0.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};
    bool orthographic = false;
};

// Joints use the mean direction of the two segments, so a bent line stays one strip.
void AppendLine(const LineItem& line, const ViewAxes& view, std::vector<OverlayVertex>& out);
void AppendText(const TextItem& text, const FontAtlas& font, const ViewAxes& view, std::vector<OverlayVertex>& out);

}  // namespace engine::gl
