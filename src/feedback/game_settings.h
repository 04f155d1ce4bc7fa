#pragma once
// The player's switches as the game reads them: the preference key is the setting's name
// ("SFX", "MUSIC", "HAPTIC", "COLORSYMBOLS"), 1 on, 0 off, on when absent, and any
// non-zero value reads as on. This is the same store rule as the settings screen's own
// reader, so both always agree: the store is read again at every request after any change
// to it (its version), and the answer kept only while nothing in it has changed, as every
// colour symbol asks once a frame.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/enums.h"
#include "platform/engine/engine.h"

namespace quayside {

inline bool GameSettingOn(SettingsTypes setting) {
    const engine::Prefs& prefs = engine::Engine::Current().prefs();
    struct Known {
        std::uint64_t version = 0;  // never a store's version
        bool on = false;
    };
    static Known known[4];
    auto index = static_cast<std::size_t>(setting);
    if (index >= std::size(known)) return prefs.GetInt(std::string(SettingsName(setting)), 1) != 0;
    Known& answer = known[index];
    if (answer.version != prefs.version()) {
        answer = {prefs.version(), prefs.GetInt(std::string(SettingsName(setting)), 1) != 0};
    }
    return answer.on;
}

}  // namespace quayside
