#pragma once
// The one scene of the game, built in code with its designer-set values: the camera, the
// managers and, as they land, the harbour, the board's surroundings and the interface.
namespace engine {
class Engine;
}

namespace quayside {

void BuildHarbourScene(engine::Engine& engine);

}  // namespace quayside
