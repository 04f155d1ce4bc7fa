#pragma once
// The panels that accompany a level: the level number and progress bar, the moves left, the
// count-down, and the loading cover shown while a level is built. All are reached through
// CanvasManager; the level flow decides when each shows and what it shows.
//
// The timer is the only one with logic of its own. States: idle, waiting (a SetTimer routine
// waits for the loading cover to go), counting, and back to idle when the time runs out (the
// level fails with FailType::TIME) or on StopTimer. It counts scaled time in Update, so only
// while its own component is active; the warning (red label, tick-tock) fires at most once
// per start, on the first frame with less than ten seconds left. It holds still behind the
// fail popup and the settings panel. The warning colour is a light warm red, not pure red:
// pure red on the navy pill reads at under 2:1, this at over 4.5:1. The move counter turns the
// same colour when three or fewer moves are left.
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"
#include "ui/ui_panel_base.h"

namespace engine {
class Image;
}

namespace quayside {

class ProgressPanel : public UIPanelBase {
public:
    Ref<Text> progressBarPrcntg;  // no operation writes it
    Ref<Text> levelText;
    Ref<Image> fillBar;
    Tween fillBarTween;

    void SetLevelText();  // "Level " + PermenantLevelCount
    // Animates the bar to value / maxValue (0 for a zero maximum, clamped to 0..1) over
    // 0.2 s, from wherever a running fill had got to.
    void SetProgres(float value, float maxValue);
};

// The HUD's navy pills, nearly opaque so their labels keep their contrast over any backdrop.
inline constexpr Color kHudPillColor{0x1D / 255.0f, 0x2F / 255.0f, 0x8C / 255.0f, 0.95f};
// The HUD's warning colour for a running-out clock or move budget.
inline constexpr Color kHudWarningColor{1.0f, 0x9E / 255.0f, 0x8A / 255.0f, 1.0f};
inline constexpr int kFewMovesLeft = 3;

class MoveCountPanel : public UIPanelBase {
public:
    // LevelManager::MoveCount in digits, in the warning colour at kFewMovesLeft or fewer.
    void UpdateMoveCount();
};

class TimerPanel : public UIPanelBase {
public:
    static constexpr float kWarningSeconds = 10.0f;

    float timeRemaining = 0.0f;  // seconds
    bool timerRunning = false;
    bool justOnce = false;  // the warning fired since the last start

    // Starts the count-down from `seconds` as soon as the loading cover is gone. Every call
    // waits on its own, so two calls during loading both start in the same frame, the later
    // one's time staying.
    void SetTimer(float seconds);
    void StopTimer();  // keeps the label's text and colour
    void UpdateTimerText(float time);  // "mm:ss"; a negative time shows 00:00
    void TimerFinished();
    // The clock holds while the level is lost (the fail popup is up) and while the settings are open.
    static bool IsPaused();

protected:
    void Update() override;

private:
    Routine SetTimerCor(float seconds);
};

class LoadingScreenPanel : public UIPanelBase {
public:
    static inline Ref<LoadingScreenPanel> Instance;  // the last one created

    Ref<Text> _loadingText;

    // The caption's letters rise 10 units and fall back over 0.8 s each, forever, one after
    // another 0.1 s apart: a wave. Start it once; the tweens die with the caption.
    void LoadingTextAnim();

    // Whether the cover is up: its holder shown in the scene.
    static bool IsShowing();

protected:
    void Awake() override { Instance = this; }
};

}  // namespace quayside
