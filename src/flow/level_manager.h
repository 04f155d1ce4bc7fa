#pragma once
// The level being played: the catalogue, the stored counters (catalogue position and the level
// number the player sees), building a level from its template and applying its settings.
// One instance, on a scene object that lives for the whole run.
#include <string>
#include <vector>

#include "core/enums.h"
#include "platform/assets/template.h"
#include "platform/core/component.h"
#include "platform/engine/per_engine.h"
#include "platform/routine/routine.h"

namespace engine {
class InputField;
}

namespace quayside {
using namespace engine;

class LevelHolder;

namespace GlobalKeys {
inline constexpr const char* LevelCount = "LevelCount";
}

class LevelManager : public Component {
public:
    static inline Ref<LevelManager> Instance;

    int levelLoopCount = 1;  // 1-based catalogue position the loop falls back to
    Ref<InputField> inputField;  // the admin panel's custom level entry
    Ref<LevelHolder> _currentLevel;
    std::vector<Template> _levelList;

    // The level's state, afresh with each engine; the names below are plain views of it.
    struct LevelState {
        bool completed = false;
        bool failed = false;
        // A budget ran out and its failure waits for a boarding under way: no more moves meanwhile.
        bool failPending = false;
        int moveCount = 0;
        float time = 0.0f;
    };
    static inline PerEngine<LevelState> _state;
    static inline bool& IsLevelCompleted = _state->completed;
    static inline bool& IsLevelFailed = _state->failed;
    static inline bool& IsFailPending = _state->failPending;
    static inline int& MoveCount = _state->moveCount;
    static inline float& LevelTime = _state->time;

    // Stored; every read goes to the preference store.
    static int LevelCount();
    static void SetLevelCount(int value);
    static int PermenantLevelCount();
    static void SetPermenantLevelCount(int value);

    // Outcome. A level ends won or failed; a win cannot follow an uncontinued loss, nor a loss a win.
    void LevelCompleted();
    void LevelFailed(FailType failType);
    void ContinueLevelAfterFail(FailType failType);
    void RestartLevel();
    void OnNextLevelClicked(int rewardCount);
    void OnLevelTimeOut() { LevelFailed(FailType::TIME); }
    // A budget ran out: the failure comes once no line is boarding, in the same attempt only
    // (a rebuild or a play-on in between cancels it). A line that closed in time decides.
    void FailWhenBoardingEnds(FailType failType);
    // Counts builds and play-ons, so a failure scheduled in one attempt never reaches the next.
    static int Attempt() { return _attempt; }
    void DecreaseMoveCount();
    void AddTimeAdmin(float time);
    void AddMoveAdmin(int count);
    void GetCustomLevel();

    // Brings levelLoopCount into the catalogue's range (with a warning); the scene calls it
    // once the catalogue is set.
    void ClampLevelLoopCount();

protected:
    void Awake() override;
    void Start() override;

private:
    void SetLevel();
    void SpawnLevel();
    void PreLevelSettings();
    Routine StartCor();
    Routine LevelEndCor(int rewardCount);
    Routine LevelFailCor(FailType failType);
    void NextLevelCor(int rewardCount);  // runs to its end at once: no waits
    Routine RestartLevelCor();
    void OnMoveCountEnd() { LevelFailed(FailType::MOVE); }
    Routine FailAfterBoardingCor(FailType failType, int attempt);
    static inline PerEngine<int> _attempt{0};
    const Template& ChooseTemplate();
};

}  // namespace quayside
