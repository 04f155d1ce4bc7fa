/*
 * Turns enum values into their text names and, for colours, text back into values. Colours and
 * audio clips use their numeric value as an index into a table, so each table must keep its enum's
 * order; settings and fail types go through a switch and don't depend on order.
 */
#include "core/enums.h"

namespace quayside {
namespace {
// The position is the value: "None" is 0, "BLUE" 1, "HAKI" 13. Moving an entry changes what both
// ColorName and ColorFromName give.
constexpr std::array<std::string_view, kColorCount> kColorNames = {
    "None", "BLUE", "RED", "YELLOW", "PURPLE", "ORANGE", "BROWN", "BLACK",
    "GREEN", "WHITE", "TURQUOISE", "DARKBLUE", "PINK", "HAKI",
};
constexpr std::array<std::string_view, kAudioClipCount> kAudioNames = {
    "Fail", "LevelEnd", "NextLevelButton", "Swish", "TickTock2", "SFX_UI_Popup_1", "SFX_UI_Popup_2",
    "SFX_UI_Popup_3", "SFX_UI_Upgrade_1", "SFX_UI_Upgrade_2", "SFX_UI_Upgrade_3", "SFX_UI_Upgrade_4",
    "SFX_UI_Fillup_Coin_1", "SFX_UI_Fillup_Coin_3", "SFX_TABLETOPGAME_UI_Timer_Loop_002", "SFX_UI_Purchase_2",
    "SoftFail", "ErrorNotification", "SFX_Countdown_Start_1", "SFX_UI_Objective_Complete_2", "Coin2",
    "SFX_Bubble_Pop_2", "SFX_Pop_Designed_Collect_4", "MiniButtonPop", "SFX_Bubble_Pop_3", "SFX_Bubble_Pop_1",
    "SFX_TABLETOPGAME_Card_Place_onTable_003", "SFX_TABLETOPGAME_Card_Deck_Place_onTable_020",
    "SFX_Pop_Mouth_withFinger_03", "SFX_Pop_Mouth_withFinger_09", "PopMagic", "SFX_TABLETOPGAME_UI_Bell_002",
    "Swiiish",
};
}  // namespace

// The unsigned cast turns a negative value into a huge index, so the one bound check catches both
// ends.
std::string_view ColorName(Colors color) {
    auto i = static_cast<std::size_t>(color);
    return i < kColorNames.size() ? kColorNames[i] : std::string_view("None");
}

// The match is exact, case included: "RED" gives value 2, "red" gives nullopt. "None" is a found
// colour, not a failure.
std::optional<Colors> ColorFromName(std::string_view name) {
    for (std::size_t i = 0; i < kColorNames.size(); ++i) {
        if (kColorNames[i] == name) return static_cast<Colors>(i);
    }
    return std::nullopt;
}

std::string_view SettingsName(SettingsTypes type) {
    switch (type) {
        case SettingsTypes::SFX: return "SFX";
        case SettingsTypes::MUSIC: return "MUSIC";
        case SettingsTypes::HAPTIC: return "HAPTIC";
        case SettingsTypes::COLOR_SYMBOLS: return "COLORSYMBOLS";
    }
    // Reached only by a value outside the cases above.
    return "SFX";
}

// An out-of-range clip gives an empty name, not another clip's.
std::string_view AudioName(AudioEnums clip) {
    auto i = static_cast<std::size_t>(clip);
    return i < kAudioNames.size() ? kAudioNames[i] : std::string_view("");
}

std::string_view FailTypeName(FailType type) {
    switch (type) {
        case FailType::NORMAL: return "NORMAL";
        case FailType::TIME: return "TIME";
        case FailType::MOVE: return "MOVE";
    }
    return "NORMAL";
}

}  // namespace quayside
