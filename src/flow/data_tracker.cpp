/*
 * Sends a level's start and its outcome to Analytics, with the level number as text, and writes
 * each to the debug log. Awake sets Instance and initialises Analytics, so it has to run before
 * the reports.
 */
#include "flow/data_tracker.h"

#include <string>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/services/analytics.h"

namespace quayside {

void DataTracker::Awake() {
    Instance = this;
    Analytics::Initialise();
}

void DataTracker::LevelStart(int level) {
    Analytics::GameStarted(std::to_string(level));
    Log::Debug("LevelStart" + std::to_string(level));
}

void DataTracker::LevelComplete(int level) {
    // Same key as CurrencyManager's coin balance: the score reported is the stored total, or 0
    // when none is stored.
    float score = Engine::Current().prefs().GetFloat("Coin", 0.0f);
    Analytics::GameFinished(true, score, std::to_string(level));
    Log::Debug("LevelComplete" + std::to_string(level));
}

void DataTracker::LevelFail(int level) {
    float score = Engine::Current().prefs().GetFloat("Coin", 0.0f);
    Analytics::GameFinished(false, score, std::to_string(level));
    Log::Debug("LevelFail" + std::to_string(level));
}

}  // namespace quayside
