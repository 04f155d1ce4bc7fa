/*
 * Averages the frame rate over an interval and then writes it to the label. Update adds to a sum
 * and a count until the countdown set in Start runs out, then shows the result and resets all
 * three. The running average and the median carry over between intervals.
 */
#include "util/fps_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace quayside {

void FPSDisplay::Start() {
    uguiText = GetComponent<Text>();
    timeleft = updateInterval;
}

void FPSDisplay::Update() {
    float dt = Time::deltaTime();
    timeleft -= dt;
    // Frames with no elapsed time would divide by zero. Multiplying by the time scale undoes slow
    // motion: at scale 0.5, a dt of 0.01 counts as 50 frames per second.
    if (dt > 0.0f) {
        accum += Time::timeScale() / dt;
        ++frames;
    }
    // An interval without a counted frame stays open until one arrives, since the mean divides by
    // `frames`.
    if (timeleft > 0.0f || frames == 0) return;

    float fps = accum / static_cast<float>(frames);
    // Moves a tenth of the way: from 50, a reading of 60 gives 51.
    average += (std::fabs(fps) - average) * 0.1f;
    currentFPS = fps;
    // The median moves toward fps by at most a share of the (just updated) average.
    float step = std::min(average * medianLearnrate, std::fabs(fps - median));
    median += fps >= median ? step : -step;

    float shown = showMedian ? median : fps;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f FPS (%.1f ms)", shown, 1000.0f / shown);
    QS_CHECK(uguiText, "FPSDisplay on " + gameObject().name + " needs a Text label on the same object");
    uguiText->text = text;

    accum = 0.0f;
    frames = 0;
    timeleft = updateInterval;
}

}  // namespace quayside
