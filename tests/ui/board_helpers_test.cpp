/*
 * Steps two board components through frames and checks the state they leave: a hand whose scale
 * eases while the pointer is held, and a holder that leaves one child active.
 */
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "support/engine_fixture.h"
#include "ui/board_helpers.h"

namespace {
using namespace quayside;
using testing_support::EngineTest;
using Kind = engine::PointerEvent::Kind;
using BoardHelperTest = EngineTest;

TEST_F(BoardHelperTest, AHeldHandEasesSixtyPercentOfTheWayEachFrame) {
    engine::GameObject* eye = scene().CreateObject("Main Camera");
    eye->AddComponent<engine::Camera>()->isMain = true;
    eye->localPosition = {0.0f, 0.0f, -10.0f};
    engine::GameObject* hand = scene().CreateObject("Hand");
    hand->localScale = engine::Vec3(0.45f);
    hand->AddComponent<HandHolder>();
    engine->input().QueuePointer({Kind::Press, {540.0f, 960.0f}});
    Frames(1);
    // The numbers fit a pressed scale of 0.40: 0.45 - 0.6 * 0.05 = 0.42, then 0.42 - 0.6 * 0.02 =
    // 0.408.
    EXPECT_NEAR(hand->localScale.x, 0.42f, 1e-6f);
    Frames(1);
    EXPECT_NEAR(hand->localScale.x, 0.408f, 1e-6f);
    EXPECT_NEAR(hand->position().z, 0.0f, 1e-4f);  // on the plane through the origin
    engine->input().QueuePointer({Kind::Release, {540.0f, 960.0f}});
    Frames(30);
    EXPECT_NEAR(hand->localScale.x, 0.45f, 1e-4f);
}

TEST_F(BoardHelperTest, AnEmojiHolderShowsOnlyItsLastEmojiOnEveryActivation) {
    engine::GameObject* holder = scene().CreateObject("Emojis");
    // Inactive while the children are added, so the first activation already finds all three.
    holder->SetActive(false);
    std::vector<engine::GameObject*> emojis;
    for (const char* name : {"Happy", "Sad", "Wow"}) {
        emojis.push_back(scene().CreateObject(name, holder));
        emojis.back()->AddComponent<engine::Animator>();
    }
    holder->AddComponent<EmojiBase>();
    for (int round = 0; round < 2; ++round) {
        // Switched on again by hand each round, so a holder that hid its emojis only on the first
        // activation would fail in round two.
        emojis[0]->SetActive(true);
        holder->SetActive(true);
        EXPECT_FALSE(emojis[0]->activeSelf());
        EXPECT_FALSE(emojis[1]->activeSelf());
        EXPECT_TRUE(emojis[2]->activeSelf());
        holder->SetActive(false);
    }
}

}  // namespace
