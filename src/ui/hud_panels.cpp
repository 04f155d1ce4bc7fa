#include "ui/hud_panels.h"

#include <algorithm>

#include "feedback/sfx_manager.h"
#include "flow/level_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/number_format.h"
#include "platform/core/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_tweens.h"
#include "ui/canvas_manager.h"

namespace quayside {
namespace {

float FillRatio(float value, float maxValue) {
    if (maxValue == 0.0f) return 0.0f;
    float ratio = value / maxValue;
    return ratio > 0.0f ? std::min(ratio, 1.0f) : 0.0f;  // NaN fills to 0 as well
}

void TickTock(bool play) {
    SFXManager* sfx = SFXManager::Instance.Get();
    if (!sfx) return;
    if (play) {
        sfx->PlayTickTockSound();
    } else {
        sfx->StopTickTockSound();
    }
}

}  // namespace

void ProgressPanel::SetLevelText() {
    levelText->text = "Level " + FormatInt(LevelManager::PermenantLevelCount());
}

void ProgressPanel::SetProgres(float value, float maxValue) {
    float target = FillRatio(value, maxValue);
    // The bar is hidden until something reports progress.
    GameObject& bar = fillBar->gameObject();
    if (GameObject* track = bar.parent(); track && !track->activeSelf()) track->SetActive(true);
    if (!bar.activeSelf()) bar.SetActive(true);
    if (fillBarTween.IsActive()) fillBarTween.Kill();
    fillBarTween = UITweens::Fill(fillBar.Get(), target, 0.2f);
}

void MoveCountPanel::UpdateMoveCount() {
    mainText->text = FormatInt(LevelManager::MoveCount);
    mainText->color = LevelManager::MoveCount <= kFewMovesLeft ? kHudWarningColor : Color::White();
}

void TimerPanel::SetTimer(float seconds) { StartRoutine(SetTimerCor(seconds)); }

Routine TimerPanel::SetTimerCor(float seconds) {
    co_await WaitUntil([] { return !LoadingScreenPanel::IsShowing(); });
    justOnce = false;
    timerRunning = true;
    timeRemaining = seconds;
    mainText->color = Color::White();
    TickTock(false);
}

void TimerPanel::StopTimer() {
    timeRemaining = 0.0f;
    timerRunning = false;
    TickTock(false);
}

void TimerPanel::UpdateTimerText(float time) { mainText->text = FormatMinutesSeconds(std::max(time, 0.0f)); }

void TimerPanel::TimerFinished() {
    // A line that closed in time still boards and may win: the failure waits for it.
    if (LevelManager* levels = LevelManager::Instance.Get()) levels->FailWhenBoardingEnds(FailType::TIME);
}

bool TimerPanel::IsPaused() {
    // No one can play behind the fail popup or the settings, so the clock must not run out there.
    if (LevelManager::IsLevelFailed) return true;
    UIPanelBase* settings = CanvasManager::GetPanel(PanelType::Settings_Panel);
    return settings && settings->holder && settings->holder->activeInHierarchy();
}

void TimerPanel::Update() {
    if (!timerRunning || IsPaused()) return;
    // Tested before it is decreased: the level fails on the frame after the time ran out.
    if (timeRemaining > 0.0f) {
        timeRemaining -= Time::deltaTime();
        UpdateTimerText(timeRemaining);
        if (timeRemaining < kWarningSeconds && !justOnce) {
            justOnce = true;
            mainText->color = kHudWarningColor;
            TickTock(true);
        }
        return;
    }
    timeRemaining = 0.0f;
    timerRunning = false;
    UpdateTimerText(0.0f);
    TimerFinished();
}

bool LoadingScreenPanel::IsShowing() {
    // Without a loading cover in the scene nothing holds the timer back.
    LoadingScreenPanel* panel = Instance.Get();
    return panel && panel->holder && panel->holder->activeInHierarchy();
}

void LoadingScreenPanel::LoadingTextAnim() {
    Text* caption = _loadingText.Get();
    QS_CHECK(caption, "LoadingScreenPanel has no _loadingText; give it the caption to animate");
    for (int i = 0; i < caption->characterCount(); ++i) {
        if (!caption->IsCharacterVisible(i)) continue;
        Vec2 rest = caption->CharacterOffset(i);
        UITweens::CharacterOffset(caption, i, rest + Vec2(0.0f, 10.0f), 0.8f)
            .SetDelay(static_cast<float>(i) * 0.1f)
            .SetLoops(-1, LoopType::Yoyo);
    }
}

}  // namespace quayside
