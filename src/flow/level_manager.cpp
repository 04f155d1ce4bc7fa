#include "flow/level_manager.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "board/grid_manager.h"
#include "board/rope_manager.h"
#include "feedback/sfx_manager.h"
#include "feedback/vfx_manager.h"
#include "flow/data_tracker.h"
#include "flow/level_holder.h"
#include "flow/level_size_manager.h"
#include "harbour/boat.h"
#include "harbour/boat_controller.h"
#include "harbour/queue_manager.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/input_field.h"
#include "ui/canvas_manager.h"
#include "util/extensions.h"

namespace quayside {
namespace {
Prefs& Store() { return Engine::Current().prefs(); }
}  // namespace

int LevelManager::LevelCount() { return Store().GetInt(GlobalKeys::LevelCount, 1); }
void LevelManager::SetLevelCount(int value) { Store().SetInt(GlobalKeys::LevelCount, value); }
int LevelManager::PermenantLevelCount() { return Store().GetInt("PermenantLevelCount", 1); }
void LevelManager::SetPermenantLevelCount(int value) { Store().SetInt("PermenantLevelCount", value); }

void LevelManager::Awake() { Instance = this; }

void LevelManager::Start() { StartRoutine(StartCor()); }

void LevelManager::ClampLevelLoopCount() {
    int count = static_cast<int>(_levelList.size());
    int clamped = std::clamp(levelLoopCount, 1, std::max(1, count));
    if (clamped != levelLoopCount) {
        Log::Warning("levelLoopCount " + std::to_string(levelLoopCount) + " is outside the catalogue of " +
                     std::to_string(count) + " levels; using " + std::to_string(clamped));
        levelLoopCount = clamped;
    }
}

const Template& LevelManager::ChooseTemplate() {
    QS_CHECK(!_levelList.empty(), "the level catalogue is empty; give the LevelManager its levels");
    int count = static_cast<int>(_levelList.size());
    int stored = LevelCount();
    if (LevelCount() > count) SetLevelCount(levelLoopCount);
    // A position below 1 (a custom level entry of 0, say) plays the first level.
    if (LevelCount() < 1) SetLevelCount(1);
    // A count moved here (the loop's return, a position out of range) is on disk before the
    // level it chooses is shown; one left as it was is already there.
    if (LevelCount() != stored) Store().FlushDurable();
    int position = std::clamp(LevelCount(), 1, count);
    return _levelList[static_cast<std::size_t>(position - 1)];
}

void LevelManager::SetLevel() {
    ++_attempt;
    if (_currentLevel) {
        gameObject().scene().Destroy(&_currentLevel->gameObject());
        _currentLevel = nullptr;
    }
    SpawnLevel();
}

void LevelManager::SpawnLevel() {
    // The order matters: the camera preset moves the boats' spawn point before boats are placed.
    if (!_currentLevel) {
        GameObject* level = gameObject().scene().Instantiate(ChooseTemplate());
        _currentLevel = level->GetComponent<LevelHolder>();
    }
    LevelSizeManager::Instance->LoadLevel(_currentLevel->type);
    BoatController::Instance->SpawnBoats(_currentLevel->boatColors);
    QueueManager::Instance->ResetQueue();
    RopeManager::Instance->ResetRopes();
    PreLevelSettings();
    DataTracker::Instance->LevelStart(PermenantLevelCount());
}

void LevelManager::PreLevelSettings() {
    IsLevelCompleted = false;
    IsLevelFailed = false;
    IsFailPending = false;
    CanvasManager::SetLevelText();
    if (SFXManager* sound = SFXManager::Instance.Get()) sound->StopTickTockSound();
    // Each level shows only the budgets it has: a panel left from the last level would show
    // its frozen time or moves.
    if (_currentLevel->moveCount > 0) {
        CanvasManager::ShowAPanel(PanelType::MoveCountPanel);
        MoveCount = _currentLevel->moveCount;
        CanvasManager::SetMoveCount(PanelType::MoveCountPanel);
    } else {
        CanvasManager::HideAPanel(PanelType::MoveCountPanel);
        MoveCount = 0;
    }
    if (_currentLevel->levelTimeBySeconds > 0.0f) {
        CanvasManager::ShowAPanel(PanelType::TimerPanel);
        LevelTime = _currentLevel->levelTimeBySeconds;
        CanvasManager::SetTimer(PanelType::TimerPanel, LevelTime);
    } else {
        CanvasManager::StopTimer();
        CanvasManager::HideAPanel(PanelType::TimerPanel);
        LevelTime = 0.0f;
    }
    if (SFXManager* sound = SFXManager::Instance.Get()) sound->PlayBGSound();
}

Routine LevelManager::StartCor() {
    CanvasManager::ShowAPanel(PanelType::Loading_Panel);
    SetLevel();
    co_await WaitUntil([this] { return static_cast<bool>(_currentLevel); });
    PreLevelSettings();
    co_await WaitForSeconds(3.0f);
    QueueManager::Instance->SpawnChars(_currentLevel->totalCharacter);
    CanvasManager::HideAPanel(PanelType::Loading_Panel);
}

}  // namespace quayside

namespace quayside {

void LevelManager::LevelCompleted() {
    if (IsLevelFailed) return;
    IsLevelCompleted = true;
    SetLevelCount(SaturatingAdd(LevelCount(), 1));
    SetPermenantLevelCount(SaturatingAdd(PermenantLevelCount(), 1));
    // Saved and synced before the win is reported anywhere (analytics, trace, screen).
    Store().FlushDurable();
    CanvasManager::StopTimer();
    int rewardCount = 0;
    if (SFXManager* sound = SFXManager::Instance.Get()) sound->StopTickTockSound();
    StartRoutine(LevelEndCor(rewardCount));
    DataTracker::Instance->LevelComplete(PermenantLevelCount() - 1);
}

Routine LevelManager::LevelEndCor(int rewardCount) {
    if (SFXManager* sound = SFXManager::Instance.Get()) {
        sound->StopBGSound();
        sound->PlayClipOneShot(AudioEnums::SFX_UI_Objective_Complete_2, 1.0f);
    }
    if (VFXManager* effects = VFXManager::Instance.Get()) effects->LevelEndVFX();
    co_await WaitForSeconds(1.0f);
    if (SFXManager* sound = SFXManager::Instance.Get()) sound->PlayClipOneShot(AudioEnums::SFX_Countdown_Start_1, 1.0f);
    CanvasManager::OpenNextLevelPopup(rewardCount, Colors::None);
}

void LevelManager::OnNextLevelClicked(int rewardCount) { NextLevelCor(rewardCount); }

void LevelManager::NextLevelCor(int rewardCount) {
    CanvasManager::HideAPanel(PanelType::Next_Level_Panel);
    SetLevel();
    QueueManager::Instance->SpawnChars(_currentLevel->totalCharacter);
    if (rewardCount > 0 && VFXManager::Instance) VFXManager::Instance->SpawnCurrencyAnimation(CurrencyTypes::COIN, rewardCount);
}

void LevelManager::LevelFailed(FailType failType) {
    // One loss per attempt: two board checks that both find the board full, or a clock that
    // runs out behind the popup, add no second sound series, popup or analytics event.
    if (IsLevelCompleted || IsLevelFailed) return;
    IsLevelFailed = true;
    IsFailPending = false;
    if (SFXManager* sound = SFXManager::Instance.Get()) sound->StopTickTockSound();
    StartRoutine(LevelFailCor(failType));
    DataTracker::Instance->LevelFail(PermenantLevelCount());
}

Routine LevelManager::LevelFailCor(FailType failType) {
    if (SFXManager* sound = SFXManager::Instance.Get()) {
        sound->StopBGSound();
        sound->PlayClipOneShot(AudioEnums::SoftFail, 1.0f);
    }
    co_await WaitForSeconds(1.0f);
    if (SFXManager* sound = SFXManager::Instance.Get()) sound->PlayClipOneShot(AudioEnums::ErrorNotification, 1.0f);
    CanvasManager::OpenFailPopup(failType);
}

void LevelManager::ContinueLevelAfterFail(FailType failType) {
    IsLevelCompleted = false;
    IsLevelFailed = false;
    IsFailPending = false;
    ++_attempt;
    // The count-down restarts from the whole of LevelTime, additions included.
    if (failType == FailType::TIME) {
        CanvasManager::SetTimer(PanelType::TimerPanel, LevelTime);
    } else if (failType == FailType::MOVE) {
        CanvasManager::SetMoveCount(PanelType::MoveCountPanel);
    }
    CanvasManager::HideAPanel(PanelType::Level_Failed_Panel);
    // Nothing on the board moved the outcome behind the popup; a line that filled meanwhile
    // (a spawner's refill) closes now.
    if (GridManager::Instance) GridManager::Instance->CheckIfAnyLineCompleted();
}

void LevelManager::RestartLevel() {
    CanvasManager::StopTimer();
    StartRoutine(RestartLevelCor());
}

Routine LevelManager::RestartLevelCor() {
    CanvasManager::ShowAPanel(PanelType::Loading_Panel);
    CanvasManager::HideAPanel(PanelType::Level_Failed_Panel);
    co_await WaitForSeconds(1.0f);
    SetLevel();
    co_await WaitForSeconds(1.0f);
    QueueManager::Instance->SpawnChars(_currentLevel->totalCharacter);
    CanvasManager::HideAPanel(PanelType::Loading_Panel);
}

void LevelManager::DecreaseMoveCount() {
    --MoveCount;
    CanvasManager::SetMoveCount(PanelType::MoveCountPanel);
    if (MoveCount <= 0) {
        // The budget is spent: no further move, and the failure a second later (real time).
        if (!IsLevelCompleted && !IsLevelFailed) IsFailPending = true;
        Ref<LevelManager> self(this);
        int attempt = _attempt;
        Tweens::DelayedCall(
            1.0f, [self, attempt] {
                if (self && attempt == _attempt) self->StartRoutine(self->FailAfterBoardingCor(FailType::MOVE, attempt));
            },
            true);
    }
}

void LevelManager::FailWhenBoardingEnds(FailType failType) {
    if (!IsLevelCompleted && !IsLevelFailed) IsFailPending = true;
    StartRoutine(FailAfterBoardingCor(failType, _attempt));
}

// A move or a line that closed in time decides the level: its boat boards and sails for longer
// than a budget's failure would wait. So the failure waits until no line is boarding any more;
// after the last boat the level is won by then. For the move budget a line left full for the
// next boat closes too (its check comes 0.15 s after the boat comes in); the clock has run out,
// so for it the next boat takes no line and the failure comes as the boarding ends.
Routine LevelManager::FailAfterBoardingCor(FailType failType, int attempt) {
    auto boarding = [] { return BoatController::ActiveBoat && BoatController::ActiveBoat->boatFull; };
    while (boarding()) {
        co_await WaitUntil([boarding, attempt] { return !boarding() || attempt != _attempt; });
        if (attempt != _attempt) co_return;
        if (failType != FailType::MOVE) break;
        co_await WaitForSecondsRealtime(0.3f);
        if (attempt != _attempt) co_return;
    }
    LevelFailed(failType);
}

void LevelManager::AddTimeAdmin(float time) {
    LevelTime += time;
    CanvasManager::SetTimer(PanelType::TimerPanel, LevelTime);
}

void LevelManager::AddMoveAdmin(int count) {
    MoveCount = SaturatingAdd(MoveCount, count);
    CanvasManager::SetMoveCount(PanelType::MoveCountPanel);
}

void LevelManager::GetCustomLevel() {
    std::string_view text = inputField ? std::string_view(inputField->text) : std::string_view();
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.size() > 1 && text.front() == '+' && std::isdigit(static_cast<unsigned char>(text[1]))) text.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return;
    // Position 1 is the lowest there is: an entry of 0 or below builds it, and says so.
    int clamped = std::clamp(value, 1, 500);
    SetLevelCount(clamped);
    SetPermenantLevelCount(clamped);
    Store().FlushDurable();
    RestartLevel();
}

}  // namespace quayside
