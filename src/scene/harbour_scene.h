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

}  // namespace quayside
