/*
 * Checks the life of a particle effect: when it plays, emits, ends and clears, and how its
 * particles are coloured. Each test takes a short burst effect on an inactive object, changes the
 * fields it cares about, and then activates the object, which starts the play. Time moves on only
 * through Seconds, so checks made right after a call see its immediate result.
 */
#include "platform/render/particles.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "support/engine_fixture.h"

namespace {
using namespace engine;
using testing_support::EngineTest;

class ParticlesTest : public EngineTest {
protected:
    // A burst of ten that lives at most half a second, emitting nothing after it.
    ParticleEffect* Burst(ParticleStopAction stopAction = ParticleStopAction::None) {
        GameObject* object = scene().CreateObject("Puff");
        object->localPosition = {0.0f, 2.0f, 0.0f};
        // Kept inactive so that activation, which starts the play, comes after the fields below
        // and the test's own changes are set.
        object->SetActive(false);
        auto* effect = object->AddComponent<ParticleEffect>();
        effect->duration = 0.1f;
        effect->burstCount = 10;
        effect->emissionRate = 0.0f;
        effect->startLifetime = 0.5f;
        effect->stopAction = stopAction;
        return effect;
    }
};

TEST_F(ParticlesTest, ABurstIsBornAtTheObjectAndDiesWithinItsLifetime) {
    ParticleEffect* effect = Burst();
    effect->gameObject().SetActive(true);  // plays on activation
    EXPECT_TRUE(effect->isPlaying());
    ASSERT_EQ(effect->particleCount(), 10);
    // No time has passed since activation, so the birth position can be compared exactly.
    for (const Particle& p : effect->particles()) {
        EXPECT_EQ(p.position, Vec3(0.0f, 2.0f, 0.0f));
        EXPECT_GT(p.velocity.y, 0.0f);  // thrown up the object's axis
        EXPECT_LE(p.lifetime, 0.5f);
    }
    Seconds(0.2);
    EXPECT_EQ(effect->particleCount(), 10);
    EXPECT_FALSE(effect->isEmitting());
    // 0.6 s in all, past the longest lifetime of 0.5 s.
    Seconds(0.4);
    EXPECT_EQ(effect->particleCount(), 0);
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_TRUE(effect->gameObject().activeSelf());  // no stop action asked
}

TEST_F(ParticlesTest, AnEffectAskedToDisableItsObjectDoesSoWhenDone) {
    ParticleEffect* effect = Burst(ParticleStopAction::Disable);
    effect->gameObject().SetActive(true);
    Seconds(0.7);
    EXPECT_FALSE(effect->gameObject().activeSelf());
    // The next activation plays it afresh.
    effect->gameObject().SetActive(true);
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_EQ(effect->particleCount(), 10);
}

TEST_F(ParticlesTest, AStreamEmitsAtItsRateForItsDuration) {
    ParticleEffect* effect = Burst();
    effect->burstCount = 0;
    effect->emissionRate = 60.0f;
    effect->duration = 0.5f;
    effect->startLifetime = 5.0f;
    effect->gameObject().SetActive(true);
    Seconds(1.0);
    // 60 per second for 0.5 s gives 30, give or take one; with a 5 s lifetime the count after 1 s
    // still holds them.
    EXPECT_NEAR(effect->particleCount(), 30, 1);
    EXPECT_TRUE(effect->isPlaying());  // still alive, no longer emitting
    EXPECT_FALSE(effect->isEmitting());
}

TEST_F(ParticlesTest, StopEndsEmissionAndClearEndsThePlay) {
    ParticleEffect* effect = Burst();
    effect->loop = true;
    effect->gameObject().SetActive(true);
    Seconds(0.3);  // looping: a new burst each cycle
    EXPECT_GT(effect->particleCount(), 10);
    effect->Stop();
    EXPECT_TRUE(effect->isPlaying());
    // Particles born just before Stop live at most 0.5 s more, so 0.6 s outlasts them.
    Seconds(0.6);
    EXPECT_FALSE(effect->isPlaying());

    // With no stop action the object stayed active, so Play can start again.
    effect->Play();
    effect->Stop(true);
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_EQ(effect->particleCount(), 0);
}

TEST_F(ParticlesTest, DeactivationClearsAndAnInactiveEffectCannotPlay) {
    ParticleEffect* effect = Burst();
    effect->gameObject().SetActive(true);
    effect->gameObject().SetActive(false);
    EXPECT_EQ(effect->particleCount(), 0);
    effect->Play();
    EXPECT_FALSE(effect->isPlaying());
}

TEST_F(ParticlesTest, ParticlesAreBornWithTheStartColourOrItsHues) {
    ParticleEffect* effect = Burst();
    effect->startColor = {0.2f, 0.4f, 0.9f, 0.5f};
    effect->gameObject().SetActive(true);
    for (const Particle& p : effect->particles()) EXPECT_EQ(p.color, effect->startColor);

    effect->hueVariation = 0.5f;
    effect->Play();
    int differing = 0;
    for (const Particle& p : effect->particles()) {
        EXPECT_FLOAT_EQ(p.color.a, 0.5f);
        // The start colour's largest channel is 0.9; a hue may move that peak to another channel
        // but not change its height.
        EXPECT_NEAR(std::max({p.color.r, p.color.g, p.color.b}), 0.9f, 1e-4f);  // lightness kept
        if (!(p.color == effect->startColor)) ++differing;
    }
    // One of the ten may draw a hue that lands on the start colour.
    EXPECT_GE(differing, 9);
}

}  // namespace
