#pragma once
// A scene holding only the feedback managers as the game builds them, with every sound and
// haptic pulse recorded.
#include <string>

#include "feedback/pop_sound_player.h"
#include "feedback/sfx_manager.h"
#include "feedback/vfx_manager.h"
#include "scene/sound_bank.h"
#include "support/engine_fixture.h"
#include "support/feedback_recorder.h"

namespace testing_support {

class FeedbackTest : public EngineTest {
protected:
    FeedbackTest() {
        quayside::RegisterSoundBank(engine->assets());
        quayside::BuildFeedback(*engine);
        Frames(1);  // the managers' first frame: the effect pools fill
    }

    quayside::SFXManager& sfx() { return *quayside::SFXManager::Instance; }
    quayside::PopSoundPlayer& pops() { return *quayside::PopSoundPlayer::Instance; }
    quayside::VFXManager& vfx() { return *quayside::VFXManager::Instance; }
    void Set(quayside::SettingsTypes setting, int value) {
        engine->prefs().SetInt(std::string(quayside::SettingsName(setting)), value);
    }

    FeedbackRecorder recorder;
};

}  // namespace testing_support
