/*
 * Switches the scene's hint objects on and off for a level's step and keeps completion flags in
 * the preference store. CheckTutorial clears the whole list, activates the step's own entries and,
 * for two steps, starts a routine that polls the store until a gesture has been recorded and then
 * hides one entry. The gesture values live in the same store as the flags, but choosing a step
 * reads neither.
 */
#include "flow/tutorial_manager.h"

#include <string>

#include "platform/core/log.h"

namespace quayside {
namespace {
Prefs& Store() { return Engine::Current().prefs(); }

bool ReadFlag(const char* key) { return Store().GetInt(key, 0) != 0; }
void WriteFlag(const char* key, bool value) { Store().SetInt(key, value ? 1 : 0); }

// Written by the drag and by the group pick-up; read here only.
bool CubeDragged() { return Store().GetInt("CubeFirstClick", 0) > 0; }
bool GroupPickedUp() { return Store().GetInt("StickClicked", 0) != 0; }
}  // namespace

bool TutorialManager::TutorialPart1Completed() { return ReadFlag("TutorialPart1Completed"); }
void TutorialManager::SetTutorialPart1Completed(bool value) { WriteFlag("TutorialPart1Completed", value); }
bool TutorialManager::TutorialPart2Completed() { return ReadFlag("TutorialPart2Completed"); }
void TutorialManager::SetTutorialPart2Completed(bool value) { WriteFlag("TutorialPart2Completed", value); }
bool TutorialManager::TutorialPart3Completed() { return ReadFlag("TutorialPart3Completed"); }
void TutorialManager::SetTutorialPart3Completed(bool value) { WriteFlag("TutorialPart3Completed", value); }
bool TutorialManager::TutorialPart4Completed() { return ReadFlag("TutorialPart4Completed"); }
void TutorialManager::SetTutorialPart4Completed(bool value) { WriteFlag("TutorialPart4Completed", value); }
bool TutorialManager::TutorialPart5Completed() { return ReadFlag("TutorialPart5Completed"); }
void TutorialManager::SetTutorialPart5Completed(bool value) { WriteFlag("TutorialPart5Completed", value); }

// The cast turns a negative index into a huge unsigned value, so one size comparison rejects both
// ends: with seven parts, -1 fails it just as 7 does. An empty reference inside the list takes the
// same logging path.
void TutorialManager::SetPartActive(int index, bool active) {
    auto i = static_cast<std::size_t>(index);
    if (i < TutorialParts.size() && TutorialParts[i]) {
        TutorialParts[i]->SetActive(active);
        return;
    }
    Log::Error("TutorialManager has no tutorial part " + std::to_string(index) + "; give it at least " +
               std::to_string(kRequiredParts) + " parts (BuildTutorial)");
}

void TutorialManager::CheckTutorial(int index) {
    if (index < 0 || index > 6) return;
    // Runs over the list's real length, not kRequiredParts, so extra parts the scene added are
    // hidden too.
    for (int i = 0; i < static_cast<int>(TutorialParts.size()); ++i) SetPartActive(i, false);
    switch (index) {
        case 1:
            SetPartActive(kDragHintPart, true);
            SetPartActive(kDragHandPart, true);
            StartRoutine(TutorialPart1());
            break;
        case 2:
            SetPartActive(kBoatsHintPart, true);
            break;
        case 3:
            SetPartActive(kTimeHintPart, true);
            break;
        case 4:
            SetPartActive(kSpawnerHintPart, true);
            break;
        case 5:
            SetPartActive(kGroupHintPart, true);
            StartRoutine(TutorialPart5());
            break;
        case 6:
            SetPartActive(kMoveHintPart, true);
            break;
        default:
            break;
    }
}

Routine TutorialManager::TutorialPart1() {
    // The condition reads a stored value, so for a player who has dragged before it holds at the
    // first check and the hand goes at once. A later step does not cancel the wait; its late hide
    // touches a part that only step 1 shows.
    co_await WaitUntil(CubeDragged);
    SetPartActive(kDragHandPart, false);
}

Routine TutorialManager::TutorialPart5() {
    co_await WaitUntil(GroupPickedUp);
    SetPartActive(kGroupHintPart, false);
}

}  // namespace quayside
