#pragma once
// The scene's interface, built in code with its designer values: one portrait canvas scaled
// from a 1080 x 1920 reference (every phone from 9:21 to 3:4 shows all of it), the event
// system, the panel registry, the currency balances, the HUD, the popups, the settings, the
// coin flight and the loading cover; in tester builds also the admin panel, its mini button
// and key C. Also registers the 3D reward coin template ("CoinReward3D").
//
// Every control has a stable object name for scripted taps: NextLevelButton, TryAgainButton,
// PlayOnButton, SettingsButton, SettingsCloseButton, SfxToggle, MusicToggle, HapticToggle, ColorSymbolsToggle,
// FeatureUnlockedClose, HoldToSeeBoard; tester builds add AdminMiniButton, AdminCloseButton,
// AdminAddMoney, AdminAddTime, AdminAddMoves, AdminLevelInput and AdminLevelGo.
#include <vector>

#include "flow/level_data.h"
#include "ui/next_level_panel.h"

namespace engine {
class Assets;
class Engine;
class Scene;
}  // namespace engine

namespace quayside {

// Designer values the level flow and the tests share.
inline constexpr float kRevivePrice = 100.0f;   // coins per play-on
inline constexpr float kPlayOnSeconds = 15.0f;  // after a time-out
inline constexpr int kPlayOnMoves = 5;          // after the moves ran out
inline constexpr float kAdminSeconds = 30.0f;   // AdminAddTime
inline constexpr int kAdminMoves = 10;          // AdminAddMoves

// Builds the whole interface into the engine's scene. Call once, while building the scene and
// before its first frame; the panels register as the canvas wakes, the buttons before their
// first frame.
void BuildInterface(engine::Engine& engine, bool tester);

// The feature strip's list: each feature announced on the popup of the level before the first
// one that brings it, in the catalogue's order (the shipped catalogue's list by default), and
// the scene's strips given the list of a catalogue.
std::vector<NewFeatureInfos> FeatureList();
std::vector<NewFeatureInfos> FeatureList(const Catalogue& catalogue);
void UseCatalogueFeatures(engine::Scene& scene, const Catalogue& catalogue);

// The 3D reward coin's template and material; BuildInterface calls it, and a second call
// changes nothing.
void RegisterInterfaceAssets(engine::Assets& assets);

}  // namespace quayside
