/*
 * Declares scoped enumerations and the lookups between some of them and their text. Several values
 * double as array indexes: AudioEnums picks a clip in SFXManager::sounds, and SettingsTypes picks
 * an entry of the answer cache in GameSettingOn. Renumbering a value therefore changes which data
 * it reaches, without an error from the compiler.
 */
#pragma once
// The game's shared vocabulary. The numbers are the values stored and compared.
#include <array>
#include <optional>
#include <string_view>

namespace quayside {

enum class Colors {
    None = 0, BLUE = 1, RED = 2, YELLOW = 3, PURPLE = 4, ORANGE = 5, BROWN = 6, BLACK = 7,
    GREEN = 8, WHITE = 9, TURQUOISE = 10, DARKBLUE = 11, PINK = 12, HAKI = 13,
};
// One more than the highest value, HAKI at 13, so an array of this size can be indexed by a
// colour's value.
inline constexpr int kColorCount = 14;  // None included

enum class PanelType {
    Coin_Panel = 0, Settings_Panel = 1, Admin_Panel = 2, Progress_Panel = 3, Diamond_Panel = 4,
    Money_Panel = 5, Next_Level_Panel = 6, Level_Failed_Panel = 7, Loading_Panel = 8,
    MoveCountPanel = 9, TimerPanel = 10,
};

enum class ButtonType {
    Settings_Button = 0, SFX_Button = 1, Music_Button = 2, Haptic_Button = 3, Settings_Popup_Close = 4,
    AdminPanel_Element = 5, AdminPanel_Close = 6, AdminPanel_Mini = 7, ColorSymbols_Button = 8,
};

enum class SettingsTypes { SFX = 0, MUSIC = 1, HAPTIC = 2, COLOR_SYMBOLS = 3 };
enum class CurrencyTypes { COIN = 0, DIAMOND = 1, MONEY = 2 };
enum class LevelTypes { TYPE1 = 0, TYPE2 = 1, TYPE3 = 2 };
enum class FailType { NORMAL = 0, TIME = 1, MOVE = 2 };
// A new effect also needs a case in VFXName and an entry in the list VFXFromName walks; otherwise
// its template is not recognised by name.
enum class VFXEnums { SmokeExplosionWhite = 0, ConfettiBlastRainbow = 1 };
enum class FaceState { SMILEY = 0, SAD = 1 };
enum class PassengerLookRotation { FORWARD = 0, BACKWARD = 1, RIGHT = 2, LEFT = 3 };
enum class LogTypes { LOG = 0, WARNING = 1, ERROR = 2 };

// Position alone sets each value, so Coin2 is 20. Inserting a name in the middle shifts all later
// ones against the sounds list.
enum class AudioEnums {
    Fail, LevelEnd, NextLevelButton, Swish, TickTock2, SFX_UI_Popup_1, SFX_UI_Popup_2, SFX_UI_Popup_3,
    SFX_UI_Upgrade_1, SFX_UI_Upgrade_2, SFX_UI_Upgrade_3, SFX_UI_Upgrade_4, SFX_UI_Fillup_Coin_1,
    SFX_UI_Fillup_Coin_3, SFX_TABLETOPGAME_UI_Timer_Loop_002, SFX_UI_Purchase_2, SoftFail, ErrorNotification,
    SFX_Countdown_Start_1, SFX_UI_Objective_Complete_2, Coin2, SFX_Bubble_Pop_2, SFX_Pop_Designed_Collect_4,
    MiniButtonPop, SFX_Bubble_Pop_3, SFX_Bubble_Pop_1, SFX_TABLETOPGAME_Card_Place_onTable_003,
    SFX_TABLETOPGAME_Card_Deck_Place_onTable_020, SFX_Pop_Mouth_withFinger_03, SFX_Pop_Mouth_withFinger_09,
    PopMagic, SFX_TABLETOPGAME_UI_Bell_002, Swiiish,
};
// Kept by hand at the last value plus one: Swiiish is 32.
inline constexpr int kAudioClipCount = 33;

// Names as the level files, asset paths and preference keys spell them.
std::string_view ColorName(Colors color);
std::optional<Colors> ColorFromName(std::string_view name);
std::string_view SettingsName(SettingsTypes type);
std::string_view AudioName(AudioEnums clip);
std::string_view FailTypeName(FailType type);

}  // namespace quayside
