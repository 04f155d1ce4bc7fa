#pragma once
// Frame time. The engine advances one Clock per frame: the headless runner by a fixed
// simulated frame duration, the window build by the wall clock. Scaled time stops when the
// time scale is 0; unscaled time always runs.
#include <cstdint>

namespace engine {

// Waits and tween ends compare accumulated times with this slack, so that six frames of
// 1/60 s complete a 0.1 s wait despite rounding.
inline constexpr double kTimeEpsilon = 1e-6;

struct Clock {
    float deltaTime = 0.0f;          // scaled; the fixed step's length inside FixedUpdate
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;               // scaled seconds since start
    double unscaledTime = 0.0;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    double fixedAccumulator = 0.0;
    float maximumDeltaTime = 1.0f / 3.0f;  // longer frames are clamped (a hitch never jumps the game)
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;

    // Starts a frame of the given unscaled length (clamped to [0, maximumDeltaTime]).
    void BeginFrame(double unscaledSeconds);
};

// Static access to the current engine's clock and display settings.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static double time();
    static double unscaledTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static std::uint64_t frameCount();
};

// Frame pacing and display facts. The headless backend lets tests set the refresh rate.
class Application {
public:
    static int targetFrameRate();  // -1: as fast as the platform goes
    static void SetTargetFrameRate(int fps);
    static int vSyncCount();
    static void SetVSyncCount(int count);
    static int refreshRate();  // the display's current refresh rate, Hz
    static bool isQuitting();
};

}  // namespace engine
