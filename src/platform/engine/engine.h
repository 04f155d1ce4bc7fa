#pragma once
// The engine: owns the scene, the clock, the routine scheduler, the tweens, the preference
// store and the asset registry, and runs one frame at a time. Exactly one engine is current
// at a time (the game's, or a test's); static facades (Time, Application, Tweens) go to it.
//
// The frame order, fixed (Frame):
//   1. the clock advances (scaled by the time scale; clamped to maximumDeltaTime)
//   2. Start of components made since the last frame (and of those those Starts make)
//   3. the physics steps due: FixedUpdate of every component, then the physics world, per step
//   4. input is polled (pointer and keys of this frame)
//   5. Update
//   6. routines whose wait has ended, in the order they were started
//   7. tweens and delayed calls
//   8. LateUpdate
//   9. removal of what was destroyed (OnDisable, OnDestroy; Refs read as none from here on)
//  10. the preference store is written when dirty (at most once a second; always at quit)
//  11. drawing, which changes no state
//
// Frame never waits and never loops: each front end calls it once per displayed frame, from
// its own loop (a headless run, a desktop window) or from the browser's animation-frame
// callback, so the same frames run everywhere.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/assets/assets.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/routine/routine.h"
#include "platform/store/prefs.h"
#include "platform/tween/tween.h"

namespace engine {

class Engine {
public:
    explicit Engine(Prefs prefs = Prefs());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();
    Scene& scene() { return *_scene; }
    Clock& clock() { return _clock; }
    Routines& routines() { return _routines; }
    TweenManager& tweens() { return _tweens; }
    Prefs& prefs() { return _prefs; }
    Assets& assets() { return _assets; }
    Input& input() { return _input; }

    // One frame of the given unscaled length.
    void Frame(double unscaledSeconds);
    // Application quit: OnApplicationQuit of every component, then the store is written.
    void Quit();
    bool isQuitting() const { return _isQuitting; }

    // Display and pacing. The headless backend keeps whatever is set; the window applies it.
    int targetFrameRate = -1;
    int vSyncCount = 1;
    int refreshRate = 60;

    // Backend hooks, each optional.
    std::function<void(float)> physicsStep;  // after each step's FixedUpdate pass
    std::function<void()> pollInput;  // before the queued input is polled
    std::function<void()> draw;

private:
    // Every new engine runs these resets, so each test and each run starts from a clean slate.
    // Only a PerEngine (per_engine.h) registers one, so no class-wide value can miss its reset.
    template <class>
    friend class PerEngine;
    static int AddResetHook(std::function<void()> reset);
    static void RemoveResetHook(int id);

    Clock _clock;
    Prefs _prefs;
    Assets _assets;
    Input _input;
    Routines _routines{_clock};
    TweenManager _tweens;
    std::unique_ptr<Scene> _scene;
    double _lastPrefsFlush = 0.0;
    bool _isQuitting = false;
    Engine* _previous = nullptr;
};

}  // namespace engine
