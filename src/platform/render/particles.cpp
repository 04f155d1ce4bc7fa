/*
 * Simulates particles on the CPU. Play seeds the random state and starts a cycle with its burst;
 * each Update then moves the live particles, drops the expired ones and adds new births. Births
 * and life are tracked apart: _emitting covers the births, while _playing holds until the last
 * particle is gone and Finish takes the stop action.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace engine {
namespace {
constexpr float kGravity = 9.81f;
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

// The colour with its hue turned by turns (1 = the whole wheel); lightness and alpha kept.
Color TurnHue(const Color& c, float turns) {
    float high = std::max({c.r, c.g, c.b});
    float low = std::min({c.r, c.g, c.b});
    float chroma = high - low;
    // A grey has no hue to turn, and the divisions below would be by zero.
    if (chroma <= 0.0f) return c;
    float hue;  // in sixths of the wheel
    if (high == c.r) {
        hue = std::fmod((c.g - c.b) / chroma, 6.0f);
    } else if (high == c.g) {
        hue = (c.b - c.r) / chroma + 2.0f;
    } else {
        hue = (c.r - c.g) / chroma + 4.0f;
    }
    // Two whole wheels are added because fmod keeps the sign of its operand. Pure red turned by
    // -0.25 gives 0 - 1.5 + 12 = 10.5, which wraps to 4.5.
    hue = std::fmod(hue + turns * 6.0f + 12.0f, 6.0f);
    float x = chroma * (1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f));
    float r = 0.0f, g = 0.0f, b = 0.0f;
    switch (static_cast<int>(hue)) {
        case 0: r = chroma; g = x; break;
        case 1: r = x; g = chroma; break;
        case 2: g = chroma; b = x; break;
        case 3: g = x; b = chroma; break;
        case 4: r = x; b = chroma; break;
        default: r = chroma; b = x; break;
    }
    return {r + low, g + low, b + low, c.a};
}
}  // namespace

float ParticleEffect::Random01() {
    // xorshift32: cheap, and private to this effect.
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(_state >> 8) / static_cast<float>(1u << 24);
}

void ParticleEffect::Play() {
    if (!gameObject().activeInHierarchy()) return;
    // Each play draws a different but reproducible stream.
    _state = (seed * 2654435761u) ^ (++_plays * 40503u);
    // Xorshift never leaves zero, so every draw would be 0.
    if (_state == 0) _state = 1;
    _playing = true;
    StartCycle();
}

void ParticleEffect::StartCycle() {
    _emitting = true;
    _cycleTime = 0.0f;
    _emitDebt = 0.0f;
    Emit(burstCount);
}

void ParticleEffect::Stop(bool clear) {
    _emitting = false;
    if (clear) Clear();
    // With nothing alive the stop action runs at once; the _playing test keeps a second Stop from
    // repeating it.
    if (_playing && _particles.empty()) Finish();
}

void ParticleEffect::Clear() { _particles.clear(); }

void ParticleEffect::OnEnable() {
    if (playOnAwake) Play();
}

// Resets the state directly rather than through Stop, so deactivation does not trigger the stop
// action.
void ParticleEffect::OnDisable() {
    _particles.clear();
    _playing = false;
    _emitting = false;
}

void ParticleEffect::Emit(int count) {
    Vec3 origin = gameObject().position();
    Quat rotation = gameObject().rotation();
    int room = std::max(0, maxParticles - particleCount());
    for (int i = 0; i < std::min(count, room); ++i) {
        // A direction within the cone: tilt from up by a random angle, around it by another.
        float tilt = coneAngle * kDegreesToRadians * std::sqrt(Random01());
        float around = 2.0f * 3.14159265f * Random01();
        Vec3 local{std::sin(tilt) * std::cos(around), std::cos(tilt), std::sin(tilt) * std::sin(around)};
        Particle p;
        p.position = origin;
        p.velocity = rotation * local * (startSpeed * (0.5f + 0.5f * Random01()));
        p.color = hueVariation > 0.0f ? TurnHue(startColor, hueVariation * (2.0f * Random01() - 1.0f)) : startColor;
        p.size = startSize;
        p.lifetime = startLifetime * (0.7f + 0.3f * Random01());
        _particles.push_back(p);
    }
}

void ParticleEffect::Update() {
    if (!_playing) return;
    float dt = Time::deltaTime();
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity.y -= kGravity * gravityModifier * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before the births, so their places count as room under maxParticles.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (_emitting) {
        _cycleTime += dt;
        // Counts just the part of the frame inside the duration: with duration 1, a step from 0.95
        // to 1.05 emits for 0.05 s, which at rate 10 adds half a birth to the debt.
        float emitting = std::min(dt, std::max(0.0f, duration - (_cycleTime - dt)));
        _emitDebt += emissionRate * emitting;
        int births = static_cast<int>(_emitDebt);
        _emitDebt -= static_cast<float>(births);
        Emit(births);
        if (_cycleTime >= duration) {
            if (loop) {
                StartCycle();
            } else {
                _emitting = false;
            }
        }
    }
    if (!_emitting && _particles.empty()) Finish();
}

void ParticleEffect::Finish() {
    _playing = false;
    switch (stopAction) {
        case ParticleStopAction::None: break;
        case ParticleStopAction::Disable: gameObject().SetActive(false); break;
        case ParticleStopAction::Destroy: gameObject().scene().Destroy(&gameObject()); break;
    }
}

}  // namespace engine
