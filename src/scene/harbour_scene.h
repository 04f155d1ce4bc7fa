#pragma once
// The one scene of the game, built in code with its designer-set values: the camera, the
// managers, the camera presets and the level catalogue; more of the harbour as it lands.
namespace engine {
class Engine;
}

namespace quayside {

struct Catalogue;

// tester: the scene also gets the tester tools (the admin panel, the currency key).
void BuildHarbourScene(engine::Engine& engine, const Catalogue& catalogue, bool tester = false);

// Whether the main camera frames the board for the screen (on by default). A run with nothing
// to show turns it off and keeps each level's preset camera, so what it records never depends
// on how a screen would frame the board: pointer positions pass through the camera, and the
// last bits of their rounding can steer a carried cube's contacts differently.
void SetBoardFraming(engine::Engine& engine, bool on);

}  // namespace quayside
