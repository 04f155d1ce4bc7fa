#include "flow/level_manager.h"

#include <algorithm>
#include <cctype>
#include <charconv>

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

const bool kResetRegistered = [] {
    Engine::AddResetHook([] {
        LevelManager::IsLevelCompleted = false;
        LevelManager::IsLevelFailed = false;
        LevelManager::MoveCount = 0;
        LevelManager::LevelTime = 0.0f;
    });
    return true;
}();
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
    if (LevelCount() > count) SetLevelCount(levelLoopCount);
    // A position below 1 (a custom level entry of 0, say) plays the first level.
    if (LevelCount() < 1) SetLevelCount(1);
    Store().FlushDurable();
    int position = std::clamp(LevelCount(), 1, count);
    return _levelList[static_cast<std::size_t>(position - 1)];
}

void LevelManager::SetLevel() {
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
    CanvasManager::SetLevelText();
    if (SFXManager* sound = SFXManager::Instance.Get()) sound->StopTickTockSound();
    if (_currentLevel->moveCount > 0) {
        CanvasManager::ShowAPanel(PanelType::MoveCountPanel);
        MoveCount = _currentLevel->moveCount;
        CanvasManager::SetMoveCount(PanelType::MoveCountPanel);
    }
    if (_currentLevel->levelTimeBySeconds > 0.0f) {
        CanvasManager::ShowAPanel(PanelType::TimerPanel);
        LevelTime = _currentLevel->levelTimeBySeconds;
        CanvasManager::SetTimer(PanelType::TimerPanel, LevelTime);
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
    if (IsLevelCompleted) return;
    IsLevelFailed = true;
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
    // The count-down restarts from the whole of LevelTime, additions included.
    if (failType == FailType::TIME) {
        CanvasManager::SetTimer(PanelType::TimerPanel, LevelTime);
    } else if (failType == FailType::MOVE) {
        CanvasManager::SetMoveCount(PanelType::MoveCountPanel);
    }
    CanvasManager::HideAPanel(PanelType::Level_Failed_Panel);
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
        Ref<LevelManager> self(this);
        Tweens::DelayedCall(
            1.0f, [self] {
                if (self) self->StartRoutine(self->MoveFailCor());
            },
            true);
    }
}

// A move that completes the last line must win: its boat boards and sails for longer than the
// second the failure waits. So the failure waits, too, until no line is boarding any more (a
// sailing boat's successor checks the board 0.15 s after it comes in).
Routine LevelManager::MoveFailCor() {
    auto boarding = [] { return BoatController::ActiveBoat && BoatController::ActiveBoat->boatFull; };
    while (boarding()) {
        co_await WaitUntil([boarding] { return !boarding(); });
        co_await WaitForSecondsRealtime(0.3f);
    }
    OnMoveCountEnd();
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
    int clamped = std::clamp(value, 0, 500);
    SetLevelCount(clamped);
    SetPermenantLevelCount(clamped);
    Store().FlushDurable();
    RestartLevel();
}

}  // namespace quayside
