#pragma once
// A fresh headless engine per test: in-memory preferences, captured log, simulated clock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/engine/engine.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    EngineTest() {
        engine::Log::SetEchoToStderr(false);
        engine::Random::InitState(12345);
        engine = std::make_unique<engine::Engine>();
    }
    ~EngineTest() override {
        engine.reset();
        engine::Log::SetEchoToStderr(true);
    }

    engine::Scene& scene() { return engine->scene(); }
    engine::Clock& clock() { return engine->clock(); }

    void Frames(int count, double frameSeconds = kFrame) {
        for (int i = 0; i < count; ++i) engine->Frame(frameSeconds);
    }
    // Runs whole frames until at least the given unscaled seconds have passed.
    void Seconds(double seconds, double frameSeconds = kFrame) {
        int count = static_cast<int>(std::ceil(seconds / frameSeconds - 1e-9));
        Frames(count, frameSeconds);
    }

    engine::LogCapture log;
    std::unique_ptr<engine::Engine> engine;
};

}  // namespace testing_support
