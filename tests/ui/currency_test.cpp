/*
 * Follows a balance from the call that changes it to the stored number, the coin panel's short
 * text and its growth pulse. CurrencyManager writes balances to the engine's prefs, floors them at
 * zero and has the panel show the result. The first tests use a bare panel or none; later ones
 * build the interface and let coins fly. There the animation makes the payment, not the call that
 * starts it, so the tests step game time to either side of that moment and check again later that
 * nothing was paid twice.
 */
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "flow/currency_manager.h"
#include "platform/anim/animator.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/assets/assets.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "ui/coin_animation.h"
#include "ui/coin_reward_3d.h"
#include "ui/currency_panel.h"
#include "support/interface_fixture.h"

namespace {
using namespace quayside;
using testing_support::InterfaceTest;

struct Compact {
    float value;
    const char* shown;
};

class CompactBalanceTest : public testing::TestWithParam<Compact> {};

TEST_P(CompactBalanceTest, OnlyExactThousandsCarryTheSign) {
    EXPECT_EQ(CompactBalanceText(GetParam().value), GetParam().shown);
}

// Below 1000 the value is rounded to a whole number with ties going to even, so 2.5 gives 2 but
// 3.5 gives 4, and 999.5 gives 1000 without a K. From 1000 up, an exact multiple gets the sign and
// no decimals; the rest get one decimal, so 1999 shows 2.0K without the sign. There is no unit
// above K: a million is $1000K.
INSTANTIATE_TEST_SUITE_P(Balances, CompactBalanceTest,
                         testing::Values(Compact{0.0f, "0"}, Compact{42.4f, "42"}, Compact{2.5f, "2"},
                                         Compact{3.5f, "4"}, Compact{999.0f, "999"}, Compact{999.5f, "1000"},
                                         Compact{1000.0f, "$1K"}, Compact{1001.0f, "1.0K"}, Compact{1500.0f, "1.5K"},
                                         Compact{1999.0f, "2.0K"}, Compact{2000.0f, "$2K"},
                                         Compact{10500.0f, "10.5K"}, Compact{12345.0f, "12.3K"},
                                         Compact{1000000.0f, "$1000K"}));

// Balance changes as the coin panel hears them.
class BalanceTest : public InterfaceTest {
protected:
    void SetUp() override {
        auto* coins = scene().CreateObject("Coins")->AddComponent<CurrencyPanel>();
        coins->Type = PanelType::Coin_Panel;
        coins->mainText = coins->gameObject().AddComponent<engine::Text>();
        coins->animator = coins->gameObject().AddComponent<engine::Animator>();
        panel = coins;
    }
    // Asks whether the trigger is set, without running a frame, so it tells that a pulse was
    // requested and not that it played.
    bool Pulsed() const { return panel->animator->IsTriggerPending(UIPanelBase::CurrencyTrigger); }

    CurrencyPanel* panel = nullptr;
};

TEST_F(BalanceTest, ABalanceNeverGoesBelowZeroAndEveryWriteIsShown) {
    CurrencyManager::SetCoin(100.0f);
    CurrencyManager::SetCoin(30.0f);
    EXPECT_EQ(CurrencyManager::Coin(), 30.0f);
    EXPECT_EQ(panel->mainText->text, "30");
    // 30 - 50 would be -20; the floor makes it 0, in the store as well.
    CurrencyManager::DecreaseCoin(50.0f);
    EXPECT_EQ(CurrencyManager::Coin(), 0.0f);
    EXPECT_EQ(engine->prefs().GetFloat("Coin", -1.0f), 0.0f);
    // A NaN that got through would fail the next check, since NaN equals nothing, not even itself.
    CurrencyManager::SetCoin(std::nanf(""));
    EXPECT_EQ(CurrencyManager::Coin(), 0.0f);
    CurrencyManager::IncreaseMoney(10000.0f);
    EXPECT_EQ(engine->prefs().GetFloat("Money"), 10000.0f);
}

TEST_F(BalanceTest, OnlyAGrowingBalancePulses) {
    // An unchanged balance counts as not growing, so 50 to 50 must stay still.
    for (auto [from, to, pulses] : {std::tuple{50.0f, 50.0f, false}, std::tuple{50.0f, 40.0f, false},
                                    std::tuple{40.0f, 50.0f, true}}) {
        panel->OnCurrencyChange(from, to);
        EXPECT_EQ(Pulsed(), pulses) << from << " to " << to;
        // A pending trigger would carry over into the next row and pass for a new pulse.
        panel->animator->ResetTrigger(UIPanelBase::CurrencyTrigger);
    }
}

TEST_F(BalanceTest, TheFirstFrameRepairsANegativeStoredBalance) {
    // Goes around SetCoin and its floor. Reading does not correct the value either; that waits for
    // the CurrencyManager component's first frame.
    engine->prefs().SetFloat("Coin", -5.0f);
    EXPECT_EQ(CurrencyManager::Coin(), -5.0f);
    scene().CreateObject("Currency")->AddComponent<CurrencyManager>();
    Frames(1);
    EXPECT_EQ(CurrencyManager::Coin(), 0.0f);
    EXPECT_EQ(panel->mainText->text, "0");
}

TEST_F(BalanceTest, AnArrivingCoinPaysAndPulses) {
    CurrencyManager::SetCoin(100.0f);
    // Going from 0 to 100 already asked for a pulse; clearing it makes sure the one checked below
    // comes from the arriving coin.
    panel->animator->ResetTrigger(UIPanelBase::CurrencyTrigger);
    panel->On3DCoinArrived(5.0f);
    EXPECT_EQ(CurrencyManager::Coin(), 105.0f);
    EXPECT_EQ(panel->mainText->text, "105");
    EXPECT_TRUE(Pulsed());
}

TEST_F(InterfaceTest, KeyCGivesEveryBalanceTenThousandInTesterBuildsOnly) {
    for (bool tester : {false, true}) {
        SCOPED_TRACE(tester ? "tester" : "player");
        // The old engine goes first: assigning directly would construct the new one while the old
        // is still alive.
        engine.reset();
        engine = std::make_unique<engine::Engine>();
        Build(tester);
        engine->input().QueueKey(engine::Key::C);
        Frames(1);
        float expected = tester ? 10000.0f : 0.0f;
        EXPECT_EQ(CurrencyManager::Coin(), expected);
        EXPECT_EQ(CurrencyManager::Diamond(), expected);
        EXPECT_EQ(CurrencyManager::Money(), expected);
    }
    // The interface of the last round, the tester one, is still up, and 10000 is an exact
    // thousand.
    EXPECT_EQ(Panel<CurrencyPanel>(PanelType::Money_Panel)->mainText->text, "$10K");
}

TEST_F(InterfaceTest, TheCoinFlightPaysOnceJustBeforeTheLastCoinsLand) {
    Build();
    CoinAnimation* flight = CanvasManager::GetCurrencyAnimation(CurrencyTypes::COIN);
    ASSERT_NE(flight, nullptr);
    ASSERT_EQ(flight->_coins.size(), 8u);
    // The 30 is paid as one sum, not coin by coin: none of it at 1.5 s, all of it by 1.6 s, and
    // still 30 a second later when the eight coins have landed.
    flight->CountCoinsCustom(30);
    Seconds(1.5);
    EXPECT_EQ(CurrencyManager::Coin(), 0.0f);
    Seconds(0.1);  // 1.55 s: paid
    EXPECT_EQ(CurrencyManager::Coin(), 30.0f);
    Seconds(1.0);
    EXPECT_EQ(CurrencyManager::Coin(), 30.0f);
    // Every coin reached the icon and vanished there.
    engine::Vec2 icon = Panel<CurrencyPanel>(PanelType::Coin_Panel)->currencyIcon->screenRect().center();
    for (const auto& coin : flight->_coins) {
        // Coins and icon are compared by their centres on screen, so their different parents do
        // not matter.
        engine::Vec2 at = coin->GetComponent<engine::RectTransform>()->screenRect().center();
        EXPECT_NEAR(at.x, icon.x, 0.5f);
        EXPECT_NEAR(at.y, icon.y, 0.5f);
        EXPECT_EQ(coin->localScale.x, 0.0f);
    }
}

class RewardCoinTest : public InterfaceTest {
protected:
    // Needs the interface assets registered first, by Build or by hand, or the template cannot be
    // loaded. The result is a Ref, which turns false once the coin is destroyed, so tests can ask
    // whether it is gone.
    engine::Ref<engine::GameObject> Spawn(float coins) {
        engine::GameObject* eye = scene().CreateObject("Main Camera");
        eye->AddComponent<engine::Camera>()->isMain = true;
        eye->localPosition = {0.0f, 0.0f, -10.0f};
        const auto* recipe = engine->assets().Load<engine::Template>(CoinReward3D::kTemplate);
        engine::GameObject* reward = scene().Instantiate(*recipe);
        reward->SetPosition({0.0f, -1.0f, 0.0f});
        reward->GetComponent<CoinReward3D>()->CoinInit(coins);
        return reward;
    }
};

TEST_F(RewardCoinTest, ACoinPaysWhenItReachesTheIconAndIsGoneSoonAfter) {
    Build();
    engine::Ref<engine::GameObject> reward = Spawn(5.0f);
    EXPECT_EQ(reward->GetComponent<CoinReward3D>()->_coinAmountText->text, "+5");
    // The payment falls between 1.3 s and 1.6 s; by 3.1 s the coin is gone and the balance has not
    // moved again.
    Seconds(1.3);
    EXPECT_EQ(CurrencyManager::Coin(), 0.0f);  // still on its way
    Seconds(0.3);
    EXPECT_EQ(CurrencyManager::Coin(), 5.0f);
    EXPECT_EQ(Panel<CurrencyPanel>(PanelType::Coin_Panel)->mainText->text, "5");
    Seconds(1.5);
    EXPECT_FALSE(reward);
    EXPECT_EQ(CurrencyManager::Coin(), 5.0f);
}

TEST_F(RewardCoinTest, WithoutACoinPanelTheRewardIsStillPaid) {
    // Build is not called, because it would create the coin panel; the screen size and assets it
    // would bring are set up here instead.
    engine->input().SetScreenSize(1080, 1920);
    engine::Ref<engine::GameObject> reward;
    RegisterInterfaceAssets(engine->assets());
    reward = Spawn(7.0f);
    // With no icon to fly to, the reward is paid by 1.1 s, when a coin with a panel is still on
    // its way, and the object is gone a frame later.
    Seconds(1.1);
    EXPECT_EQ(CurrencyManager::Coin(), 7.0f);
    Frames(1);
    EXPECT_FALSE(reward);
}

}  // namespace
