/*
 * Drives the HUD through CanvasManager's static calls, steps frames, and reads the texts, colours
 * and fills back from the panels' own widgets. In the fixture tests Build comes before a panel is
 * looked up; where the level flow takes part, Flow is called ahead of it. Some inputs live in
 * shared state, such as LevelManager's statics and the stored preferences, so they are written
 * before the call that reads them. The count-down tests step frames of a fixed binary fraction of
 * a second, which lets them name the exact frame of a warning or a failure.
 */
#include "platform/ui/graphic.h"
#include "scene/sound_bank.h"
#include "support/feedback_recorder.h"
#include "flow/tutorial_manager.h"
#include "harbour/color_vision.h"
#include "scene/tutorial_scene.h"
#include "ui/hud_panels.h"
#include "support/interface_fixture.h"

namespace {
using namespace quayside;
using engine::AudioRequestKind;
using testing_support::InterfaceTest;

class HudTest : public InterfaceTest {
protected:
    // The panel is looked up anew on each call and dereferenced unchecked by label(), so Build has
    // to run before either helper is used.
    TimerPanel* timer() { return Panel<TimerPanel>(PanelType::TimerPanel); }
    engine::Text& label() { return *timer()->mainText; }
};

TEST_F(HudTest, TheTimerWaitsForTheLoadingCoverThenCountsFromItsTime) {
    Build();
    CanvasManager::ShowAPanel(PanelType::Loading_Panel);
    CanvasManager::ShowAPanel(PanelType::TimerPanel);
    // Red is set by hand so that the later check for white proves that starting the timer resets
    // the colour; an untouched label could pass without any reset.
    label().color = Color::Red();
    CanvasManager::SetTimer(PanelType::TimerPanel, 75.0f);
    // While the cover is up the 75 seconds are not even shown: the label keeps its zeros, so a
    // slow load costs the player no time.
    Frames(30);
    EXPECT_FALSE(timer()->timerRunning);
    EXPECT_EQ(label().text, "00:00");

    CanvasManager::HideAPanel(PanelType::Loading_Panel);
    Frames(1);  // the waiting routine sees the cover gone
    EXPECT_TRUE(timer()->timerRunning);
    EXPECT_EQ(label().color, Color::White());
    // One counted frame leaves slightly less than 75 s. The label drops the fraction, giving 74 s,
    // which reads as one minute and 14 seconds.
    Frames(1);
    EXPECT_EQ(label().text, "01:14");
}

struct CountDown {
    float start;
    double frameSeconds;
    int warnFrame;  // the first frame of the count-down with the label red
    int failFrame;  // the frame on which the level fails
};

class TimerCountDownTest : public HudTest, public testing::WithParamInterface<CountDown> {};

TEST_P(TimerCountDownTest, WarnsOnceBelowTenAndFailsTheFrameAfterReachingZero) {
    const CountDown& c = GetParam();
    // The sound bank and the feedback are in place before the interface is built, because the test
    // later counts the play requests for the ticking clip.
    RegisterSoundBank(engine->assets());
    BuildFeedback(*engine);
    Flow();
    Build();
    // Created before the timer is set, so that requests from the whole count-down are in its
    // count.
    testing_support::FeedbackRecorder recorder;
    CanvasManager::SetTimer(PanelType::TimerPanel, c.start);
    Frames(1);  // started, not yet counted
    ASSERT_TRUE(timer()->timerRunning);

    int warnedAt = -1, failedAt = -1;
    // Five frames are run past the expected failure, so a second failure or a repeated ticking
    // sound would show up in the counts of one below.
    for (int frame = 1; frame <= c.failFrame + 5; ++frame) {
        Frames(1, c.frameSeconds);
        // Just the first red frame is kept. If the label never turns red the value stays -1 and
        // the comparison with the expected frame fails.
        if (warnedAt < 0 && label().color == kHudWarningColor) warnedAt = frame;
        if (failedAt < 0 && LevelManager::IsLevelFailed) failedAt = frame;
    }
    EXPECT_EQ(warnedAt, c.warnFrame);
    EXPECT_EQ(failedAt, c.failFrame);
    EXPECT_EQ(label().text, "00:00");
    EXPECT_FALSE(timer()->timerRunning);
    // The label stays red for dozens of frames, yet the clip must be requested once, on crossing
    // below ten, and not again on each red frame.
    EXPECT_EQ(recorder.Count(AudioRequestKind::Play, kTickTockClip), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Debug, "LevelFail1"), 1);
}

// The failing frame is start / frameSeconds + 1: 12 / 0.25 = 48 frames reach zero and frame 49
// fails. The warning needs strictly less than ten seconds: frame 8 of the first row leaves exactly
// 10.0 and stays plain, while a start at 10 warns on frame 1 with 9.875 left. Frame lengths of
// 0.25 and 0.125 are exact in binary, so rounding cannot shift these frames.
INSTANTIATE_TEST_SUITE_P(Budgets, TimerCountDownTest,
                         testing::Values(CountDown{12.0f, 0.25, 9, 49},  // 9.75 s left on frame 9
                                         CountDown{5.0f, 0.25, 1, 21},   // below ten from the start
                                         CountDown{10.0f, 0.125, 1, 81}),
                         [](const testing::TestParamInfo<CountDown>& row) {
                             // Test names may hold just letters, digits and underscores, hence the
                             // cast that drops the decimal point. Two rows with the same whole
                             // start would get the same name, which the framework rejects.
                             return "From" + std::to_string(static_cast<int>(row.param.start)) + "s";
                         });

TEST_F(HudTest, TheLabelCountsDownWholeSecondsAndStopKeepsIt) {
    Flow();
    Build();
    CanvasManager::SetTimer(PanelType::TimerPanel, 12.0f);
    Frames(1);
    // 12 - 0.25 = 11.75, shown as 11: the fraction is cut off, not rounded.
    Frames(1, 0.25);
    EXPECT_EQ(label().text, "00:11");
    Frames(3, 0.25);
    EXPECT_EQ(label().text, "00:11");  // 11.0 exactly
    // Four more quarters take exactly 11.0 down to exactly 10.0.
    Frames(4, 0.25);
    EXPECT_EQ(label().text, "00:10");
    Frames(28, 0.25);  // 3 s left
    CanvasManager::StopTimer();
    // These 40 frames are ten seconds, far more than the 3 left, so a timer that kept running
    // would have reached zero and failed the level.
    Frames(40, 0.25);
    EXPECT_EQ(label().text, "00:03");
    EXPECT_EQ(label().color, kHudWarningColor);
    EXPECT_FALSE(LevelManager::IsLevelFailed);
}

TEST_F(HudTest, TheLevelAndMoveCaptionsShowTheirNumbers) {
    // Stored before SetLevelText runs, which takes the number from this key; the spelling is part
    // of the key.
    engine->prefs().SetInt("PermenantLevelCount", 12);
    Build();
    CanvasManager::SetLevelText();
    EXPECT_EQ(Panel<ProgressPanel>(PanelType::Progress_Panel)->levelText->text, "Level 12");
    auto* moves = Panel<MoveCountPanel>(PanelType::MoveCountPanel);
    // Three or fewer moves left: the count turns the warning colour, and back once moves are added.
    struct Row {
        int count;
        const char* shown;
        bool warns;
    };
    // The order matters: 8 follows red rows and so proves that the plain colour returns. The row
    // with -1 shows that a negative count is printed as it is, not held at zero.
    for (Row row : {Row{25, "25", false}, Row{4, "4", false}, Row{3, "3", true}, Row{0, "0", true},
                    Row{-1, "-1", true}, Row{8, "8", false}}) {
        LevelManager::MoveCount = row.count;
        CanvasManager::SetMoveCount(PanelType::MoveCountPanel);
        EXPECT_EQ(moves->mainText->text, row.shown);
        EXPECT_EQ(moves->mainText->color, row.warns ? kHudWarningColor : Color::White()) << row.count;
    }
}

TEST(HudColours, TheLabelsKeepTheirContrastOnThePillOverAnyBackdrop) {
    // The pill is nearly opaque; the worst backdrop behind it is white, the best black.
    for (const Color& backdrop : {Color::White(), Color{0.0f, 0.0f, 0.0f, 1.0f}}) {
        // The pill is blended over the backdrop by its alpha, channel by channel, because a
        // contrast ratio is taken between the colours as they finally appear, not between a label
        // and a translucent colour.
        float a = kHudPillColor.a;
        Color pill{kHudPillColor.r * a + backdrop.r * (1.0f - a), kHudPillColor.g * a + backdrop.g * (1.0f - a),
                   kHudPillColor.b * a + backdrop.b * (1.0f - a), 1.0f};
        EXPECT_GE(ContrastRatio(kHudWarningColor, pill), 4.5f) << "the warning, backdrop " << backdrop.r;
        EXPECT_GE(ContrastRatio(Color::White(), pill), 4.5f) << "the plain label, backdrop " << backdrop.r;
    }
}

TEST_F(HudTest, TheProgressBarFillsFromWhereARunningFillGotTo) {
    Build();
    auto* progress = Panel<ProgressPanel>(PanelType::Progress_Panel);
    engine::Image& fill = *progress->fillBar;
    CanvasManager::SetProgressBar(5.0f, 10.0f);
    EXPECT_TRUE(fill.gameObject().activeInHierarchy());  // shown once there is progress
    // Six frames stop the fill part of the way to its target of 5 / 10 = 0.5, so the next call
    // interrupts a running fill.
    Frames(6);
    float reached = fill.fillAmount;
    EXPECT_GT(reached, 0.0f);
    EXPECT_LT(reached, 0.5f);
    CanvasManager::SetProgressBar(5.0f, 10.0f);
    Frames(1);
    EXPECT_GE(fill.fillAmount, reached);  // no jump back to the start
    Seconds(0.25);
    EXPECT_FLOAT_EQ(fill.fillAmount, 0.5f);

    // The edges of the share: a maximum of zero gives an empty bar instead of a division by zero,
    // -1 of 10 is held at 0, and 20 of 10, which would be 2, is held at 1.
    for (auto [value, max, expected] : {std::tuple{1.0f, 0.0f, 0.0f}, std::tuple{-1.0f, 10.0f, 0.0f},
                                        std::tuple{20.0f, 10.0f, 1.0f}}) {
        CanvasManager::SetProgressBar(value, max);
        Seconds(0.25);
        EXPECT_FLOAT_EQ(fill.fillAmount, expected) << value << " of " << max;
    }
}

TEST_F(HudTest, TheLoadingCaptionRisesAsAWaveLetterAfterLetter) {
    Build();
    engine::Text& caption = *LoadingScreenPanel::Instance->_loadingText;
    ASSERT_EQ(caption.text, "Loading...");
    // The first letter is already up and higher than the third, which started later. Index 9 is
    // the last of the ten characters in "Loading...", so it is still flat here and has risen by
    // 1.6 s.
    Seconds(0.4);
    EXPECT_GT(caption.CharacterOffset(0).y, 0.0f);
    EXPECT_GT(caption.CharacterOffset(0).y, caption.CharacterOffset(2).y);
    EXPECT_EQ(caption.CharacterOffset(9).y, 0.0f);  // starts 0.9 s in
    Seconds(1.2);
    EXPECT_GT(caption.CharacterOffset(9).y, 0.0f);
    EXPECT_LE(caption.CharacterOffset(0).y, 10.0f);
}

}  // namespace

namespace {
using namespace quayside;

// The tutorial's caption reads large on the HUD's navy (whose contrast the test above checks):
// the banner shows the caption of the part a step shows, and goes with it.
TEST_F(HudTest, TheTutorialBannerShowsTheShownStepsCaption) {
    // The tutorial's objects are built before the interface, so the banner has a tutorial to
    // follow from the start.
    BuildTutorial(*engine);
    Build();
    Frames(1);
    EXPECT_EQ(Element("Banner"), nullptr);
    TutorialManager::instance()->CheckTutorial(1);
    Frames(1);
    engine::GameObject* banner = Element("Banner");
    ASSERT_NE(banner, nullptr);
    auto* caption = banner->Find("Caption")->GetComponent<engine::Text>();
    EXPECT_EQ(caption->text, "Fill a line in the boat's colour");
    EXPECT_GE(caption->fontSize, 48.0f);
    EXPECT_EQ(caption->color, Color::White());
    // The caption pointer from step 1 is read again after this step, so the banner must change its
    // text in place rather than be rebuilt.
    TutorialManager::instance()->CheckTutorial(6);
    Frames(1);
    EXPECT_EQ(caption->text, "Each drag costs a move");
    // Step 0 shows no caption, and the banner must then be gone rather than stay up with an old or
    // empty text.
    TutorialManager::instance()->CheckTutorial(0);
    Frames(1);
    EXPECT_EQ(Element("Banner"), nullptr);
}

}  // namespace
