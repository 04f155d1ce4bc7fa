/*
 * Plays sequences frame by frame and checks where children, intervals and callbacks fall on the
 * common timeline, then how whole sequences loop, nest and run backwards. A test builds the
 * sequence, lets the fixture advance the frames, and reads the animated floats, its own counters
 * or the journal, where Note leaves a name with the frame it fired on. A default frame lasts 1/60
 * s, so 0.1 s is six frames.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/tween/tween.h"
#include "tween_fixture.h"

namespace {
using namespace engine;
using testing::ElementsAre;
using testing_support::kClose;
using testing_support::TweenTest;

TEST_F(TweenTest, SequencePlacesAppendJoinIntervalCallbackAndInsert) {
    auto child = [&](const char* name, float seconds) {
        return FloatTo(1.0f, seconds).OnComplete(Note(name));
    };
    Tween s = Tweens::Sequence()
                  .AppendCallback(Note("first"))  // at 0
                  .Append(child("a", 0.1f))       // 0 - 0.1
                  .Join(child("b", 0.05f))        // 0 - 0.05
                  .AppendInterval(0.1f)           // 0.1 - 0.2
                  .Join(child("c", 0.05f))        // 0.1 - 0.15, with the interval
                  .AppendCallback(Note("call"))   // at 0.2
                  .Append(child("d", 0.1f))       // 0.2 - 0.3
                  .Insert(0.05f, child("e", 0.1f)) // 0.05 - 0.15
                  .OnComplete(Note("sequence"));
    // Three appended spans of 0.1 s make up the length; the joined and inserted children end
    // inside them and add nothing.
    EXPECT_NEAR(s.Duration(), 0.3f, 1e-6f);
    Frames(30);
    // c and e both end at 0.15 s, which is frame 9. e reports first: it was added last but starts
    // earlier, at 0.05 s against 0.1 s.
    EXPECT_THAT(journal, ElementsAre("first@1", "b@3", "a@6", "e@9", "c@9", "call@12", "d@18", "sequence@18"));
}

TEST_F(TweenTest, ALongStepEndsEachChildAndFiresEachCallbackInTimeOrder) {
    float longValue = 0.0f;
    Tweens::Sequence()
        .Append(FloatTo(1.0f, 0.05f).SetEase(Ease::Linear).OnComplete(Note("a")))
        .AppendCallback(Note("call"))
        .Append(FloatTo(2.0f, 0.05f).SetEase(Ease::Linear).OnComplete(Note("b")))
        .Append(FloatTo(3.0f, 0.4f).SetEase(Ease::Linear).OnComplete(Note("c")))
        .Insert(0.0f, FloatTo(&longValue, 1.0f, 0.25f).OnComplete(Note("long")))
        .OnComplete(Note("sequence"));
    // One step runs past a's end and the callback at 0.05 s, b's end at 0.1 s and the long child's
    // end at 0.25 s. The journal has to follow these times, not the order in which the children
    // were added.
    engine->Frame(0.3);
    // c started at 0.1 from b's end value (2) and is halfway to 3.
    EXPECT_NEAR(value, 2.5f, kClose);
    EXPECT_EQ(longValue, 1.0f);
    EXPECT_THAT(journal, ElementsAre("a@1", "call@1", "b@1", "long@1"));
    // The time is now 0.6 s, beyond c's end at 0.5 s, so c lands exactly on 3 and reports before
    // the sequence does.
    engine->Frame(0.3);
    EXPECT_EQ(value, 3.0f);
    EXPECT_THAT(journal, ElementsAre("a@1", "call@1", "b@1", "long@1", "c@2", "sequence@2"));
}

TEST_F(TweenTest, LoopingSequencesReplayTheirChildren) {
    float second = 0.0f;
    int firstDone = 0, calls = 0, openings = 0, sequenceDone = 0;
    Tween s = Tweens::Sequence()
                  .AppendCallback([&] { ++openings; })
                  .Append(FloatTo(1.0f, 0.1f).SetEase(Ease::Linear).OnComplete([&] { ++firstDone; }))
                  .AppendCallback([&] { ++calls; })
                  .Append(FloatTo(&second, 1.0f, 0.1f).SetEase(Ease::Linear))
                  .SetLoops(2)
                  .OnComplete([&] { ++sequenceDone; });
    // A cycle takes 0.2 s or 12 frames, so frame 15 is 0.05 s into the second one. The opening
    // callback has fired again by then, but the first child has not ended again and the middle
    // callback is still ahead.
    Frames(15);  // the second cycle, halfway through its first child
    EXPECT_NEAR(value, 0.5f, kClose);
    EXPECT_EQ(second, 0.0f);  // rewound to its start
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(openings, 2);
    Frames(9);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(second, 1.0f);
    EXPECT_EQ(firstDone, 2);
    EXPECT_EQ(calls, 2);
    // The end of the last cycle must not count as the start of a third, which would fire the
    // callback at 0 once more.
    EXPECT_EQ(openings, 2);
    EXPECT_EQ(sequenceDone, 1);
    EXPECT_TRUE(s.IsComplete());
}

TEST_F(TweenTest, ANestedSequenceReplaysEachTimeItsSequenceLoops) {
    float second = 0.0f;
    int openings = 0, innerDone = 0;
    Tween inner = Tweens::Sequence()
                      .AppendCallback([&] { ++openings; })
                      .Append(FloatTo(1.0f, 0.1f).SetEase(Ease::Linear))
                      .Append(FloatTo(&second, 1.0f, 0.1f).SetEase(Ease::Linear))
                      .OnComplete([&] { ++innerDone; });
    Tween outer = Tweens::Sequence().AppendInterval(0.05f).Append(inner).SetLoops(3);
    // The duration covers one cycle, 0.05 + 0.2 s, and leaves the three loops out.
    EXPECT_NEAR(outer.Duration(), 0.25f, 1e-6f);
    Frames(21);  // the second cycle, 0.1 s in: halfway through the inner sequence's first child
    EXPECT_NEAR(value, 0.5f, kClose);
    EXPECT_EQ(second, 0.0f);  // rewound with its sequence
    EXPECT_EQ(openings, 2);
    EXPECT_EQ(innerDone, 1);
    // 51 frames make 0.85 s, past the 0.75 s that three cycles take.
    Frames(30);
    EXPECT_EQ(openings, 3);
    EXPECT_EQ(innerDone, 3);
    EXPECT_TRUE(outer.IsComplete());
}

TEST_F(TweenTest, YoyoSequencePlaysItsChildrenBackwards) {
    float second = 0.0f;
    Tweens::Sequence()
        .Append(FloatTo(1.0f, 0.1f).SetEase(Ease::Linear))
        .Append(FloatTo(&second, 1.0f, 0.1f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    // The second child unwinds first, from 1 back to 0.5, while the first still holds its end
    // value.
    Frames(15);  // 0.05 s into the way back
    EXPECT_EQ(value, 1.0f);
    EXPECT_NEAR(second, 0.5f, kClose);
    Frames(9);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(second, 0.0f);
    // Neither the sequence nor its children stay in the engine's count once it is over.
    EXPECT_EQ(engine->tweens().ActiveCount(), 0u);
}
}  // namespace
