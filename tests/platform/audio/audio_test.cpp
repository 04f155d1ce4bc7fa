/*
 * Drives sources, point one-shots and haptic pulses, and checks the requests and pulses that come
 * out rather than any sound. A source turns each effective control into a request, which goes
 * through the current backend to the attached recorders. Backend and recorders are shared by the
 * whole process, so a test that swaps or adds one has to put things back before it ends.
 */
#include "platform/audio/audio.h"

#include <memory>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/services/haptics.h"
#include "support/engine_fixture.h"
#include "support/feedback_recorder.h"

namespace {
using namespace engine;
using testing_support::EngineTest;
using testing_support::FeedbackRecorder;
using Kind = AudioRequestKind;

// Outlive every engine: sources still playing at teardown send their stop with the clip's name.
const AudioClip tune{"Tune", 1.0f};
const AudioClip blip{"Blip", 0.1f};

class AudioSourceTest : public EngineTest {
protected:
    // playOnAwake is off unless asked for, so requests come only from the calls a test makes. The
    // activation test builds its own source to keep the component's default.
    AudioSource* Source(bool playOnAwake = false, bool loop = false) {
        auto* source = scene().CreateObject("Speaker")->AddComponent<AudioSource>();
        source->clip = &tune;
        source->playOnAwake = playOnAwake;
        source->loop = loop;
        return source;
    }
    std::vector<Kind> Kinds() const {
        std::vector<Kind> kinds;
        for (const auto& r : recorder.requests) kinds.push_back(r.kind);
        return kinds;
    }

    // Being a member of the derived fixture, it is destroyed before the engine in the base, so the
    // stops sent at teardown come after its life.
    FeedbackRecorder recorder;
};

TEST_F(AudioSourceTest, EachControlSendsOneRequestAndOnlyWhenItChangesSomething) {
    AudioSource* source = Source();
    source->Pause();  // nothing playing: nothing to pause
    source->Play();
    source->Pause();
    source->Pause();
    source->UnPause();
    source->Stop();
    source->Stop();
    // Seven calls give four requests: the Pause before Play, the second Pause and the second Stop
    // change nothing.
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Play, Kind::Pause, Kind::UnPause, Kind::Stop}));
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, RequestsCarryTheSourcesSettingsAndIdentity) {
    AudioSource* source = Source(false, true);
    source->volume = 0.5f;
    source->pitch = 0.8f;
    source->Play();
    source->PlayOneShot(&blip, 0.5f);
    ASSERT_EQ(recorder.requests.size(), 2u);
    const AudioRequest& play = recorder.requests[0];
    EXPECT_EQ(play.clip, "Tune");
    EXPECT_FLOAT_EQ(play.volume, 0.5f);
    EXPECT_FLOAT_EQ(play.pitch, 0.8f);
    EXPECT_TRUE(play.loop);
    const AudioRequest& shot = recorder.requests[1];
    EXPECT_EQ(shot.clip, "Blip");
    EXPECT_FLOAT_EQ(shot.volume, 0.25f);  // the source's volume times the one-shot's scale
    EXPECT_FALSE(shot.loop);
    // A one-shot carries its source's id, which lets a backend pause or stop it along with the
    // source. Zero is kept for sounds without a source.
    EXPECT_EQ(shot.source, play.source);
    EXPECT_NE(play.source, 0u);
}

TEST_F(AudioSourceTest, PitchIsKeptAboveZero) {
    AudioSource* source = Source();
    source->pitch = -0.3f;
    source->Play();
    EXPECT_GT(recorder.requests.at(0).pitch, 0.0f);
}

TEST_F(AudioSourceTest, ActivationPlaysAndDeactivationStops) {
    GameObject* object = scene().CreateObject("Music");
    // Inactive before the component is added, so the clip and loop are in place by the time
    // activation starts playback.
    object->SetActive(false);
    auto* source = object->AddComponent<AudioSource>();
    source->clip = &tune;
    source->loop = true;
    EXPECT_TRUE(recorder.requests.empty());
    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    object->SetActive(false);
    object->SetActive(true);
    // The second activation starts the clip again with a Play; it does not resume with UnPause.
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Play, Kind::Stop, Kind::Play}));
}

TEST_F(AudioSourceTest, AnInactiveSourceStaysSilentAndSaysWhy) {
    AudioSource* source = Source();
    source->gameObject().SetActive(false);
    source->Play();
    source->PlayOneShot(&blip);
    EXPECT_TRUE(recorder.requests.empty());
    // One warning for each refused call, Play and PlayOneShot alike, naming the object.
    ASSERT_EQ(log.lines().size(), 2u);
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.level, LogLevel::Warning);
        EXPECT_NE(line.text.find("Speaker cannot play"), std::string::npos) << line.text;
    }
}

TEST_F(AudioSourceTest, AClipOfKnownLengthEndsByItselfUnlessLooped) {
    AudioSource* once = Source();
    AudioSource* looped = Source(false, true);
    once->Play();
    looped->Play();
    Seconds(0.5);
    EXPECT_TRUE(once->isPlaying());
    // 1.1 s in all, past the 1 s clip: the single play has ended, while the looped one has wrapped
    // to about 0.1 s.
    Seconds(0.6);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_LT(looped->time(), 1.0f);
}

TEST_F(AudioSourceTest, APointOneShotBelongsToNoSource) {
    Audio::PlayClipAtPoint(&blip, {1.0f, 2.0f, 3.0f}, 0.7f);
    ASSERT_EQ(recorder.requests.size(), 1u);
    const AudioRequest& r = recorder.requests[0];
    EXPECT_EQ(r.kind, Kind::OneShotAtPoint);
    EXPECT_TRUE(r.positional);
    EXPECT_EQ(r.position, Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(r.volume, 0.7f);
    EXPECT_EQ(r.source, 0u);
}

// Counts requests and passes nothing on, so recorders hear of them only if something wraps it. It
// does not own the counter, which must outlive the backend.
class CountingBackend : public AudioBackend {
public:
    explicit CountingBackend(int* count) : _count(count) {}
    void Submit(const AudioRequest&) override { ++*_count; }

private:
    int* _count;
};

TEST_F(AudioSourceTest, TheBackendIsSwappableAndTheRecorderCanWrapIt) {
    int played = 0;
    Audio::SetBackend(std::make_unique<CountingBackend>(&played));
    Source()->Play();
    EXPECT_EQ(played, 1);
    EXPECT_TRUE(recorder.requests.empty());  // a device backend alone records nothing

    // The wrapper feeds the recorders and the backend inside it, so one Play raises both counts.
    Audio::SetBackend(std::make_unique<RecordingAudioBackend>(std::make_unique<CountingBackend>(&played)));
    Source()->Play();
    EXPECT_EQ(played, 2);
    EXPECT_EQ(recorder.requests.size(), 1u);

    // This also takes out the backend that points at the local count. The sources still playing
    // send their stops at teardown, after that local is gone.
    Audio::SetBackend(nullptr);  // back to recording only
    Source()->Play();
    EXPECT_EQ(played, 2);
    EXPECT_EQ(recorder.requests.size(), 2u);
}

TEST(AudioRecorders, ARecorderMayDetachItselfWhileCalled) {
    int calls = 0;
    int id = 0;
    // The lambda holds id by reference, since the value is assigned only once AddRecorder returns.
    // Removing the entry from inside its own call must not upset the walk over the recorders.
    id = Audio::AddRecorder([&](const AudioRequest&) {
        ++calls;
        Audio::RemoveRecorder(id);
    });
    Audio::PlayClipAtPoint(&blip, Vec3(0.0f));
    Audio::PlayClipAtPoint(&blip, Vec3(0.0f));
    EXPECT_EQ(calls, 1);
}

TEST(HapticsRecorders, EveryPulseReachesEachRecorderUntilRemoved) {
    FeedbackRecorder recorder;
    Haptics::Play(HapticPreset::LightImpact);
    {
        // Attached only for this block: it gets the middle pulse alone, while the outer recorder
        // gets all three in order.
        FeedbackRecorder second;
        Haptics::Play(HapticPreset::Success);
        EXPECT_EQ(second.pulses, std::vector<HapticPreset>{HapticPreset::Success});
    }
    Haptics::Play(HapticPreset::LightImpact);
    EXPECT_EQ(recorder.pulses,
              (std::vector<HapticPreset>{HapticPreset::LightImpact, HapticPreset::Success, HapticPreset::LightImpact}));
    EXPECT_EQ(HapticPresetName(HapticPreset::LightImpact), "LightImpact");
}

}  // namespace
