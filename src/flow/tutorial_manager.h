#pragma once
// The tutorial: hints, hands and texts that the scene holds as tutorial parts, shown or
// hidden per level step. Each level asks for its step (its tutorialIndex) before its first
// frame. The manager keeps no step of its own: what is shown is only the parts' activation.
// Each mechanic has its step, on the level where it first appears, and a step first hides
// what an earlier one showed, so a player never reads more than one short caption (and its
// hand) before moving. Steps 1 and 5 also wait for the player's
// first drag (or group pick-up) and then hide their hand; those waits run on this component,
// not on the level, so they outlive a restart or a level change.
//
// One instance through Singleton; the scene's own (BuildTutorial) carries the parts.
#include <vector>

#include "core/singleton.h"
#include "platform/routine/routine.h"

namespace quayside {
using namespace engine;

class TutorialManager : public Singleton<TutorialManager> {
public:
    // The indices the steps use; the rest of the list is the scene's to fill.
    static constexpr int kDragHintPart = 0;
    static constexpr int kTimeHintPart = 1;
    static constexpr int kMoveHintPart = 2;
    static constexpr int kSpawnerHintPart = 3;
    static constexpr int kGroupHintPart = 4;
    static constexpr int kDragHandPart = 5;
    static constexpr int kBoatsHintPart = 6;
    static constexpr int kRequiredParts = 7;

    // Step 0 hides every part. Steps 1 to 6 hide every part and then show their own: 1 parts 0
    // and 5 (the first drag; 5 hides after it), 2 part 6 (a second boat), 3 part 1 (the clock),
    // 4 part 3 (spawners), 5 part 4 (linked cubes; hides after the first group pick-up), 6 part
    // 2 (the move budget). Any other step does nothing.
    void CheckTutorial(int index);

    void SetTutorialParts(std::vector<Ref<GameObject>> parts) { TutorialParts = std::move(parts); }
    const std::vector<Ref<GameObject>>& tutorialParts() const { return TutorialParts; }

    // Stored completion flags (1 true, 0 false, false when absent); nothing in the game uses
    // them yet.
    static bool TutorialPart1Completed();
    static void SetTutorialPart1Completed(bool value);
    static bool TutorialPart2Completed();
    static void SetTutorialPart2Completed(bool value);
    static bool TutorialPart3Completed();
    static void SetTutorialPart3Completed(bool value);
    static bool TutorialPart4Completed();
    static void SetTutorialPart4Completed(bool value);
    static bool TutorialPart5Completed();
    static void SetTutorialPart5Completed(bool value);

private:
    Routine TutorialPart1();
    Routine TutorialPart5();
    // A missing part is reported and skipped, so a short list never breaks the level's start.
    void SetPartActive(int index, bool active);

    std::vector<Ref<GameObject>> TutorialParts;
};

}  // namespace quayside
