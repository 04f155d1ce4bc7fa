#pragma once
// A frame-rate label: every updateInterval seconds it shows the frames per second of the
// interval (or a slowly learnt median) and the matching frame time, "60.00 FPS (16.7 ms)".
// Frames of zero length (a paused game) are left out of the count.
#include "platform/core/component.h"
#include "platform/ui/graphic.h"

namespace quayside {
using namespace engine;

class FPSDisplay : public Component {
public:
    float updateInterval = 0.5f;  // seconds
    bool showMedian = false;
    float medianLearnrate = 0.05f;

    float CurrentFPS() const { return currentFPS; }
    float FPSMedian() const { return median; }
    float FPSAverage() const { return average; }
    void ResetMedianAndAverage() {
        median = 0.0f;
        average = 0.0f;
    }

protected:
    void Start() override;
    void Update() override;

private:
    float accum = 0.0f;
    int frames = 0;
    float timeleft = 0.0f;  // seconds
    float currentFPS = 0.0f;
    float median = 0.0f;
    float average = 0.0f;
    Ref<Text> uguiText;  // the interface label on the same object
};

}  // namespace quayside
