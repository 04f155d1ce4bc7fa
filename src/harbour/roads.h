#pragma once
// Way-points of the harbour's roads, one list per road, in walking order. Scene data; the
// newest instance is the Instance.
#include <vector>

#include "platform/core/component.h"

namespace quayside {
using namespace engine;

class Roads : public Component {
public:
    static inline Ref<Roads> Instance;

    std::vector<std::vector<Ref<GameObject>>> roads;

    const std::vector<Ref<GameObject>>& GetRoadPoints(int index) const;

protected:
    void Awake() override { Instance = this; }
};

}  // namespace quayside
