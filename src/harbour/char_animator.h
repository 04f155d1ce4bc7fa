#pragma once
// The passenger's animation switches ("Run", "Sit") and the pose they give its body: a hop
// while running, lower while seated. Lives on the passenger; poses in LateUpdate, after the
// frame's tweens have placed the passenger.
#include <map>
#include <string>

#include "platform/core/component.h"

namespace quayside {
using namespace engine;

class CharAnimator : public Component {
public:
    Ref<GameObject> body;  // the child that is posed; its template position is the rest pose
    float runHopHeight = 0.06f;
    float runHopsPerSecond = 4.0f;
    float sitDrop = 0.14f;

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    std::map<std::string, bool> _switches;
    bool _sit = false, _run = false;  // the two the pose reads every frame, kept as they are set
    Vec3 _restPosition{0.0f};
    float _runPhase = 0.0f;
};

}  // namespace quayside
