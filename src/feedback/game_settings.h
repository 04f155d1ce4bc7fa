#pragma once
// The player's switches as the game reads them: the preference key is the setting's name
// ("SFX", "MUSIC", "HAPTIC", "COLORSYMBOLS"), 1 on, 0 off, on when absent, and any
// non-zero value reads as on. This is the same store rule as the settings screen's own
// reader, so both always agree; read at every request, never cached.
#include <string>

#include "core/enums.h"
#include "platform/engine/engine.h"

namespace quayside {

inline bool GameSettingOn(SettingsTypes setting) {
    return engine::Engine::Current().prefs().GetInt(std::string(SettingsName(setting)), 1) != 0;
}

}  // namespace quayside
