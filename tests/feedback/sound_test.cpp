/*
 * Calls the sound, pop and haptic managers directly and judges them by what the recorder heard.
 * One table switches the settings off in turn and checks which requests fall silent; another
 * follows a series of pops through its pitches and times. The single tests cover clips, music,
 * loops and missing pieces. Stops and resumes are recorded as well as plays, so a test that counts
 * requests must first clear whatever its own setup caused.
 */
#include <functional>
#include <optional>

#include "feedback/button_click_sound.h"
#include "feedback/feedback_fixture.h"
#include "feedback/game_settings.h"
#include "platform/assets/assets.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "support/log_fragment.h"

namespace {
using namespace quayside;
using engine::AudioRequestKind;
using testing_support::FeedbackTest;
using testing_support::LogHas;
using Kind = AudioRequestKind;

// A request, and the one setting that silences it (none: it always sounds).
struct Gated {
    // Ends up in the test's name through the generator after the table, so it must be unique and
    // hold only letters and digits.
    const char* name;
    std::optional<SettingsTypes> gate;
    // The fixture's own accessors are protected, so the rows ignore this argument and reach the
    // managers through their static instances.
    std::function<void(FeedbackTest&)> request;
};

class SettingsGateTest : public FeedbackTest, public testing::WithParamInterface<Gated> {
protected:
    // Pulses count as heard too, which lets the haptic row share the test with the sounds.
    bool Heard() const { return !recorder.requests.empty() || !recorder.pulses.empty(); }
};

TEST_P(SettingsGateTest, EachRequestObeysItsOwnSettingOnly) {
    const Gated& row = GetParam();
    for (SettingsTypes off : {SettingsTypes::SFX, SettingsTypes::MUSIC, SettingsTypes::HAPTIC}) {
        SCOPED_TRACE(std::string(SettingsName(off)) + " off");
        // All three settings are written on each pass, so the zero from the pass before does not
        // carry over.
        for (SettingsTypes s : {SettingsTypes::SFX, SettingsTypes::MUSIC, SettingsTypes::HAPTIC}) Set(s, s == off ? 0 : 1);
        // The passes of one row share the same managers. Music left on from an earlier pass would
        // not start again and would look silenced, so everything that lasts is stopped first. The
        // stops are themselves recorded, hence the clear after them and not before.
        sfx().StopBGSound();
        sfx().StopTickTockSound();
        sfx().StopLoopClip(AudioEnums::Swish);
        Frames(1);
        recorder.Clear();
        row.request(*this);
        // An empty gate differs from every setting, so an ungated row must be heard in all three
        // passes. The Loop row, gated by MUSIC, must be heard with SFX or HAPTIC off and be silent
        // only in the MUSIC pass.
        EXPECT_EQ(Heard(), row.gate != off);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, SettingsGateTest,
    testing::Values(
        Gated{"OneShot", SettingsTypes::SFX,
              [](FeedbackTest&) { SFXManager::Instance->PlayClipOneShot(AudioEnums::Coin2, 1.0f); }},
        Gated{"ButtonClick", SettingsTypes::SFX,
              [](FeedbackTest&) {
                  auto* click = Engine::Current().scene().CreateObject("Button")->AddComponent<ButtonClickSound>();
                  click->Click();
              }},
        Gated{"Loop", SettingsTypes::MUSIC,
              [](FeedbackTest&) { SFXManager::Instance->PlayClipAtLoop(AudioEnums::Swish, 0.5f); }},
        Gated{"Music", SettingsTypes::MUSIC, [](FeedbackTest&) { SFXManager::Instance->PlayBGSound(); }},
        Gated{"Haptic", SettingsTypes::HAPTIC,
              [](FeedbackTest&) { SFXManager::Instance->SetHaptic(HapticPreset::LightImpact); }},
        Gated{"TickTock", std::nullopt, [](FeedbackTest&) { SFXManager::Instance->PlayTickTockSound(); }},
        Gated{"PopSeries1", std::nullopt, [](FeedbackTest&) { PopSoundPlayer::Instance->PlayPopSound1(3, 0.04f); }},
        Gated{"PopSeries2", std::nullopt, [](FeedbackTest&) { PopSoundPlayer::Instance->PlayPopSound2(6, 0.2f); }},
        Gated{"AtLocation", std::nullopt,
              [](FeedbackTest&) { SFXManager::Instance->PlayClipOnLocation(AudioEnums::PopMagic, Vec3(1.0f), 1.0f); }}),
    [](const testing::TestParamInfo<Gated>& row) { return std::string(row.param.name); });

TEST_F(FeedbackTest, ASettingIsOnWhenAbsentAndForAnyNonZeroValue) {
    EXPECT_TRUE(GameSettingOn(SettingsTypes::SFX));
    Set(SettingsTypes::SFX, 7);
    EXPECT_TRUE(GameSettingOn(SettingsTypes::SFX));
    Set(SettingsTypes::SFX, 0);
    EXPECT_FALSE(GameSettingOn(SettingsTypes::SFX));
    // HAPTIC was never written here, so it still counts as on although SFX is now off.
    EXPECT_TRUE(GameSettingOn(SettingsTypes::HAPTIC));
}

TEST_F(FeedbackTest, AOneShotPlaysItsClipAtItsVolumeOnTheManagersSource) {
    sfx().PlayClipOneShot(AudioEnums::SFX_UI_Fillup_Coin_1, 0.5f);
    sfx().PlayClipOneShot(AudioEnums::Swiiish, 1.0f);
    ASSERT_EQ(recorder.OneShots(), (std::vector<std::string>{"SFX_UI_Fillup_Coin_1", "Swiiish"}));
    EXPECT_FLOAT_EQ(recorder.requests[0].volume, 0.5f);
    EXPECT_EQ(recorder.requests[0].source, recorder.requests[1].source);  // overlapping on one source
}

TEST_F(FeedbackTest, AMissingClipIsReportedAndSilentWithoutBreakingTheCaller) {
    // Cuts the list short so that the clip's index falls past its end; the test needs Swiiish to
    // stand at index five or later.
    sfx().sounds.resize(5);
    EXPECT_NO_THROW(sfx().PlayClipOneShot(AudioEnums::Swiiish, 1.0f));
    EXPECT_TRUE(recorder.requests.empty());
    EXPECT_TRUE(LogHas(log, engine::LogLevel::Error, "no clip for Swiiish"));
}

TEST_F(FeedbackTest, ASecondManagerDestroysItsOwnObjectAndTheFirstStays) {
    SFXManager* first = &sfx();
    // The fixture has already built the first manager, so this one arrives as the duplicate.
    engine::Ref<GameObject> second(scene().CreateObject("SFXManager (2)"));
    second->AddComponent<engine::AudioSource>();
    second->AddComponent<SFXManager>();
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(SFXManager::Instance.Get(), first);
}

TEST_F(FeedbackTest, MusicPlaysWhileItsObjectIsActiveAndOnlyIfWanted) {
    GameObject& music = sfx().bgSound->gameObject();
    EXPECT_FALSE(music.activeSelf());
    Set(SettingsTypes::MUSIC, 0);
    sfx().PlayBGSound();
    EXPECT_FALSE(music.activeSelf());

    Set(SettingsTypes::MUSIC, 1);  // turned on mid-level: starts at once
    sfx().PlayBGSound();
    sfx().PlayBGSound();  // already on: not restarted
    // The call made with MUSIC off recorded nothing and the repeated one added nothing, so a
    // single Play remains and requests[0] below is that one.
    EXPECT_EQ(recorder.Clips(Kind::Play), std::vector<std::string>{kMusicClip});
    EXPECT_TRUE(recorder.requests[0].loop);

    sfx().StopBGSound();
    EXPECT_FALSE(music.activeSelf());
    EXPECT_EQ(recorder.Count(Kind::Stop, kMusicClip), 1);
}

TEST_F(FeedbackTest, TheTickTockLoopsUntilStopped) {
    sfx().PlayTickTockSound();
    Seconds(3.0);
    EXPECT_TRUE(sfx().ticktockSound->isPlaying());
    sfx().StopTickTockSound();
    EXPECT_FALSE(sfx().ticktockSound->isPlaying());
    // One Play after three seconds means the source loops by itself and is not asked to play
    // again.
    EXPECT_EQ(recorder.Count(Kind::Play, kTickTockClip), 1);
    EXPECT_EQ(recorder.Count(Kind::Stop, kTickTockClip), 1);
}

TEST_F(FeedbackTest, ALoopingSoundIsMadeOnceThenPausedAndResumed) {
    sfx().PlayClipAtLoop(AudioEnums::Fail, 0.3f);
    AudioSource* loop = sfx().loopSources.at(AudioEnums::Fail).Get();
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->gameObject().name, "Fail Loop Sound");
    EXPECT_EQ(loop->gameObject().parent(), nullptr);
    EXPECT_TRUE(loop->loop);
    EXPECT_FLOAT_EQ(recorder.requests.at(0).volume, 0.3f);

    sfx().PauseLoopClip(AudioEnums::Fail);
    EXPECT_TRUE(loop->isPaused());
    sfx().PlayClipAtLoop(AudioEnums::Fail, 0.3f);  // resumes the one it has
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_EQ(sfx().loopSources.size(), 1u);
    // The argument true brings in sources on inactive objects; the music's object is inactive here
    // and would otherwise be missed, giving four.
    EXPECT_EQ(scene().FindObjectsOfType<AudioSource>(true).size(), 5u);  // one-shot, music, tick-tock, pops, this

    sfx().StopLoopClip(AudioEnums::Fail);
    sfx().ContinueLoopClip(AudioEnums::Fail);  // a stopped loop plays again
    // Traced through the calls: the first request plays, the repeat after the pause only unpauses,
    // and continuing after the stop plays from new. That makes two Plays and one UnPause.
    EXPECT_EQ(recorder.Clips(Kind::Play), (std::vector<std::string>{"Fail", "Fail"}));
    EXPECT_EQ(recorder.Clips(Kind::UnPause), std::vector<std::string>{"Fail"});
    sfx().ContinueLoopClip(AudioEnums::Swish);  // none made: nothing happens
    sfx().StopLoopClip(AudioEnums::Swish);
}

TEST_F(FeedbackTest, APointSoundIsPositional) {
    sfx().PlayClipOnLocation(AudioEnums::PopMagic, {1.0f, 0.0f, -2.0f}, 0.6f);
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests[0].kind, Kind::OneShotAtPoint);
    EXPECT_EQ(recorder.requests[0].position, Vec3(1.0f, 0.0f, -2.0f));
}

TEST_F(FeedbackTest, HapticPulsesCarryTheirPreset) {
    sfx().SetHaptic(HapticPreset::LightImpact);
    EXPECT_EQ(recorder.pulses, std::vector<HapticPreset>{HapticPreset::LightImpact});
}

TEST_F(FeedbackTest, TheBankFillsTheSoundListInEnumerationOrder) {
    ASSERT_EQ(sfx().sounds.size(), static_cast<std::size_t>(kAudioClipCount));
    // A clip is found by its enumeration value, so a bank entry out of order would play the wrong
    // sound without any error.
    for (int i = 0; i < kAudioClipCount; ++i) {
        ASSERT_NE(sfx().sounds[i], nullptr);
        EXPECT_EQ(sfx().sounds[i]->name, AudioName(static_cast<AudioEnums>(i)));
    }
    EXPECT_EQ(pops().pop1->name, kPop1Clip);
    EXPECT_EQ(pops().pop2->name, kPop2Clip);
    EXPECT_EQ(sfx()._oneShotAudioSource->gameObject().name, "SFXManager");
}

// The number picks which of the two pop calls is made. The pitches hold one entry per expected
// pop, and pitchLeft is what the source keeps afterwards, already lowered for a pop that never
// comes.
struct Series {
    int number;
    int count;
    float gap;
    std::vector<float> pitches;
    float pitchLeft;
};

class PopSeriesTest : public FeedbackTest, public testing::WithParamInterface<Series> {};

TEST_P(PopSeriesTest, PopsFallInPitchAtTheirGap) {
    const Series& s = GetParam();
    Set(SettingsTypes::SFX, 0);  // pop series ignore the switch
    double start = clock().time;
    if (s.number == 1) {
        pops().PlayPopSound1(s.count, s.gap);
    } else {
        pops().PlayPopSound2(s.count, s.gap);
    }
    // Waits half a second beyond the series, 0.7 s for five pops at 0.04, so that a surplus pop
    // would show up in the count below.
    Seconds(s.count * s.gap + 0.5, 0.01);
    ASSERT_EQ(recorder.requests.size(), s.pitches.size());
    for (std::size_t i = 0; i < s.pitches.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorder.requests[i].kind, Kind::Play);
        EXPECT_EQ(recorder.requests[i].clip, s.number == 1 ? kPop1Clip : kPop2Clip);
        EXPECT_NEAR(recorder.requests[i].pitch, s.pitches[i], 1e-4f);
        // The first pop sounds at the call itself and the others follow one gap apart: at a gap of
        // 0.04 the third is due at 0.08.
        EXPECT_NEAR(recorder.times[i] - start, s.gap * static_cast<float>(i), 1e-3);
    }
    EXPECT_NEAR(pops().audioSource->pitch, s.pitchLeft, 1e-4f);
}

// Pitch drops by 0.1 after each pop and stops at 0.1. Five pops end on 0.6 and leave 0.5; of
// twelve, the tenth reaches 0.1 and the last two stay there.
INSTANTIATE_TEST_SUITE_P(
    Series, PopSeriesTest,
    testing::Values(Series{1, 5, 0.04f, {1.0f, 0.9f, 0.8f, 0.7f, 0.6f}, 0.5f},               // a line of five cells
                    Series{2, 6, 0.2f, {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f}, 0.4f},          // a batch seated
                    Series{1, 12, 0.04f, {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.1f, 0.1f},
                           0.1f}));  // a long line bottoms out instead of going silent

TEST_F(FeedbackTest, ANewSeriesStartsAtFullPitchAgain) {
    pops().PlayPopSound1(6, 0.2f);
    // The sixth pop falls at 1.0 s, so the first series is over before the recorder is cleared and
    // cannot add to the count. It leaves the pitch lowered, and the next series uses the other
    // call, so the reset is shown to hold across both.
    Seconds(1.5);
    recorder.Clear();
    pops().PlayPopSound2(1, 0.2f);
    Frames(1);
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_FLOAT_EQ(recorder.requests[0].pitch, 1.0f);
}

TEST_F(FeedbackTest, APlayerWithoutASourceIgnoresRequests) {
    pops().audioSource = nullptr;
    EXPECT_NO_THROW(pops().PlayPopSound1(5, 0.04f));
    // Five pops would take under 0.2 s, so this wait also covers pops that would come in later
    // frames, not just the call itself.
    Seconds(0.5);
    EXPECT_TRUE(recorder.requests.empty());
}

TEST_F(FeedbackTest, AButtonClickIsTheBubblePopAtFullVolume) {
    scene().CreateObject("Button")->AddComponent<ButtonClickSound>()->Click();
    // Compares the whole list, so a click must make exactly one sound.
    ASSERT_EQ(recorder.OneShots(), std::vector<std::string>{"SFX_Bubble_Pop_2"});
    EXPECT_FLOAT_EQ(recorder.requests[0].volume, 1.0f);
}

}  // namespace
