#pragma once
// Small components that scene designers attach to objects. Each acts on its own object (or
// on the objects the scene gives it) and nothing in the game calls them.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/routine/routine.h"
#include "util/event_list.h"

namespace quayside {
using namespace engine;

// Relays its object's activation and deactivation to the scene's calls.
class OnObjectEnable : public Component {
public:
    EventList _onEnable;   // editor-set
    EventList _onDisable;  // editor-set

protected:
    void OnEnable() override { Invoke(_onEnable); }
    void OnDisable() override { Invoke(_onDisable); }
};

// Deactivates its object delay seconds after its first frame, once in its life.
class CloseSelf : public Component {
public:
    float delay = 0.0f;

protected:
    void Start() override { StartRoutine(CloseCor()); }

private:
    Routine CloseCor();
};

// Destroys its object delay seconds after its first frame.
class DestroySelf : public Component {
public:
    float delay = 0.0f;

protected:
    void Start() override;
};

// Spins its object about the vertical axis at 100 degrees per second of game time.
class Rotate : public Component {
protected:
    void Start() override;
    void Update() override;

private:
    Vec3 angle{0.0f};  // Euler angles, degrees
};

// A tester's switch: each press of Space shows or hides all of objects. It sets them every
// frame, so the objects follow the switch whatever else changes them.
class test : public Component {
public:
    std::vector<Ref<GameObject>> objects;  // editor-set

protected:
    void Update() override;

private:
    bool _showObjects = false;
};

// Placed by designers; no behaviour.
class CoffeeBreakHandler : public Component {};

}  // namespace quayside
