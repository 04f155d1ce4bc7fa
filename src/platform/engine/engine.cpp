/*
 * Keeps one engine current and drives its scene, input, routines and tweens through each frame. An
 * engine takes the current place on construction and hands it back on destruction; the static Time
 * and Application calls go to whichever engine holds it. Reset hooks live outside any engine and
 * run as each new one is built.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <vector>

#include "platform/core/recorder_list.h"
#include "platform/physics/physics.h"

namespace engine {
namespace {
Engine* current = nullptr;
constexpr double kPrefsFlushSeconds = 1.0;

RecorderList<>& ResetHooks() {
    // Built on first use, so a holder constructed during static initialization can already
    // register. It is complete before that holder is, so it is also destroyed later and the holder
    // can still remove its hook.
    static RecorderList<> hooks;
    return hooks;
}
}  // namespace

int Engine::AddResetHook(std::function<void()> reset) { return ResetHooks().Add(std::move(reset)); }
void Engine::RemoveResetHook(int id) { ResetHooks().Remove(id); }

void Clock::BeginFrame(double unscaledSeconds) {
    QS_CHECK(unscaledSeconds >= 0.0, "a frame cannot last a negative time");
    double dt = std::min(unscaledSeconds, static_cast<double>(maximumDeltaTime));
    unscaledDeltaTime = static_cast<float>(dt);
    deltaTime = static_cast<float>(dt * timeScale);
    unscaledTime += dt;
    time += dt * timeScale;
    ++frameCount;
}

Engine::Engine(Prefs prefs) : _prefs(std::move(prefs)), _previous(current) {
    // The initializer list has already saved the engine that was current, so nested engines must
    // be destroyed in reverse order of creation.
    current = this;
    ResetHooks().Send();
    _scene = std::make_unique<Scene>(*this);
}

Engine::~Engine() {
    // Runs while this engine is still current, so OnDestroy can use the static calls and
    // preferences changed there reach the flush below.
    _scene->DestroyAll();
    _routines.KillAll();
    _tweens.KillAll();
    _scene.reset();
    if (_prefs.dirty()) _prefs.Flush();
    current = _previous;
}

Engine& Engine::Current() {
    QS_CHECK(current, "no engine is running; create an Engine first");
    return *current;
}

Engine* Engine::TryCurrent() { return current; }

void Engine::Frame(double unscaledSeconds) {
    _clock.BeginFrame(unscaledSeconds);
    _scene->RunPendingStarts();

    _clock.fixedAccumulator += _clock.deltaTime;
    // From an empty accumulator, a 0.05 s frame with a 0.02 s step runs two steps and carries 0.01
    // s over. The slack can leave the remainder slightly negative.
    while (_clock.fixedAccumulator + kTimeEpsilon >= _clock.fixedDeltaTime) {
        _clock.fixedAccumulator -= _clock.fixedDeltaTime;
        float frameDelta = _clock.deltaTime;
        _clock.deltaTime = _clock.fixedDeltaTime;
        _clock.inFixedStep = true;
        _scene->FixedUpdate();
        Physics::Step(_clock.fixedDeltaTime);
        if (physicsStep) physicsStep(_clock.fixedDeltaTime);
        _clock.inFixedStep = false;
        _clock.deltaTime = frameDelta;
    }

    if (pollInput) pollInput();
    _input.Poll();
    _scene->Update();
    _routines.Resume();
    _tweens.Advance(_clock);
    _scene->LateUpdate();
    _scene->FlushDestroyed();

    // Unscaled time keeps the writes going while the time scale is 0.
    if (_prefs.dirty() && _clock.unscaledTime - _lastPrefsFlush >= kPrefsFlushSeconds) {
        _prefs.Flush();
        _lastPrefsFlush = _clock.unscaledTime;
    }
    if (draw) draw();
}

void Engine::Quit() {
    if (_isQuitting) return;
    // Set before the callbacks, so they see isQuitting as true and a nested Quit returns at once.
    _isQuitting = true;
    _scene->ApplicationQuit();
    _prefs.FlushDurable();
}

float Time::deltaTime() { return Engine::Current().clock().deltaTime; }
float Time::unscaledDeltaTime() { return Engine::Current().clock().unscaledDeltaTime; }
double Time::time() { return Engine::Current().clock().time; }
double Time::unscaledTime() { return Engine::Current().clock().unscaledTime; }
float Time::timeScale() { return Engine::Current().clock().timeScale; }
void Time::SetTimeScale(float scale) {
    QS_CHECK(scale >= 0.0f, "the time scale cannot be negative");
    Engine::Current().clock().timeScale = scale;
}
float Time::fixedDeltaTime() { return Engine::Current().clock().fixedDeltaTime; }
std::uint64_t Time::frameCount() { return Engine::Current().clock().frameCount; }

int Application::targetFrameRate() { return Engine::Current().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { Engine::Current().targetFrameRate = fps; }
int Application::vSyncCount() { return Engine::Current().vSyncCount; }
void Application::SetVSyncCount(int count) { Engine::Current().vSyncCount = count; }
int Application::refreshRate() { return Engine::Current().refreshRate; }
bool Application::isQuitting() {
    Engine* e = Engine::TryCurrent();
    // Having no engine counts as quitting, so this can be asked after teardown.
    return !e || e->isQuitting();
}

}  // namespace engine
