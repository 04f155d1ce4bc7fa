/*
 * Exercises the effect pools, the level-end effect and the feedback of currency and gold rewards
 * through the manager that the fixture supplies. Effects are taken from the manager and compared
 * by pointer with the copies in its pool, so the order of that pool matters throughout. Rewards
 * are judged by the sounds and pulses the recorder collected, by log messages and by the balances
 * they leave. Seconds and Frames let time pass between an action and its check, which is how
 * effects end and payments arrive.
 */
#include "feedback/feedback_fixture.h"
#include "flow/currency_manager.h"
#include "platform/assets/assets.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/renderers.h"
#include "scene/ui_scene.h"
#include "support/log_fragment.h"
#include "ui/coin_animation.h"
#include "ui/coin_reward_3d.h"

namespace {
using namespace quayside;
using testing_support::FeedbackTest;
using testing_support::LogHas;

using VFXTest = FeedbackTest;

// Gives the copies in pool order, which the tests below use as the order of reuse. The list is a
// snapshot: take it again after a call that may have grown the pool.
std::vector<ParticleEffect*> Copies(VFXManager& vfx, VFXEnums type) {
    std::vector<ParticleEffect*> copies;
    for (const auto& copy : vfx._pool.at(type)) copies.push_back(copy.Get());
    return copies;
}

TEST_F(VFXTest, ThePoolHoldsInactiveCopiesOfEachEffectUnderItsHolder) {
    GameObject& manager = vfx().gameObject();
    for (VFXEnums type : {VFXEnums::SmokeExplosionWhite, VFXEnums::ConfettiBlastRainbow}) {
        SCOPED_TRACE(std::string(VFXName(type)));
        GameObject* holder = vfx()._particleParentList.at(type).Get();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->name, VFXName(type));
        EXPECT_EQ(holder->parent(), &manager);
        std::vector<ParticleEffect*> copies = Copies(vfx(), type);
        ASSERT_EQ(copies.size(), 3u);
        // An inactive copy counts as free, so one left active here could not be handed out later.
        for (ParticleEffect* copy : copies) {
            EXPECT_EQ(copy->gameObject().parent(), holder);
            EXPECT_FALSE(copy->gameObject().activeSelf());
        }
    }
}

TEST_F(VFXTest, ABusyPoolGrowsAndTheEarliestFreeCopyIsReused) {
    const VFXEnums smoke = VFXEnums::SmokeExplosionWhite;
    std::vector<ParticleEffect*> taken;
    // Nothing is freed between the calls, so the first three use up the pool and the fourth has to
    // add a copy.
    for (int i = 0; i < 4; ++i) taken.push_back(vfx().GetParticle(smoke, Vec3(0.0f), false, Color::White()));
    std::vector<ParticleEffect*> copies = Copies(vfx(), smoke);
    ASSERT_EQ(copies.size(), 4u);
    EXPECT_EQ(taken, copies);  // the three made at start, then a fourth
    EXPECT_EQ(copies[3]->gameObject().parent(), vfx()._particleParentList.at(smoke).Get());

    // Copy 2 is freed before copy 1, so getting copy 1 back shows that the position in the pool
    // decides, not which was freed first.
    copies[2]->gameObject().SetActive(false);
    copies[1]->gameObject().SetActive(false);
    EXPECT_EQ(vfx().SpawnParticle(smoke), copies[1]);
}

TEST_F(VFXTest, AFinishedEffectFreesItsCopyByItself) {
    ParticleEffect* effect = vfx().GetParticle(VFXEnums::SmokeExplosionWhite, Vec3(0.0f), false, Color::White());
    EXPECT_TRUE(effect->isPlaying());
    Seconds(2.0);
    EXPECT_FALSE(effect->gameObject().activeSelf());
    // Copy 0 was the one taken above; had it stayed busy, this call would return copy 1.
    EXPECT_EQ(vfx().SpawnParticle(VFXEnums::SmokeExplosionWhite), Copies(vfx(), VFXEnums::SmokeExplosionWhite)[0]);
}

TEST_F(VFXTest, AShownEffectIsPlacedAndTakesANewColourOnlyWhenAsked) {
    const Color red = Color::Red();
    ParticleEffect* recoloured = vfx().GetParticle(VFXEnums::SmokeExplosionWhite, {1.0f, 2.0f, 3.0f}, true, red);
    EXPECT_EQ(recoloured->startColor, red);
    EXPECT_EQ(recoloured->gameObject().position(), Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(recoloured->gameObject().activeSelf());
    // Red is passed again but with the flag off, so the colour must be ignored. The first copy is
    // still active, so this is another one and cannot have kept its red.
    ParticleEffect* plain = vfx().GetParticle(VFXEnums::SmokeExplosionWhite, Vec3(0.0f), false, red);
    EXPECT_FALSE(plain->startColor == red);
}

TEST_F(VFXTest, AnEffectWithoutAPoolIsAnError) {
    vfx()._pool.erase(VFXEnums::ConfettiBlastRainbow);
    EXPECT_THROW(vfx().SpawnParticle(VFXEnums::ConfettiBlastRainbow), engine::Error);
}

TEST_F(VFXTest, ABadTemplateCostsOnlyItsOwnPool) {
    engine::Template misnamed("Sparkles", [](Scene& s) { return s.CreateObject("Sparkles"); });
    engine::Template smoke = *engine->assets().Load<engine::Template>("VFX/SmokeExplosionWhite");
    engine::Template confetti = *engine->assets().Load<engine::Template>("VFX/ConfettiBlastRainbow");
    auto* manager = scene().CreateObject("Second VFX")->AddComponent<VFXManager>();
    // The misnamed template stands first and the duplicate in the middle, so the pools checked
    // below also show that loading goes on after each error.
    manager->particles = {&misnamed, &smoke, &smoke, &confetti};
    // With one copy per pool, a duplicate that was pooled as well would show up as a size of 2.
    // Both fields must be set before the next frame, which builds the pools from them.
    manager->poolSize = 1;
    Frames(1);
    EXPECT_TRUE(LogHas(log, engine::LogLevel::Error, "Sparkles is not named after a VFXEnums value"));
    EXPECT_TRUE(LogHas(log, engine::LogLevel::Error, "a second effect template named SmokeExplosionWhite"));
    EXPECT_EQ(manager->_pool.at(VFXEnums::SmokeExplosionWhite).size(), 1u);
    EXPECT_EQ(manager->_pool.at(VFXEnums::ConfettiBlastRainbow).size(), 1u);
    EXPECT_EQ(VFXManager::Instance.Get(), manager);  // the later manager is the one in use
}

TEST_F(VFXTest, TheLevelWonEffectPlays) {
    ParticleEffect& effect = *vfx().levelEndVFX;
    EXPECT_FALSE(effect.isPlaying());
    vfx().LevelEndVFX();
    EXPECT_TRUE(effect.isPlaying());
    Seconds(5.0);
    EXPECT_FALSE(effect.isPlaying());
    EXPECT_TRUE(effect.gameObject().activeSelf());  // a scene effect, not a pooled copy
    // A second call after the effect has run out shows that it can be replayed.
    vfx().LevelEndVFX();
    EXPECT_TRUE(effect.isPlaying());
}

// The first two fields are setting values, 1 for on and 0 for off. The last two are totals over
// the two rewards of the test, hence 2 or 0.
struct RewardCase {
    int sfx;
    int haptic;
    int coinSounds;
    int pulses;
};

class RewardFeedbackTest : public FeedbackTest, public testing::WithParamInterface<RewardCase> {};

TEST_P(RewardFeedbackTest, ACurrencyRewardChimesAndPulsesAsTheSettingsAllow) {
    const RewardCase& c = GetParam();
    Set(SettingsTypes::SFX, c.sfx);
    Set(SettingsTypes::HAPTIC, c.haptic);
    vfx().SpawnCurrencyAnimation(CurrencyTypes::COIN, 8);
    vfx().SpawnCurrencyAnimation(static_cast<CurrencyTypes>(7), 8);  // unknown: sound and pulse all the same
    EXPECT_EQ(recorder.Count(engine::AudioRequestKind::OneShot, "Coin2"), c.coinSounds);
    EXPECT_EQ(static_cast<int>(recorder.pulses.size()), c.pulses);
    for (HapticPreset p : recorder.pulses) EXPECT_EQ(p, HapticPreset::LightImpact);
}

// Sound and haptics are switched off one at a time, so a setting that silenced the other channel
// too would be caught.
INSTANTIATE_TEST_SUITE_P(Settings, RewardFeedbackTest,
                         testing::Values(RewardCase{1, 1, 2, 2}, RewardCase{0, 1, 0, 2}, RewardCase{1, 0, 2, 0}));

TEST_F(VFXTest, AGoldRewardPlacesANewCoinWithItsChimeAndPulse) {
    RegisterInterfaceAssets(engine->assets());
    vfx()._coinReward3D = engine->assets().Load<engine::Template>(CoinReward3D::kTemplate);
    vfx().SpawnGoldFX(5, {0.03f, -1.72f, -4.64f});
    GameObject* made = scene().FindObject("CoinReward3D");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->parent(), nullptr);
    EXPECT_EQ(made->position(), Vec3(0.03f, -1.72f, -4.64f));
    EXPECT_EQ(made->GetComponentInChildren<TextMesh>()->text, "+5");  // the coin was started
    // The next test hears only the first of these sounds when there is no coin, so the second one
    // comes with the coin.
    EXPECT_EQ(recorder.OneShots(), (std::vector<std::string>{"Coin2", "SFX_UI_Fillup_Coin_1"}));
    EXPECT_EQ(recorder.pulses.size(), 1u);
}

TEST_F(VFXTest, AGoldRewardWithoutACoinTemplateStillChimesAndSaysWhy) {
    vfx()._coinReward3D = nullptr;
    vfx().SpawnGoldFX(5, Vec3(0.0f));
    EXPECT_EQ(recorder.OneShots(), std::vector<std::string>{"Coin2"});
    EXPECT_TRUE(LogHas(log, engine::LogLevel::Error, "no 3D reward coin template"));
}

// Three coinless flights: each pays its currency once its wind-up is over.
class CurrencyFlightTest : public FeedbackTest {
protected:
    // The object is inactive while the component is added, so that the currency is set before
    // activation registers the flight under it.
    CoinAnimation* Flight(CurrencyTypes type) {
        GameObject* object = scene().CreateObject("Flight");
        object->SetActive(false);
        auto* flight = object->AddComponent<CoinAnimation>();
        flight->currencyType = type;
        object->SetActive(true);  // registers with the interface
        return flight;
    }
    std::vector<float> Balances() {
        return {CurrencyManager::Balance(CurrencyTypes::COIN), CurrencyManager::Balance(CurrencyTypes::DIAMOND),
                CurrencyManager::Balance(CurrencyTypes::MONEY)};
    }
};

TEST_F(CurrencyFlightTest, EachCurrencyDrivesItsOwnAnimationOnly) {
    vfx().coinAnimation = Flight(CurrencyTypes::COIN);
    vfx().diamondAnimation = Flight(CurrencyTypes::DIAMOND);
    vfx().moneyAnimation = Flight(CurrencyTypes::MONEY);
    vfx().SpawnCurrencyAnimation(CurrencyTypes::DIAMOND, 5);
    Seconds(3.0);
    EXPECT_EQ(Balances(), (std::vector<float>{0.0f, 5.0f, 0.0f}));
    vfx().SpawnCurrencyAnimation(CurrencyTypes::MONEY, 2);
    vfx().SpawnCurrencyAnimation(CurrencyTypes::COIN, 8);
    Seconds(3.0);
    // Balances add up over the test: the 5 diamonds of the first reward are still there.
    EXPECT_EQ(Balances(), (std::vector<float>{8.0f, 5.0f, 2.0f}));
}

TEST_F(CurrencyFlightTest, AnUnsetAnimationIsTheOneRegisteredForTheCurrency) {
    // The returned flight is deliberately not given to the manager, which has to find it through
    // the registration.
    Flight(CurrencyTypes::COIN);
    vfx().SpawnCurrencyAnimation(CurrencyTypes::COIN, 8);
    vfx().SpawnCurrencyAnimation(CurrencyTypes::DIAMOND, 3);  // none registered: sound and pulse only
    Seconds(3.0);
    EXPECT_EQ(Balances(), (std::vector<float>{8.0f, 0.0f, 0.0f}));
    EXPECT_EQ(recorder.Count(engine::AudioRequestKind::OneShot, "Coin2"), 2);
}

}  // namespace
