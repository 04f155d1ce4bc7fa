#pragma once
// The tester's admin panel: a mini button that opens it and an element that gives money. The
// scene binds the panel's other controls (time, moves, a level jump) to LevelManager's admin
// operations. None of it exists in a player's build.
#include "ui/ui_panel_base.h"

namespace quayside {

class AdminPanel : public UIPanelBase {};

class AdminPanelMiniButton : public UIButtonBase {
protected:
    void Start() override;
};

class AdminPanelButtonElement : public UIButtonBase {
public:
    static constexpr float kMoneyGift = 10000.0f;

    int buttonIndex = 0;  // 0: add money; any other: no action of its own

protected:
    void Start() override;
};

}  // namespace quayside
