#pragma once
// Collects every sound request and haptic pulse while it lives, for tests of what the player
// hears and feels.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/services/haptics.h"

namespace testing_support {

class FeedbackRecorder {
public:
    FeedbackRecorder() {
        _audio = engine::Audio::AddRecorder([this](const engine::AudioRequest& r) {
            requests.push_back(r);
            engine::Engine* current = engine::Engine::TryCurrent();
            times.push_back(current ? current->clock().time : 0.0);
        });
        _haptics = engine::Haptics::AddRecorder([this](engine::HapticPreset p) { pulses.push_back(p); });
    }
    ~FeedbackRecorder() {
        engine::Audio::RemoveRecorder(_audio);
        engine::Haptics::RemoveRecorder(_haptics);
    }
    FeedbackRecorder(const FeedbackRecorder&) = delete;
    FeedbackRecorder& operator=(const FeedbackRecorder&) = delete;

    // Clip names of the requests of one kind, in order.
    std::vector<std::string> Clips(engine::AudioRequestKind kind) const {
        std::vector<std::string> names;
        for (const auto& r : requests) {
            if (r.kind == kind) names.push_back(r.clip);
        }
        return names;
    }
    std::vector<std::string> OneShots() const { return Clips(engine::AudioRequestKind::OneShot); }
    int Count(engine::AudioRequestKind kind, const std::string& clip) const {
        return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                              [&](const auto& r) { return r.kind == kind && r.clip == clip; }));
    }
    void Clear() {
        requests.clear();
        times.clear();
        pulses.clear();
    }

    std::vector<engine::AudioRequest> requests;
    std::vector<double> times;  // scaled game time of each request
    std::vector<engine::HapticPreset> pulses;

private:
    int _audio = 0;
    int _haptics = 0;
};

}  // namespace testing_support
