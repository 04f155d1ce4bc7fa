#pragma once
// Reports level starts, wins and losses to analytics and writes them to the debug log.
#include "platform/core/component.h"

namespace quayside {
using namespace engine;

class DataTracker : public Component {
public:
    static inline Ref<DataTracker> Instance;

    void LevelStart(int level);
    void LevelComplete(int level);
    void LevelFail(int level);

protected:
    void Awake() override;
};

}  // namespace quayside
