/*
 * Looks up one road's points by zero-based index, checked first, and returns the stored list by
 * reference without copying.
 */
#include "harbour/roads.h"

#include <string>

#include "platform/core/error.h"

namespace quayside {

const std::vector<Ref<GameObject>>& Roads::GetRoadPoints(int index) const {
    QS_CHECK(index >= 0 && index < static_cast<int>(roads.size()),
             "road " + std::to_string(index) + " does not exist; the scene has " + std::to_string(roads.size()));
    return roads[static_cast<std::size_t>(index)];
}

}  // namespace quayside
