#pragma once
// The popup that follows a lost level, and the notice that confirms a paid continue.
//
// The popup tells why the level was lost (full board, moves or time out) and, for a move or
// time fail that the coin balance covers, offers a play-on: the price in coins for extra
// moves or, after a time-out, a timer restarted from the level's grown time budget. Its
// other button retries the level. The play-on button shows only together with an offer.
// Opened by CanvasManager::OpenFailPopup; closed by the level flow through HideAPanel.
#include <string>

#include "platform/tween/tween.h"
#include "ui/ui_panel_base.h"

namespace engine {
class CanvasGroup;
}

namespace quayside {

class FailPopupPanel : public UIPanelBase {
public:
    static inline Ref<FailPopupPanel> Instance;

    Ref<GameObject> _holder;  // opened through this, hidden through the inherited holder: one object
    Ref<Button> tryAgainButton;
    Ref<GameObject> disabledPlayOn;  // hidden at every opening
    Ref<Button> playOnButton;
    Ref<CanvasGroup> canvasGroup;  // the card the board can be seen through while held
    float revivePrice = 100.0f;    // coins
    Ref<GameObject> _extraTimeInfo;
    Ref<GameObject> _extraMoveInfo;
    float _extraTime = 15.0f;      // seconds
    int _extraMoveCount = 5;
    Ref<Text> extraTimeText;
    Ref<Text> extraMoveText;
    Ref<Text> reviveText;
    Ref<GameObject> timeInfo;
    Ref<GameObject> normalInfo;
    Ref<GameObject> moveInfo;
    FailType failType = FailType::NORMAL;

    void OpenFailedPanel(FailType reason);
    void OnPlayOnClicked();
    void OnTryAgainClicked();
    void HolderSetactiveState(bool state);

protected:
    void Awake() override { Instance = this; }
    void Start() override;
};

// "-100" coins and "+15 Seconds" or "+5 Moves": shown on each paid continue, hidden again by
// itself after visibleSeconds of real time. Takes no touches.
class PlayOnUI : public Component {
public:
    static inline Ref<PlayOnUI> Instance;

    Ref<GameObject> holder;
    Ref<Text> coinText;
    Ref<Text> secondText;
    Ref<Text> moveText;
    Ref<GameObject> secondHolder;
    Ref<GameObject> moveHolder;
    float visibleSeconds = 2.0f;

    void OpenPlayOnUI(FailType reason, float coinCount, float timeCount, int moveCount);

protected:
    void Awake() override { Instance = this; }

private:
    Tween _hide;
};

}  // namespace quayside
