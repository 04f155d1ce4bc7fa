#pragma once
// Particle effects: a burst and a stream of short-lived points in world space that a renderer
// draws (particles()) and nothing else reads. The simulation is deliberately simple: each
// particle is born at the object's position with a speed along a cone around the object's up
// axis, falls under gravity and dies when its lifetime ends.
//
// The effect lives on its object and simulates in Update on scaled time. It plays while it
// emits or any particle is alive; when both have ended it takes its stopAction, which is how
// a pooled copy frees itself (Disable). Deactivating the object clears the particles; with
// playOnAwake set, each activation plays the effect again.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

enum class ParticleStopAction { None, Disable, Destroy };

struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    Color color = Color::White();
    float size = 0.1f;
    float age = 0.0f;       // seconds since birth
    float lifetime = 1.0f;  // seconds; dies when age reaches it
};

class ParticleEffect : public Component {
public:
    float duration = 1.0f;        // seconds of emission per cycle
    bool loop = false;            // start a new cycle when one ends, until Stop
    bool playOnAwake = true;
    Color startColor = Color::White();  // colour of particles born from now on
    float hueVariation = 0.0f;    // each particle's hue turned by up to this share of the wheel, either way
    float startLifetime = 1.0f;   // seconds; each particle lives 70 to 100 % of it
    float startSpeed = 3.0f;      // units per second; each particle gets 50 to 100 % of it
    float startSize = 0.1f;       // world units
    float coneAngle = 30.0f;      // degrees from the object's up axis
    float gravityModifier = 1.0f; // multiples of 9.81 units per second squared, downwards
    int burstCount = 0;           // particles born at once when a cycle starts
    float emissionRate = 10.0f;   // particles per second while emitting
    int maxParticles = 200;       // births beyond this many alive are skipped
    ParticleStopAction stopAction = ParticleStopAction::None;
    std::uint32_t seed = 1;       // the effect's own draws, so effects never disturb the game's random

    // Starts a new cycle (a playing effect restarts its emission; live particles stay). Does
    // nothing while the object is inactive.
    void Play();
    // Ends the emission; live particles finish their lives unless clear is set.
    void Stop(bool clear = false);
    void Clear();

    bool isPlaying() const { return _playing; }
    bool isEmitting() const { return _emitting; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Emit(int count);
    void StartCycle();
    void Finish();
    float Random01();

    std::vector<Particle> _particles;
    bool _playing = false;
    bool _emitting = false;
    float _cycleTime = 0.0f;
    float _emitDebt = 0.0f;  // fractional births carried to the next frame
    std::uint32_t _state = 0;
    std::uint32_t _plays = 0;
};

}  // namespace engine
