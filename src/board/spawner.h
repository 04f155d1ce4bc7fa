#pragma once
// A cube spawner beside a cell: holds a row of waiting cubes and releases the next onto its
// cell when the cell frees up.
#include "platform/core/component.h"

namespace quayside {
using namespace engine;

class Spawner : public Component {
public:
    void FreeCube() {}
};

}  // namespace quayside
