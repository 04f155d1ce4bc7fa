#pragma once
// Tweens in a running engine: a float to drive and a journal of callbacks by frame.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/time.h"
#include "platform/tween/tween.h"
#include "support/engine_fixture.h"

namespace testing_support {

inline constexpr float kClose = 1e-3f;

class TweenTest : public EngineTest {
protected:
    ~TweenTest() override { engine.reset(); }  // callbacks below capture this fixture

    engine::Tween FloatTo(float to, float seconds) {
        return engine::Tweens::Float([this] { return value; }, [this](float v) { value = v; }, to, seconds);
    }
    engine::Tween FloatTo(float* target, float to, float seconds) {
        return engine::Tweens::Float([target] { return *target; }, [target](float v) { *target = v; }, to, seconds);
    }
    std::function<void()> Note(std::string what) {
        return [this, what] { journal.push_back(what + "@" + std::to_string(engine::Time::frameCount())); };
    }

    float value = 0.0f;
    std::vector<std::string> journal;
};

}  // namespace testing_support
