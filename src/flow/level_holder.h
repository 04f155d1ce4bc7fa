#pragma once
// The root component of every level: the level's settings, as its file gave them. The level
// builder sets them; the level flow reads them when the level is built.
#include <vector>

#include "core/enums.h"
#include "platform/core/component.h"

namespace quayside {
using namespace engine;

class CubeController;

class LevelHolder : public Component {
public:
    int moveCount = 0;
    float levelTimeBySeconds = 0.0f;
    int type = 0;
    std::vector<Colors> boatColors;
    int totalCharacter = 0;
    int tutorialIndex = 0;

private:
    std::vector<Ref<CubeController>> myCubes;
};

}  // namespace quayside
